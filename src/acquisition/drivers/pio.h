#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "acquisition/card_tables.h"
#include "platform/port_bus.h"

namespace vtx {

// Register map of the card's 8255, offsets from the base address. Port p
// (1..3) is at offset p - 1 and carries bits 8 (p - 1) + 1 .. 8 p, the
// first of them in its least significant bit.
namespace pio_port {
inline constexpr int kPortA = 0;    // bits 1..8
inline constexpr int kPortB = 1;    // bits 9..16
inline constexpr int kPortC = 2;    // bits 17..24
inline constexpr int kControl = 3;  // write only: the control register
inline constexpr int kSpan = 4;
}  // namespace pio_port

inline constexpr int kPioBitsPerPort = 8;

// Mode set with every port an output. A mode set clears the output latches,
// so this also drives every line to 0: the safe state.
inline constexpr std::uint8_t kPioAllOutputs = 0x80;

// The argument of ResetPioOutputs that stands for every card.
inline constexpr int kAllPioCards = -1;

// Error flags of a port operation.
namespace pio_error {
inline constexpr int kNone = 0;
inline constexpr int kRefused = 2;  // a port, byte or base address the card has not
}  // namespace pio_error

struct PioResult {
    int reading = 0;  // the port byte, 0..255
    int error = pio_error::kNone;
};

// The slot of bit `position` (0 = least significant) of port `port` (1..3).
constexpr int PioBitSlot(int port, int position) {
    return kPioBitsPerPort * (port - 1) + position + 1;
}

// The control register value of a control word: characters 1..3 forced to
// "100" (mode set, group A mode 0), character 6 to "0" (group B mode 0),
// then read as binary, first character most significant; any character
// other than "1", and a missing one, counts 0. Characters 4, 5, 7, 8 are
// the directions of ports A, C upper, B and C lower, 1 input.
std::uint8_t PioControlValue(std::string_view controlWord);

// What a read pass works with besides the cards.
struct PioServices {
    // Turns a bit's state into its values: the point value processor with
    // card type 3, the bit's parameter record and delta-input false.
    std::function<void(int card, int bit, float state, PointValues& values)> process;
    // Uniform in [0, 1): the source of demo port bytes.
    std::function<double()> uniform;
};

// Every card: its control register value to B + 3, then ports A, B and C
// into the port table and the bit states, and all 24 full values to 0. The
// mode set clears every output bit. In demo mode no port is touched and the
// port table and bit states become 0.
void SetUpPioPorts(PortBus& bus, bool demo, CardRows<PioCard>& cards);

// Every card, ports A, B, C: the byte into the port table, then each of its
// bits into the bit states (inverted, unless its direction letter is "O",
// when the card inverts its inputs) and through the point value processor.
// All 24 bits of every card are processed every cycle, whatever the start
// and end bits and the sampling divisors. In demo mode the bytes are
// generated and no port is touched. A card without a usable base address
// is not touched either: its bits are processed from its port table.
void ReadPioCards(PortBus& bus, bool demo, CardRows<PioCard>& cards, const PioServices& services);

// The safe state: for kAllPioCards, kPioAllOutputs to the control register
// of every card; any other argument leaves the cards alone.
void ResetPioOutputs(PortBus& bus, CardRows<PioCard>& cards, int which);

// A whole port byte (0..255) to port `port` (1..3) at B + port - 1, kept in
// the port table. Refused, touching no port, for anything else.
PioResult WritePioPort(PortBus& bus, PioSettings& card, int port, int byte);

}  // namespace vtx
