#pragma once

#include <deque>
#include <functional>
#include <random>
#include <string>
#include <utility>

namespace vtx {

// A first-order process with dead time: what a heater, a fan or a valve on a
// simulated output does to the quantity an input measures. Its value y
// follows ambient + gain x u(t - dead time) with the time constant, where u
// is the output's drive: 0 or 1 for a digital line, the fraction of full
// scale (code / 255) for an MAO-8 output. A negative gain cools. Noise adds
// a normal deviate of that standard deviation to each reading, not to the
// process.
struct SimPlantSettings {
    double gain = 1.0;
    double timeConstant = 60.0;  // s; 0 follows the drive at once
    double deadTime = 0.0;       // s
    double ambient = 20.0;
    double noise = 0.0;
};

// The output that drives a plant.
struct SimPlantDrive {
    enum class Kind { None, Pio, Das8, Mao8 };
    Kind kind = Kind::None;
    int base = 0;        // the card's base address (the MetraBus interface's for an MAO-8)
    int busAddress = 0;  // MAO-8 only: the board's bus address
    int line = 0;        // PIO bit 1..24, DAS-8 OP 1..4, MAO-8 output 1..8
};

class SimPlant {
  public:
    explicit SimPlant(const SimPlantSettings& settings);

    // The output's present drive, read at every reading.
    void setDrive(std::function<double()> drive) { drive_ = std::move(drive); }
    // The process value `seconds` after the clock's day 0: the process is
    // brought up to that moment first. A moment before the last (the clock
    // set back) restarts the history there.
    double valueAt(double seconds);

  private:
    void advanceTo(double seconds);
    double delayedDrive(double moment) const;

    SimPlantSettings settings_;
    std::function<double()> drive_;
    bool started_ = false;
    double time_ = 0.0;
    double value_ = 0.0;
    // The drive as each reading found it: (moment, drive), oldest first.
    std::deque<std::pair<double, double>> history_;
    std::minstd_rand random_;
};

}  // namespace vtx
