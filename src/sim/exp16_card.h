#pragma once

#include <array>
#include <functional>
#include <string>

#include "sim/das8_card.h"
#include "sim/sim_signal.h"

namespace vtx {

// The volts a thermocouple gives at a temperature (degrees C) with its cold
// junction at another: the physics of a type, which whoever installs the
// card supplies (the cards read back through their own type's polynomial).
using SimThermocoupleModel = std::function<double(double degrees, double coldJunction)>;

// What a simulated EXP-16 measures, and how it fails.
struct SimExp16Settings {
    static constexpr int kChannels = 16;

    // One input: a thermocouple at a temperature (degrees C) or a plain
    // voltage (V at the input, before the amplifier).
    struct Channel {
        enum class Kind { Temperature, Volts };
        Kind kind = Kind::Temperature;
        SimSignal signal{SimSignal::Shape::Constant, 25.0};
    };

    std::string type = "K";  // the thermocouples' type letter
    // Unset, every thermocouple gives 0 V.
    SimThermocoupleModel thermocouple;
    double gain = 1.0;
    SimSignal coldJunction{SimSignal::Shape::Constant, 25.0};  // degrees C
    std::array<Channel, kChannels> channels{};                 // indexed by channel 1..16 as 0..15

    // Faults.
    bool absent = false;  // nothing is wired to the DAS-8
};

// A 16-channel thermocouple multiplexer behind a simulated DAS-8: OP1..OP4
// of the DAS-8 select the channel, whose input, amplified by the gain,
// drives DAS-8 input `dasChannel` (1..8); its cold-junction sensor drives
// input 8 with 10 steps per degree C over 2048. A thermocouple gives the
// EMF at which the type's polynomial reads its temperature, less its cold
// junction's EMF on the type's line around 25 C, so that the card reads
// back what was set. It drives the inputs from the moment it is built and
// gives them back when destroyed; the DAS-8 must outlive it. When several
// cards hang on one DAS-8 the cold junction read is the last card's.
class SimExp16 {
  public:
    SimExp16(SimDas8& das8, int dasChannel, const SimExp16Settings& settings);
    ~SimExp16();
    SimExp16(const SimExp16&) = delete;
    SimExp16& operator=(const SimExp16&) = delete;

    // False when absent or wired to no DAS-8 input.
    bool installed() const { return installed_; }
    // Signals and gain may be changed at any time.
    SimExp16Settings& settings() { return settings_; }

    // Volts on the wired DAS-8 input at the given second.
    double outputVolts(double seconds) const;
    // Volts on DAS-8 input 8 at the given second.
    double coldJunctionVolts(double seconds) const;

  private:
    SimDas8& das8_;
    int dasChannel_;
    SimExp16Settings settings_;
    bool installed_ = false;
};

// Where a loaded test has an EXP-16 and how its setup reads it.
struct SimExp16Place {
    int das8Base = 0;    // DAS-8 card 1
    int dasChannel = 0;  // 1..8
    std::string type;
    double gain = 0.0;
    int firstThermocouple = 0;
    int lastThermocouple = 0;
};

// A card that suits the setup: thermocouples in the thermocouple range
// swinging slowly through 20..30 C, each other channel a slow sine of 2 V
// after the gain, the cold junction at 22 C.
SimExp16Settings DefaultSimExp16(const SimExp16Place& place);

}  // namespace vtx
