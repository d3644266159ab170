#pragma once

#include <cstdint>
#include <string>

#include "acquisition/drivers/card_settings.h"

namespace vtx {

// The point slots of a DAS-8 card. One numbering serves names, parameter
// records and values.
namespace das8_slot {
inline constexpr int kFirstAnalog = 1;  // slot = multiplexer channel + 1
inline constexpr int kLastAnalog = 8;
inline constexpr int kFirstOutput = 9;  // OP1..OP4
inline constexpr int kLastOutput = 12;
inline constexpr int kFirstInput = 13;  // IP1..IP3
inline constexpr int kLastInput = 15;
inline constexpr int kFirstCounter = 16;  // chip counters 0 and 1
inline constexpr int kLastCounter = 17;
inline constexpr int kCount = 17;
inline constexpr int kDigitalBits = 7;  // "DSI" bits 1..7 are slots 9..15
inline constexpr int kCounters = 2;     // "DSC" counters 1 and 2 are slots 16 and 17

constexpr int DigitalSlot(int bit) {
    return kFirstOutput + bit - 1;
}
constexpr int CounterSlot(int counter) {
    return kFirstCounter + counter - 1;
}
}  // namespace das8_slot

// A counter's readings between cycles. Counts are the 16-bit register value
// (0..65535) held in 32 bits so that "none" fits beside them.
struct Das8Counter {
    static constexpr std::int32_t kNoPreviousCount = 100000;

    std::int32_t AtInitialisation = 0;  // the count read right after loading 65535
    std::int32_t Previous = kNoPreviousCount;
};

// One DAS-8 card as the test's "DasIn" section sets it, and the state its
// driver keeps between cycles. A whole-test load makes it afresh except for
// OutputNibble, which must be carried over: the outputs hold their level
// across loads, and the next channel selection writes the nibble back.
struct Das8Settings {
    // Decimal I/O port of register B + 0, from General Information.
    int BaseAddress = 0;

    // The analog slots read, 1..8, with EndChannel >= StartChannel.
    int StartChannel = 1;
    int EndChannel = 1;

    // Point names, 7 characters blank padded, of slots 1..17.
    Numbered<std::string, das8_slot::kCount> Names;

    // "R" (reverse logic) or anything else. With "R" a digital bit is on at
    // level 0 and the three inputs are inverted as they are read.
    std::string LogicKey;
    Numbered<int, das8_slot::kDigitalBits> OnLevel;
    Numbered<int, das8_slot::kDigitalBits> OffLevel;
    bool InvertInputs = false;

    // "Y" in the section enables them.
    bool DigitalEnabled = false;
    bool CountersEnabled = false;

    // The last value written to OP1..OP4 (0..15), bit 0 = OP1. The control
    // port is write-only and carries the outputs beside the multiplexer
    // channel, so this shadow goes into bits 4..7 of every control write.
    int OutputNibble = 0;

    // 0 or 1 per digital bit 1..7: bits 1..4 as the control engine last set
    // the outputs, bits 5..7 the inputs read in this cycle.
    Numbered<int, das8_slot::kDigitalBits> DigitalState;
    // The outputs a control entry drives: the safe state writes their
    // off-level, and 0 to the others.
    Numbered<bool, das8_slot::kDigitalBits> Controlled;

    Numbered<Das8Counter, das8_slot::kCounters> Counters;
};

// The on- and off-levels and the input inversion that a logic key gives.
inline void ApplyDas8LogicKey(Das8Settings& card, const std::string& key) {
    const bool reverse = key == "R";
    card.LogicKey = key;
    card.InvertInputs = reverse;
    for (int bit = 1; bit <= das8_slot::kDigitalBits; ++bit) {
        card.OnLevel.at(bit) = reverse ? 0 : 1;
        card.OffLevel.at(bit) = reverse ? 1 : 0;
    }
}

}  // namespace vtx
