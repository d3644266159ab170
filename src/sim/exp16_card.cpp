#include "sim/exp16_card.h"

namespace vtx {

namespace {

inline constexpr int kColdJunctionInput = 8;
// The sensor's 10 steps per degree at 409.6 steps per volt.
inline constexpr double kColdJunctionVoltsPerDegree = 10.0 / 409.6;

// The default card.
inline constexpr double kDefaultMidDegrees = 25.0;
inline constexpr double kDefaultSwingDegrees = 5.0;
inline constexpr double kDefaultSwingVolts = 2.0;  // after the gain
inline constexpr double kDefaultColdJunction = 22.0;
inline constexpr double kDefaultPeriodStep = 120.0;  // s: channel n swings once in 2n minutes

}  // namespace

SimExp16::SimExp16(SimDas8& das8, int dasChannel, const SimExp16Settings& settings)
    : das8_(das8), dasChannel_(dasChannel), settings_(settings) {
    if (settings_.absent || dasChannel < 1 || dasChannel > SimDas8Settings::kChannels) {
        return;
    }
    installed_ = true;
    das8_.setAnalogSource(kColdJunctionInput - 1,
                          [this](double seconds) { return coldJunctionVolts(seconds); });
    das8_.setAnalogSource(dasChannel_ - 1, [this](double seconds) { return outputVolts(seconds); });
}

SimExp16::~SimExp16() {
    if (installed_) {
        das8_.setAnalogSource(kColdJunctionInput - 1, {});
        das8_.setAnalogSource(dasChannel_ - 1, {});
    }
}

double SimExp16::outputVolts(double seconds) const {
    const SimExp16Settings::Channel& channel =
        settings_.channels.at(static_cast<std::size_t>(das8_.outputs()));
    const double value = SimSignalValue(channel.signal, seconds);
    if (channel.kind == SimExp16Settings::Channel::Kind::Volts) {
        return settings_.gain * value;
    }
    if (!settings_.thermocouple) {
        return 0.0;
    }
    return settings_.gain *
           settings_.thermocouple(value, SimSignalValue(settings_.coldJunction, seconds));
}

double SimExp16::coldJunctionVolts(double seconds) const {
    return SimSignalValue(settings_.coldJunction, seconds) * kColdJunctionVoltsPerDegree;
}

SimExp16Settings DefaultSimExp16(const SimExp16Place& place) {
    SimExp16Settings card;
    card.type = place.type;
    card.gain = place.gain;
    card.coldJunction = {SimSignal::Shape::Constant, kDefaultColdJunction};
    for (int number = 1; number <= SimExp16Settings::kChannels; ++number) {
        SimExp16Settings::Channel& channel = card.channels.at(static_cast<std::size_t>(number - 1));
        const double period = kDefaultPeriodStep * number;
        if (number >= place.firstThermocouple && number <= place.lastThermocouple) {
            channel = {SimExp16Settings::Channel::Kind::Temperature,
                       {SimSignal::Shape::Sine, kDefaultMidDegrees, kDefaultSwingDegrees, period}};
        } else {
            const double swing = place.gain != 0.0 ? kDefaultSwingVolts / place.gain : 0.0;
            channel = {SimExp16Settings::Channel::Kind::Volts,
                       {SimSignal::Shape::Sine, 0.0, swing, period}};
        }
    }
    return card;
}

}  // namespace vtx
