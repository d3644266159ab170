#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "acquisition/acquisition_state.h"
#include "acquisition/drivers/das8_settings.h"
#include "acquisition/point_processor.h"
#include "platform/port_bus.h"

namespace vtx {

// Register map, offsets from the card's base address.
namespace das8_port {
inline constexpr int kLowByte = 0;         // read: result bits 3..0 in bits 7..4
inline constexpr int kHighByte = 1;        // read: result bits 11..4; write: start a conversion
inline constexpr int kControl = 2;         // write: bits 0..2 mux channel, bits 4..7 OP1..OP4
inline constexpr int kStatus = 2;          // read: bit 7 busy, bits 4..6 IP1..IP3
inline constexpr int kCounter0 = 4;        // counter r at kCounter0 + r, low byte then high byte
inline constexpr int kCounterControl = 7;  // write: 8254 control word
inline constexpr int kSpan = 8;
}  // namespace das8_port

namespace das8_status {
inline constexpr std::uint8_t kBusy = 0x80;
inline constexpr std::uint8_t kInputs = 0x70;  // IP1 = 0x10, IP2 = 0x20, IP3 = 0x40
}  // namespace das8_status

// The register operations, by the codes their callers pass.
namespace das8_op {
inline constexpr int kConvert = 0;             // argument: analog channel 1..8
inline constexpr int kReadInputs = 1;          // status = the input bits
inline constexpr int kWriteOutputs = 2;        // argument: OP1..OP4 as 0..15
inline constexpr int kReadCounter = 3;         // argument: chip counter 0 or 1
inline constexpr int kInitialiseCounters = 4;  // both counters: mode 0, from 65535
}  // namespace das8_op

// Error flags of a register operation; they are the kind of its message.
namespace das8_error {
inline constexpr int kNone = 0;
inline constexpr int kRefused = 2;  // an operation or argument the card has not
inline constexpr int kBusy = 6;     // the conversion did not finish
}  // namespace das8_error

// Status reads a conversion may take before it counts as failed.
inline constexpr int kDas8BusyReads = 30;

struct Das8Result {
    int reading = 0;  // 0..4095 for a conversion, 0..65535 for a counter
    int status = 0;   // the input bits of the status port
    int error = das8_error::kNone;
};

// One register operation on the card at card.BaseAddress, with a pause
// between its port accesses. Writing the outputs updates card.OutputNibble.
Das8Result Das8Register(PortBus& bus, Das8Settings& card, int argument, int operation);

// Volts of a 12-bit conversion: 0 is -5 V, 2048 is 0 V, 4095 just under +5 V.
float Das8Volts(int reading);

// Events a down-counter saw since the previous count; Previous is
// kNoPreviousCount right after a reading that matched the initial count.
std::int32_t Das8Events(std::int32_t previous, std::int32_t count);

// The slot values of one card, numbered as its point slots.
using Das8Values = Numbered<PointValues, das8_slot::kCount>;

// What one pass over a card works with besides the card itself.
struct Das8Services {
    // Turns a reading into the slot's values (the point value processor with
    // card type 1 and the slot's parameter record).
    std::function<void(int slot, float reading, bool deltaInput, PointValues& values)> process;
    // The slot's sampling divisor (its record's Int).
    std::function<int(int slot)> interval;
    // Uniform in [0, 1): the source of demo readings.
    std::function<double()> uniform;
    // Shows a message; true when the operator answered it with Esc.
    std::function<bool(std::string_view text, int kind)> report;
};

// The cycle a pass belongs to.
struct Das8Cycle {
    const AcquisitionState& state;
    bool demo = false;
    // Monitoring is on, controls are on or suspended, or a live screen is open.
    bool digitalWanted = false;
};

// One monitoring-cycle pass over card `cardNumber`: analog slots, digital
// slots, counters. False when the operator left a message with Esc: the
// pass ended there and no DAS-8 card is to be read again until the next
// whole-test load. In demo mode no port is touched.
bool ReadDas8Card(PortBus& bus, const Das8Cycle& cycle, int cardNumber, Das8Settings& card,
                  Das8Values& values, const Das8Services& services);

// Loads both counters with 65535 in mode 0. False after Esc on its message.
bool InitialiseDas8Counters(PortBus& bus, Das8Settings& card, const Das8Services& services);

// Clears the counter full values of one card; after a data-file write the
// caller clears those of every DAS-8 card.
void ResetDas8CounterValues(Das8Values& values);

// All four outputs to 0 and their states with them. Real mode only: the
// caller skips it in demo mode. False after Esc on its message.
bool SetDas8OutputsSafe(PortBus& bus, Das8Settings& card, const Das8Services& services);

}  // namespace vtx
