/*
 * Drives the CTM-05 counter card as a source of event counts. The card functions SetUpCtm05Card,
 * RearmCtm05Card and ReadCtm05Card send their port traffic through Ctm05Register, which checks the
 * base address and the arguments before touching a port. Set-up writes the modes, rearming zeroes
 * and starts the counters, and each monitoring pass saves the counts, reads the due ones and
 * passes the increments to the point processor. LastCount links one reading to the next and must
 * be cleared whenever a counter is reloaded. Failures are shown through services.report, and only
 * an Esc answer makes a card function return false.
 */
#include "acquisition/drivers/ctm05.h"

#include <algorithm>

#include "acquisition/drivers/card_ports.h"
#include "support/messages/message_table.h"
#include "support/rounding.h"

namespace vtx {

namespace {

// DRIV messages of this card.
namespace message {
inline constexpr int kEnableError = 11;
inline constexpr int kDisarmError = 12;
inline constexpr int kLoadError = 13;
inline constexpr int kBaseAddressError = 14;
inline constexpr int kModeError = 15;
inline constexpr int kLatchError = 16;
inline constexpr int kReadError = 17;
inline constexpr int kOutOfRange = 18;
}  // namespace message

// No register error stands behind the out-of-range message, so it brings its own kind.
inline constexpr int kOutOfRangeKind = 201;

// Data-pointer loads: 000 EE GGG, element EE of group GGG. Counters are
// groups 1..5 with the mode (00), load (01) and hold (10) registers; the
// master mode register is element 10 of the control group 111.
inline constexpr int kModePointer = 0x00;
// Adding the counter number fills in the group: counter 3 gives 0x0B, which is 000 01 011.
inline constexpr int kLoadPointer = 0x08;
inline constexpr int kHoldPointer = 0x10;
inline constexpr std::uint8_t kMasterModePointer = 0x17;

// Master mode 0xC100: BCD scaling of the internal frequencies, data-pointer
// increment off (the pointer stays on the register it was loaded with), an
// 8-bit bus, FOUT divided by 1 from its default source.
inline constexpr std::uint8_t kMasterModeLow = 0x00;
inline constexpr std::uint8_t kMasterModeHigh = 0xC1;

// Counter mode low byte 0010 0100: output inactive (low), count down,
// binary, repetitively, reloading from the load register, ordinary gating.
inline constexpr std::uint8_t kModeLow = 0x24;

inline constexpr int kCommandKindShift = 5;
inline constexpr int kAllCounters = 0x1F;
inline constexpr int kMaxGating = 7;
inline constexpr int kMaxEdge = 1;
inline constexpr int kMaxSource = 15;
inline constexpr int kMaxLoad = 0xFFFF;

// Events since arming: the counter counts down from 0, so after x events
// it holds 65536 - x.
inline constexpr std::int32_t kCountSpan = 65536;
inline constexpr float kFullValueLimit = 1E+09F;
inline constexpr double kDemoEventSpan = 10.0;  // demo readings: 0..10 events

// With a span of 2 the highest usable base is 0xFFFE.
bool validBase(int base) {
    return UsableBase(base, ctm05_port::kSpan);
}

bool validCounter(int counter) {
    return counter >= 1 && counter <= Ctm05Settings::kCounters;
}

// The limits are the field widths in Ctm05ModeHighByte. A larger code would spill into its
// neighbour: source 16 would set the edge bit.
bool validMode(const Ctm05Counter& counter) {
    return counter.Gating >= 0 && counter.Gating <= kMaxGating && counter.Edge >= 0 &&
           counter.Edge <= kMaxEdge && counter.Source >= 0 && counter.Source <= kMaxSource;
}

bool validKind(int kind) {
    return kind == ctm05_kind::kLoadAndArm || kind == ctm05_kind::kSave ||
           kind == ctm05_kind::kDisarm;
}

constexpr Ctm05Result failed(int error) {
    return {0, error};
}

Ctm05Result setMasterMode(CardPorts& ports) {
    ports.out(ctm05_port::kCommand, kMasterModePointer);
    ports.out(ctm05_port::kData, kMasterModeLow);
    ports.out(ctm05_port::kData, kMasterModeHigh);
    return {};
}

Ctm05Result setCounterMode(CardPorts& ports, const Ctm05Settings& card, int counter) {
    // The counter number is tested first because Counters.at refuses one outside 1..5.
    if (!validCounter(counter) || !validMode(card.Counters.at(counter))) {
        return failed(ctm05_error::kBadArgument);
    }
    ports.out(ctm05_port::kCommand, kModePointer + counter);
    ports.out(ctm05_port::kData, kModeLow);
    ports.out(ctm05_port::kData, Ctm05ModeHighByte(card.Counters.at(counter)));
    return {};
}

Ctm05Result commandOnMask(CardPorts& ports, int kind, int mask) {
    if (!validKind(kind) || mask < 0 || mask > kAllCounters) {
        return failed(ctm05_error::kBadArgument);
    }
    // Disarming all five counters gives 6 << 5 | 0x1F = 0xDF; loading and arming counters 1 and 4
    // gives 3 << 5 | 9 = 0x69.
    ports.out(ctm05_port::kCommand, kind << kCommandKindShift | mask);
    return {};
}

Ctm05Result writeLoad(CardPorts& ports, int counter, int value) {
    if (!validCounter(counter) || value < 0 || value > kMaxLoad) {
        return failed(ctm05_error::kBadArgument);
    }
    ports.out(ctm05_port::kCommand, kLoadPointer + counter);
    ports.out(ctm05_port::kData, value & 0xFF);
    ports.out(ctm05_port::kData, value >> 8);
    return {};
}

Ctm05Result readHold(CardPorts& ports, int counter) {
    if (!validCounter(counter)) {
        return failed(ctm05_error::kBadArgument);
    }
    ports.out(ctm05_port::kCommand, kHoldPointer + counter);
    // The two reads stay separate statements because the low byte comes first, and C++ does not
    // fix the order of two calls within one sum. Bytes 0xFE and 0xFF give 255 * 256 + 254 = 65534.
    const int low = ports.in(ctm05_port::kData);
    const int high = ports.in(ctm05_port::kData);
    return {high * 256 + low, ctm05_error::kNone};
}

std::string drivText(int number) {
    return MessageText(MessageModule::Driv, number);
}

// True when the operation failed and the operator left its message with Esc.
bool escapedFrom(const Ctm05Result& result, int messageNumber, const Ctm05Services& services) {
    // A successful operation shows no message. A failed one answered without Esc gives false as
    // well, so the caller carries on.
    return result.error != ctm05_error::kNone &&
           services.report(drivText(messageNumber), result.error);
}

bool due(const Ctm05Cycle& cycle, const Ctm05Services& services, int slot) {
    // An interval below 1 counts as 1, which also avoids a division by zero. Interval 5 is due in
    // cycles 5, 10 and so on, not in cycle 1.
    return cycle.state.CycleCount % std::max(1, services.interval(slot)) == 0;
}

void clearCounter(Ctm05Settings& card, Ctm05Values& values, int counter) {
    values.at(counter).Full = 0.0F;
    card.LastCount.at(counter) = 0;
}

// The events of one due counter since the previous reading; 0 after a
// failed read. False after Esc.
bool counterIncrement(PortBus& bus, const Ctm05Cycle& cycle, Ctm05Settings& card, int counter,
                      const Ctm05Services& services, std::int32_t& increment) {
    increment = 0;
    if (cycle.demo) {
        // Rounding gives whole numbers from 0 to 10, with the two ends about half as likely as the
        // rest. LastCount is not involved in demo mode.
        increment = RoundHalfEven(services.uniform() * kDemoEventSpan);
        return true;
    }
    const Ctm05Result result = Ctm05Register(bus, card, ctm05_op::kReadHold, {counter});
    if (result.error != ctm05_error::kNone) {
        // LastCount stays as it was, so the next good reading includes the missed events: with 100
        // before the failure and 180 after it, the increment is 80.
        return !services.report(drivText(message::kReadError), result.error);
    }
    increment = Ctm05Increment(card.LastCount.at(counter), result.reading);
    return true;
}

bool readCounter(PortBus& bus, const Ctm05Cycle& cycle, Ctm05Settings& card, int counter,
                 Ctm05Values& values, const Ctm05Services& services) {
    std::int32_t increment = 0;
    if (!counterIncrement(bus, cycle, card, counter, services, increment)) {
        return false;
    }
    PointValues& value = values.at(counter);
    // Tested before the new increment is processed: a full value left too large by an earlier
    // reading is reported and reset, and this reading then starts from 0.
    if (value.Full > kFullValueLimit) {
        const bool escaped = services.report(
            card.Names.at(counter) + drivText(message::kOutOfRange), kOutOfRangeKind);
        value.Full = 0.0F;
        if (escaped) {
            return false;
        }
    }
    services.process(counter, static_cast<float>(increment), true, value);
    return true;
}

}  // namespace

Ctm05Result Ctm05Register(PortBus& bus, const Ctm05Settings& card, int operation,
                          const Ctm05Arguments& arguments) {
    if (!validBase(card.BaseAddress)) {
        return failed(ctm05_error::kRefused);
    }
    CardPorts ports(bus, card.BaseAddress);
    switch (operation) {
        case ctm05_op::kMasterMode:
            return setMasterMode(ports);
        case ctm05_op::kCounterMode:
            return setCounterMode(ports, card, arguments.counter);
        case ctm05_op::kCommandMask:
            return commandOnMask(ports, arguments.kind, arguments.mask);
        case ctm05_op::kWriteLoad:
            return writeLoad(ports, arguments.counter, arguments.value);
        case ctm05_op::kReadHold:
            return readHold(ports, arguments.counter);
        default:
            return failed(ctm05_error::kRefused);
    }
}

std::string Ctm05MaskText(const Ctm05Settings& card) {
    std::string text;
    // Counter 5 is written first so that counter 1 ends up as the lowest bit when the text is read
    // as binary.
    for (int counter = Ctm05Settings::kCounters; counter >= 1; --counter) {
        text += card.Counters.at(counter).Used ? '1' : '0';
    }
    return text;
}

int Ctm05MaskBits(std::string_view text) {
    int bits = 0;
    for (const char c : text) {
        // For "01001" the value runs 0, 1, 2, 4, 9, which sets bit 0 for counter 1 and bit 3 for
        // counter 4.
        bits = bits * 2 + (c == '1' ? 1 : 0);
    }
    return bits;
}

std::uint8_t Ctm05ModeHighByte(const Ctm05Counter& counter) {
    // Gating 2, edge 1 and source 11 give 010 1 1011, or 0x5B. The codes must be in range already;
    // setCounterMode checks them.
    return static_cast<std::uint8_t>(counter.Gating << 5 | counter.Edge << 4 | counter.Source);
}

std::int32_t Ctm05Increment(std::int32_t& last, int hold) {
    // With last 10 and hold 65511 there are 25 events and the increment is 15.
    std::int32_t events = kCountSpan - hold;
    // A counter that has not moved since arming holds 0, as does one that
    // has just seen its 65536th event; right after arming it is the former.
    if (last == 0 && events == kCountSpan) {
        events = 0;
    }
    // Kept before the span is added, so that last stays within 0..65536. With last 65530 and hold
    // 65526, 10 events are found, the increment is 65546 - 65530 = 16, and last becomes 10. Only
    // one passage can be recognised, so fewer than 65536 events may fall between two readings.
    const std::int32_t found = events;
    if (events < last) {
        events += kCountSpan;  // the counter passed 65536 events since arming
    }
    const std::int32_t increment = events - last;
    last = found;
    return increment;
}

bool SetUpCtm05Card(PortBus& bus, bool demo, const Ctm05Settings& card,
                    const Ctm05Services& services) {
    if (demo) {
        return true;
    }
    const Ctm05Result reset = Ctm05Register(bus, card, ctm05_op::kMasterMode, {});
    if (reset.error != ctm05_error::kNone) {
        // Without Esc the result is true although this card's set-up has ended early: true means
        // that CTM-05 cards stay in use, not that the modes were written.
        return !services.report(drivText(message::kBaseAddressError), reset.error);
    }
    for (int counter = 1; counter <= Ctm05Settings::kCounters; ++counter) {
        if (!card.Counters.at(counter).Used) {
            continue;
        }
        const Ctm05Result mode = Ctm05Register(bus, card, ctm05_op::kCounterMode, {counter});
        if (mode.error != ctm05_error::kNone) {
            return !services.report(drivText(message::kModeError), mode.error);
        }
    }
    return true;
}

bool RearmCtm05Card(PortBus& bus, bool demo, bool arm, Ctm05Settings& card, Ctm05Values& values,
                    const Ctm05Services& services) {
    if (!demo) {
        const Ctm05Arguments disarmAll{0, ctm05_kind::kDisarm, kAllCounters, 0};
        // Disarming comes first so that no counter is running while its load register is
        // rewritten.
        if (escapedFrom(Ctm05Register(bus, card, ctm05_op::kCommandMask, disarmAll),
                        message::kDisarmError, services)) {
            return false;
        }
    }
    for (int counter = 1; counter <= Ctm05Settings::kCounters; ++counter) {
        clearCounter(card, values, counter);
        // The argument list names only the counter, so value keeps its default 0 and that is what
        // the load register receives.
        if (!demo && escapedFrom(Ctm05Register(bus, card, ctm05_op::kWriteLoad, {counter}),
                                 message::kLoadError, services)) {
            return false;
        }
    }
    if (!arm || demo) {
        return true;
    }
    // Load and arm copies the zeros just written into the used counters, which matches the cleared
    // LastCount. Unused counters stay disarmed.
    const Ctm05Arguments armUsed{0, ctm05_kind::kLoadAndArm, Ctm05MaskBits(Ctm05MaskText(card)), 0};
    return !escapedFrom(Ctm05Register(bus, card, ctm05_op::kCommandMask, armUsed),
                        message::kEnableError, services);
}

bool ReadCtm05Card(PortBus& bus, const Ctm05Cycle& cycle, Ctm05Settings& card, Ctm05Values& values,
                   const Ctm05Services& services) {
    const int mask = Ctm05MaskBits(Ctm05MaskText(card));
    // Only the stored values are cleared, not the chip, so events counted since arming appear in
    // the first due reading.
    if (cycle.state.CycleCount == 1) {
        for (int counter = 1; counter <= Ctm05Settings::kCounters; ++counter) {
            clearCounter(card, values, counter);
        }
    }
    // The save must precede the loop, which reads hold registers; without it they would still show
    // the counts of an earlier save.
    if (!cycle.demo) {
        const Ctm05Arguments saveUsed{0, ctm05_kind::kSave, mask, 0};
        if (escapedFrom(Ctm05Register(bus, card, ctm05_op::kCommandMask, saveUsed),
                        message::kLatchError, services)) {
            return false;
        }
    }
    for (int counter = 1; counter <= Ctm05Settings::kCounters; ++counter) {
        // A counter that is not due keeps its LastCount, so its next increment covers all the
        // cycles skipped.
        if (card.Counters.at(counter).Used && due(cycle, services, counter) &&
            !readCounter(bus, cycle, card, counter, values, services)) {
            return false;
        }
    }
    return true;
}

}  // namespace vtx
