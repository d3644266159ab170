#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "acquisition/acquisition_state.h"
#include "acquisition/drivers/card_settings.h"
#include "acquisition/point_processor.h"
#include "config/general_settings.h"
#include "platform/port_bus.h"

namespace vtx {

// Ports of a MetraBus interface card, offsets from its base address.
namespace metrabus_port {
inline constexpr int kData = 0;     // to and from the board at the selected bus address
inline constexpr int kAddress = 1;  // write: bus address, 0 selects no board
inline constexpr int kStatus = 1;   // read: bit 7 busy
inline constexpr int kSpan = 2;
}  // namespace metrabus_port

namespace metrabus_status {
inline constexpr std::uint8_t kBusy = 0x80;
}  // namespace metrabus_status

// Error flags of a MetraBus register operation.
namespace metrabus_error {
inline constexpr int kNone = 0;
inline constexpr int kRefused = 2;  // a base, bus address or channel that cannot be
}  // namespace metrabus_error

// Status reads an MTHERM-20 conversion is waited for; then the board is read.
inline constexpr int kMetraBusBusyReads = 100;

// Bus addresses an MTHERM-20 answers on from its own: channel select and
// echo, low byte, high byte.
namespace mtherm20_register {
inline constexpr int kChannel = 0;
inline constexpr int kLowByte = 1;
inline constexpr int kHighByte = 2;
inline constexpr int kSpan = 3;
}  // namespace mtherm20_register

// Added to the channel number to select the voltage input of a channel.
inline constexpr int kMtherm20VoltageFlag = 32;

// Echo mismatches since the last report, of every board. They live for the
// whole run: each report follows ten unreported mismatches. 16-bit counters.
struct MetraBusEchoes {
    std::int16_t Mtherm20 = 0;
    std::int16_t Mao8 = 0;
};

struct Mtherm20Result {
    int word = 0;  // 256 x high byte + low byte
    int echo = 0;  // the channel the board says it converted, voltage flag removed
    int error = metrabus_error::kNone;
};

// One channel conversion on the board at `busAddress`: select the board and
// the channel, wait out the busy bit, read the echo and both bytes, select
// no board. A pause separates the port accesses. After a conversion that
// never finished only the board is deselected. A refused argument touches
// no port.
Mtherm20Result Mtherm20Register(PortBus& bus, int interfaceBase, int busAddress, int channel,
                                bool voltage);

// The reading of a board word: above 32767 it is taken as 65535 below.
int Mtherm20Reading(int word);

// Volts (reading / 400) for a voltage channel, degrees (reading / 10) for a
// thermocouple channel.
float Mtherm20Value(int reading, bool voltage);

// A channel letter "V" selects the voltage input; anything else the
// thermocouple.
bool Mtherm20IsVoltage(std::string_view channelLetter);

// What one pass over a board works with besides the board itself.
struct MetraBusServices {
    // Turns a reading into the channel's values (the point value processor
    // with card type 5, the board's number and the channel's record).
    std::function<void(int channel, float value, PointValues& values)> process;
    // The channel's sampling divisor (its record's Int).
    std::function<int(int channel)> interval;
    // Uniform in [0, 1): the source of demo readings.
    std::function<double()> uniform;
    // Shows a message; true when the operator answered it with Esc.
    std::function<bool(std::string_view text, int kind)> report;
};

struct MetraBusCycle {
    const AcquisitionState& state;
    bool demo = false;
};

using Mtherm20Values = Numbered<PointValues, Mtherm20Settings::kChannels>;

// One monitoring-cycle pass over a board reached through the interface card
// at `interfaceBase`: every channel from start to end that is due. A channel
// whose conversion never finishes keeps its values and counts as an echo
// mismatch. A board without an interface base (0) or with a bus address
// that cannot be is not read. False when the operator left a message with
// Esc: the pass ended there. No error disables the board. In demo mode no
// port is touched.
bool ReadMtherm20Board(PortBus& bus, const MetraBusCycle& cycle, const Mtherm20Settings& board,
                       int interfaceBase, Mtherm20Values& values, MetraBusEchoes& echoes,
                       const MetraBusServices& services);

// The engineering range of an MAO-8 output, in its units.
struct Mao8Range {
    int low;
    int high;
};

// The range of a range letter; an unknown letter is 0..5.
Mao8Range Mao8RangeOf(std::string_view rangeLetter);

// The 8-bit code of a value: round((value - low) x 255) integer-divided by
// (high - low). A value outside the range (or not a number) gives the code
// of the nearer end, 0 for not a number.
int Mao8Code(std::string_view rangeLetter, float value);

// Writes the code of `value` to output 1..8 of the board and gives the echo
// the board reads back; with `readBackOnly` only reads the echo. The echo is
// kept in the board's settings: in demo mode, or for a bus address or base
// that cannot be, no port is touched and the previous echo comes back. An
// output outside 1..8 touches no port and gives 0.
int WriteMao8Output(PortBus& bus, bool demo, Mao8Settings& board, int interfaceBase, int output,
                    float value, bool readBackOnly, MetraBusEchoes& echoes,
                    const MetraBusServices& services);

// The base address of interface card 1..count; 0 for a card number the
// General Information table does not install.
int MetraBusInterfaceBase(const CardBank& interfaceCards, int interfaceCard);

}  // namespace vtx
