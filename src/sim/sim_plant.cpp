#include "sim/sim_plant.h"

#include <algorithm>
#include <cmath>

namespace vtx {

namespace {

// Steps of at most a tenth of the time constant follow a drive that changes
// within a long gap between readings.
constexpr double kStepsPerTimeConstant = 10.0;

}  // namespace

SimPlant::SimPlant(const SimPlantSettings& settings) : settings_(settings) {}

double SimPlant::valueAt(double seconds) {
    advanceTo(seconds);
    if (settings_.noise <= 0.0) {
        return value_;
    }
    std::normal_distribution<double> deviate(0.0, settings_.noise);
    return value_ + deviate(random_);
}

double SimPlant::delayedDrive(double moment) const {
    const double wanted = moment - settings_.deadTime;
    double drive = 0.0;
    for (const auto& [when, level] : history_) {
        if (when > wanted) {
            break;
        }
        drive = level;
    }
    return drive;
}

void SimPlant::advanceTo(double seconds) {
    const double driveNow = drive_ ? drive_() : 0.0;
    if (!started_ || seconds < time_) {
        if (!started_) {
            value_ = settings_.ambient;
        }
        started_ = true;
        time_ = seconds;
        history_.assign(1, {seconds, driveNow});
        return;
    }
    const double tau = settings_.timeConstant;
    // A gap of many time constants needs no finer steps than a ten-thousandth.
    constexpr double kStepsPerGap = 10000.0;
    const double gap = seconds - time_;
    const double longest =
        tau > 0.0 ? std::max(tau / kStepsPerTimeConstant, gap / kStepsPerGap) : gap;
    while (time_ < seconds) {
        const double step = std::min(longest, seconds - time_);
        const double target = settings_.ambient + settings_.gain * delayedDrive(time_);
        value_ = tau > 0.0 ? target + (value_ - target) * std::exp(-step / tau) : target;
        time_ += step;
    }
    if (history_.back().first < seconds) {
        history_.emplace_back(seconds, driveNow);
    } else {
        history_.back().second = driveNow;
    }
    // Without a time constant the value is the drive's at once.
    if (tau <= 0.0) {
        value_ = settings_.ambient + settings_.gain * delayedDrive(seconds);
    }
    // Only the last drive older than the dead time is still wanted.
    const double oldest = seconds - settings_.deadTime;
    while (history_.size() > 1 && history_[1].first <= oldest) {
        history_.pop_front();
    }
}

}  // namespace vtx
