#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "acquisition/acquisition_state.h"
#include "acquisition/drivers/card_settings.h"
#include "acquisition/point_processor.h"
#include "platform/port_bus.h"

namespace vtx {

// Ports of the card's timing controller, offsets from the base address.
namespace ctm05_port {
inline constexpr int kData = 0;     // the register the data pointer selects, low byte first
inline constexpr int kCommand = 1;  // write: commands and data-pointer loads
inline constexpr int kSpan = 2;
}  // namespace ctm05_port

// The register operations, by the codes their callers pass.
namespace ctm05_op {
inline constexpr int kMasterMode = 0;   // the chip's master mode for this program
inline constexpr int kCounterMode = 1;  // counter n from its source, gating and edge codes
inline constexpr int kCommandMask = 2;  // a kind of command on the counters of a mask
inline constexpr int kWriteLoad = 3;    // counter n's load register
inline constexpr int kReadHold = 4;     // counter n's hold register
}  // namespace ctm05_op

// Kinds of the counter command (operation 2): the command's top three bits.
namespace ctm05_kind {
inline constexpr int kLoadAndArm = 3;
inline constexpr int kSave = 5;  // counts into the hold registers, all at one instant
inline constexpr int kDisarm = 6;
}  // namespace ctm05_kind

// Error flags of a register operation; they are the kind of its message.
namespace ctm05_error {
inline constexpr int kNone = 0;
inline constexpr int kRefused = 2;       // an operation the card has not, or no valid base
inline constexpr int kBadArgument = 10;  // a counter, kind, mask or value out of range
}  // namespace ctm05_error

// The arguments of one register operation; each operation reads only its own.
struct Ctm05Arguments {
    int counter = 0;  // 1..5: operations 1, 3 and 4
    int kind = 0;     // operation 2: a ctm05_kind
    int mask = 0;     // operation 2: bit n - 1 for counter n
    int value = 0;    // operation 3: 0..65535
};

struct Ctm05Result {
    int reading = 0;  // operation 4: 0..65535
    int error = ctm05_error::kNone;
};

// One register operation on the card at card.BaseAddress, with a pause
// between its port accesses. A refused operation touches no port. Operation
// 1 takes the counter's codes from card.Counters.
Ctm05Result Ctm05Register(PortBus& bus, const Ctm05Settings& card, int operation,
                          const Ctm05Arguments& arguments);

// The used counters as five characters "1" or "0", character 6 - n for
// counter n: counters 1 and 4 give "01001".
std::string Ctm05MaskText(const Ctm05Settings& card);
// A mask text read as binary, most significant bit first: bit n - 1 for
// counter n.
int Ctm05MaskBits(std::string_view text);

// The high byte of counter n's mode: gating (3 bits), edge (1 bit), source
// (4 bits) from the most significant bit.
std::uint8_t Ctm05ModeHighByte(const Ctm05Counter& counter);

// Events since arming and the increment of one reading. Hold is the count
// the counter holds (it counts down from 0); `last` the events the previous
// reading found, and becomes those of this one.
std::int32_t Ctm05Increment(std::int32_t& last, int hold);

// The slot values of one card, slot n for counter n.
using Ctm05Values = Numbered<PointValues, Ctm05Settings::kCounters>;

// What the driver works with besides the card itself.
struct Ctm05Services {
    // Turns a reading into the slot's values (the point value processor with
    // card type 4 and the slot's parameter record).
    std::function<void(int slot, float reading, bool deltaInput, PointValues& values)> process;
    // The slot's sampling divisor (its record's Int).
    std::function<int(int slot)> interval;
    // Uniform in [0, 1): the source of demo readings.
    std::function<double()> uniform;
    // Shows a message; true when the operator answered it with Esc.
    std::function<bool(std::string_view text, int kind)> report;
};

// The cycle a pass belongs to.
struct Ctm05Cycle {
    const AcquisitionState& state;
    bool demo = false;
};

// The chip set-up when the card's setup is loaded: master mode, then the
// mode of every used counter. Nothing happens in demo mode. A failed
// operation ends this card's set-up; false when the operator left its
// message with Esc: no CTM-05 card is to be used until the next whole-test
// load.
bool SetUpCtm05Card(PortBus& bus, bool demo, const Ctm05Settings& card,
                    const Ctm05Services& services);

// Disarms all five counters, clears their full values and last counts,
// loads 0 into every load register and, with `arm`, loads and arms the
// used counters, which then count from 0. In demo mode only the values are
// cleared. False after Esc on a message.
bool RearmCtm05Card(PortBus& bus, bool demo, bool arm, Ctm05Settings& card, Ctm05Values& values,
                    const Ctm05Services& services);

// One monitoring-cycle pass: saves all used counters at one instant, then
// reads the due ones and hands each increment to the point processor as a
// delta input. False after Esc on a message: the pass ended there.
bool ReadCtm05Card(PortBus& bus, const Ctm05Cycle& cycle, Ctm05Settings& card, Ctm05Values& values,
                   const Ctm05Services& services);

}  // namespace vtx
