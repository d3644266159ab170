#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "acquisition/acquisition_state.h"
#include "acquisition/drivers/card_settings.h"
#include "acquisition/drivers/das8_settings.h"
#include "acquisition/point_processor.h"
#include "platform/port_bus.h"

namespace vtx {

// The DAS-8 card 1 input that carries the cold-junction sensor of every
// EXP-16: reading 2048 + 10 per degree C.
inline constexpr int kExp16ColdJunctionChannel = 8;

// What the read step of one EXP-16 card leaves for its conversion step. One
// table serves every card, so each card's conversion must follow its own
// read before the next card is read.
struct Exp16Readings {
    // Per channel: the conversion result - 2048 (-2048..2047).
    Numbered<std::int16_t, Exp16Settings::kChannels> Raw;
    // Set for the channels the last read step took without an error.
    Numbered<bool, Exp16Settings::kChannels> Fresh{false};
    float ColdJunction = 0.0F;  // degrees C
};

// What a pass over an EXP-16 card works with besides the card itself.
struct Exp16Services {
    // Turns a reading into the channel's values (the point value processor
    // with card type 2 and the channel's parameter record).
    std::function<void(int channel, float reading, PointValues& values)> process;
    // The channel's sampling divisor (its record's Int).
    std::function<int(int channel)> interval;
    // Uniform in [0, 1): the source of demo readings.
    std::function<double()> uniform;
    // Shows a message after which no EXP-16 card is read again when the
    // operator leaves it with Esc; true when he did.
    std::function<bool(std::string_view text, int kind)> report;
    // Shows a message that stops nothing; true when it was left with Esc.
    std::function<bool(std::string_view text, int kind)> notify;
};

// The cycle a pass belongs to.
struct Exp16Cycle {
    const AcquisitionState& state;
    bool demo = false;
};

// The read step of EXP-16 card `expCard` through DAS-8 card 1: the cold
// junction, then each due channel (its address on OP1..OP4, then a
// conversion of the card's DAS-8 input). False when the operator left a
// message with Esc: the step ended there and no EXP-16 card is to be read
// again until the next whole-test load. In demo mode no port is touched.
bool ReadExp16Card(PortBus& bus, const Exp16Cycle& cycle, int expCard, Das8Settings& das8Card1,
                   const Exp16Settings& card, Exp16Readings& readings,
                   const Exp16Services& services);

// The conversion step of card `expCard`: the channels its read step has
// just taken, as volts or, in the thermocouple range, degrees. False when
// the gain message was left with Esc (the card count stays).
bool ConvertExp16Card(const Exp16Cycle& cycle, int expCard, const Exp16Settings& card,
                      const Exp16Readings& readings,
                      Numbered<PointValues, Exp16Settings::kChannels>& values,
                      const Exp16Services& services);

// Volts at the channel's input for a raw reading: raw x 5 / (2048 x gain),
// with raw x 5 formed as a 16-bit product.
double Exp16Volts(int raw, float gain);

}  // namespace vtx
