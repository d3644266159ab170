/*
 * Performs port operations on a DAS-8 card and turns one monitoring pass into slot values.
 * Das8Register is the gate to the ports: it checks the base address, then hands over to one
 * operation. ReadDas8Card runs the analog, digital and counter stages in that order and passes
 * their readings to services.process. The card settings carry the output nibble, digital states
 * and counter counts from one pass to the next, and the counters are loaded in cycle 0 before
 * their first read. Errors go to services.report, and an Esc answer travels up as false and ends
 * the pass.
 */
#include "acquisition/drivers/das8.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "acquisition/drivers/card_ports.h"
#include "support/messages/message_table.h"
#include "support/number_text.h"
#include "support/rounding.h"

namespace vtx {

namespace {

// DRIV messages of this card.
namespace message {
inline constexpr int kOutOfRange = 18;
inline constexpr int kDataError = 19;
// Messages 20, 21 and 22 are fragments that counterErrorText joins around the two numbers into one
// sentence.
inline constexpr int kCounterNumber = 20;
inline constexpr int kInCard = 21;
inline constexpr int kReadError = 22;
inline constexpr int kInputError = 23;
inline constexpr int kCounterLoadError = 27;
inline constexpr int kOutputError = 28;
}  // namespace message

// 8254 control words. Mode 0 (interrupt on terminal count), binary, low
// byte then high byte; the latch command freezes a counter for reading.
inline constexpr std::uint8_t kCounter0Mode0 = 0x30;
inline constexpr std::uint8_t kCounter1Mode0 = 0x70;
inline constexpr std::uint8_t kLatchCounter1 = 0x40;  // counter 0's latch command is 0x00
inline constexpr std::uint8_t kFullCount = 0xFF;      // both bytes: 65535

inline constexpr int kChannels = 8;
inline constexpr int kFullScale = 4095;  // the highest 12-bit reading
// The number of distinct 16-bit counts, one more than the highest count of 65535.
inline constexpr int kCountSpan = 65536;
inline constexpr float kCounterLimit = 1E+30F;
inline constexpr double kVoltsPerStep = 409.6;  // 4096 steps over 10 V
inline constexpr double kZeroVolts = 5.0;

// Demo readings: analog -2000..2001 counts about mid-scale (about -4.9 V to
// +4.9 V, inside what the converter can give), inputs 0..7, events 0..10.
inline constexpr double kDemoAnalogSpan = 4001.0;
inline constexpr double kDemoAnalogShift = 2000.0;
inline constexpr int kMidScale = 2048;
inline constexpr double kDemoStatusSpan = 7.0;
inline constexpr double kDemoEventSpan = 10.0;

bool validBase(int base) {
    return UsableBase(base, das8_port::kSpan);
}

// The control port is write-only and shared: the saved output nibble must
// go out with every channel selection, or selecting a channel would switch
// the outputs.
std::uint8_t controlByte(int nibble, int muxChannel) {
    // Nibble 5 with multiplexer channel 2 gives 5 * 16 + 2 = 82 (0x52). Nothing is masked here, so
    // the nibble must be 0..15 and the channel 0..7, or one field would spill into the other.
    return static_cast<std::uint8_t>(nibble * 16 + muxChannel);
}

// The one bounded wait on the busy bit: true once it reads clear.
bool conversionFinished(CardPorts& ports) {
    // The bound keeps a busy bit that never clears from hanging the monitoring cycle; the caller
    // then reports kBusy.
    for (int read = 1; read <= kDas8BusyReads; ++read) {
        if ((ports.in(das8_port::kStatus)&das8_status::kBusy) == 0) {
            return true;
        }
    }
    return false;
}

// The reply to a bad address, argument or operation, given before any register is read or written.
constexpr Das8Result refused() {
    return {0, 0, das8_error::kRefused};
}

// Takes a 1-based channel, which is also its slot number, while the multiplexer counts from 0.
Das8Result convert(CardPorts& ports, const Das8Settings& card, int channel) {
    if (channel < 1 || channel > kChannels) {
        return refused();
    }
    ports.out(das8_port::kControl, controlByte(card.OutputNibble, channel - 1));
    // The write itself starts the conversion, so the channel must already be selected by the
    // control write above.
    ports.out(das8_port::kHighByte, 0);
    if (!conversionFinished(ports)) {
        return {0, 0, das8_error::kBusy};
    }
    const int low = ports.in(das8_port::kLowByte);
    const int high = ports.in(das8_port::kHighByte);
    // The twelve bits are the high byte and the top of the low one; the rest
    // of the low byte rounds them, within the converter's span.
    const int reading = RoundHalfEven(high * 16 + low / 16.0);
    // Rounding can step past the top: bytes 0xFF and 0xFF give 4080 + 15.94, which rounds to 4096
    // and is cut to 4095.
    return {std::min(reading, kFullScale), 0, das8_error::kNone};
}

// The mask drops the busy bit but does not shift, so IP1 stays at 0x10 and callers must test the
// bits in place.
Das8Result readInputs(CardPorts& ports) {
    return {0, ports.in(das8_port::kStatus)&das8_status::kInputs, das8_error::kNone};
}

Das8Result writeOutputs(CardPorts& ports, Das8Settings& card, int nibble) {
    if (nibble < 0 || nibble > 15) {
        return refused();
    }
    // The shadow is updated with the port because convert rebuilds the control byte from it; a
    // stale nibble would put the old outputs back at the next conversion.
    card.OutputNibble = nibble;
    // Multiplexer channel 0 goes out as a side effect. That disturbs no reading, since convert
    // selects its own channel each time.
    ports.out(das8_port::kControl, controlByte(nibble, 0));
    return {};
}

// Read twice: the first pass may return a latch left from an earlier read.
// Counter 1 gets its own latch command so that its two bytes belong to one
// count.
Das8Result readCounter(CardPorts& ports, int counter) {
    if (counter < 0 || counter > 1) {
        return refused();
    }
    const std::uint8_t latch = counter == 0 ? 0x00 : kLatchCounter1;
    int count = 0;
    for (int pass = 1; pass <= 2; ++pass) {
        ports.out(das8_port::kCounterControl, latch);
        // Both reads address the same port and the chip hands over the low byte first. They must
        // stay a pair in this order, or later reads would take the bytes the wrong way round.
        const int low = ports.in(das8_port::kCounter0 + counter);
        const int high = ports.in(das8_port::kCounter0 + counter);
        count = high * 256 + low;
    }
    return {count, 0, das8_error::kNone};
}

// The control words must come first: they set each counter to expect a low and then a high byte,
// which the two writes per counter supply.
Das8Result initialiseCounters(CardPorts& ports) {
    ports.out(das8_port::kCounterControl, kCounter0Mode0);
    ports.out(das8_port::kCounterControl, kCounter1Mode0);
    for (int counter = 0; counter <= 1; ++counter) {
        ports.out(das8_port::kCounter0 + counter, kFullCount);
        ports.out(das8_port::kCounter0 + counter, kFullCount);
    }
    return {};
}

std::string drivText(int number) {
    return MessageText(MessageModule::Driv, number);
}

// Cycle 0 takes every slot. After that an interval of 3 gives cycles 3, 6, 9 and so on, and the
// lower limit of 1 turns a zero or negative interval into every cycle instead of a division by
// zero.
bool due(const Das8Cycle& cycle, const Das8Services& services, int slot) {
    const std::int32_t n = cycle.state.CycleCount;
    return n == 0 || n % std::max(1, services.interval(slot)) == 0;
}

// False when the operator left the pass with Esc.
bool readAnalogSlots(PortBus& bus, const Das8Cycle& cycle, Das8Settings& card, Das8Values& values,
                     const Das8Services& services) {
    for (int slot = card.StartChannel; slot <= card.EndChannel; ++slot) {
        PointValues& value = values.at(slot);
        if (cycle.state.CycleCount == 0) {
            value.Full = 0.0F;
            value.Instant = 0.0F;
        }
        // A slot that is not due keeps the values of its last reading.
        if (!due(cycle, services, slot)) {
            continue;
        }
        int reading = 0;
        if (cycle.demo) {
            reading =
                kMidScale + RoundHalfEven(services.uniform() * kDemoAnalogSpan - kDemoAnalogShift);
        } else {
            const Das8Result result = Das8Register(bus, card, slot, das8_op::kConvert);
            if (result.error != das8_error::kNone &&
                services.report(drivText(message::kDataError), result.error)) {
                return false;
            }
            // When the operator passes the error message without Esc, the slot goes on with
            // reading 0, which Das8Volts turns into -5 V.
            reading = result.error == das8_error::kNone ? result.reading : 0;
        }
        services.process(slot, Das8Volts(reading), false, value);
    }
    return true;
}

bool readDigitalSlots(PortBus& bus, const Das8Cycle& cycle, Das8Settings& card, Das8Values& values,
                      const Das8Services& services) {
    if (cycle.state.CycleCount == 1) {
        for (int bit = 1; bit <= das8_slot::kDigitalBits; ++bit) {
            values.at(das8_slot::DigitalSlot(bit)).Full = 0.0F;
            values.at(das8_slot::DigitalSlot(bit)).Instant = 0.0F;
        }
    }
    int status = 0;
    if (cycle.demo) {
        status = RoundHalfEven(services.uniform() * kDemoStatusSpan);
    } else {
        const Das8Result result = Das8Register(bus, card, 0, das8_op::kReadInputs);
        if (result.error != das8_error::kNone &&
            services.report(drivText(message::kInputError), result.error)) {
            return false;
        }
        // After an error answered without Esc the status is 0, so all three inputs count as low
        // before any inversion.
        status = result.status;
    }
    constexpr int kInputMasks[] = {0x10, 0x20, 0x40};
    // Gives 13 - 9 + 1 = 5: the inputs occupy bits 5..7 of DigitalState, behind the four outputs.
    const int firstInputBit = das8_slot::kFirstInput - das8_slot::kFirstOutput + 1;
    for (int input = 0; input < 3; ++input) {
        int state = (status & kInputMasks[input]) != 0 ? 1 : 0;
        if (card.InvertInputs) {
            state = 1 - state;
        }
        card.DigitalState.at(firstInputBit + input) = state;
    }
    // Covers the outputs too, from their remembered states, as the control port cannot be read
    // back. No interval applies here: all seven bits are processed in each digital pass.
    for (int bit = 1; bit <= das8_slot::kDigitalBits; ++bit) {
        const int slot = das8_slot::DigitalSlot(bit);
        services.process(slot, static_cast<float>(card.DigitalState.at(bit)), false,
                         values.at(slot));
    }
    return true;
}

// The counter is the 1-based number shown to the operator, not the chip's 0 or 1.
std::string counterErrorText(int counter, int cardNumber) {
    return drivText(message::kCounterNumber) + StrInt(counter) + drivText(message::kInCard) +
           StrInt(cardNumber) + drivText(message::kReadError);
}

// The first cycle's counter set-up. In demo mode no port is touched.
bool startCounters(PortBus& bus, const Das8Cycle& cycle, Das8Settings& card, Das8Values& values,
                   const Das8Services& services) {
    if (!cycle.demo) {
        if (!InitialiseDas8Counters(bus, card, services)) {
            return false;
        }
        for (int counter = 1; counter <= das8_slot::kCounters; ++counter) {
            Das8Counter& state = card.Counters.at(counter);
            // Must follow the loading above. readCounterSlot takes a later reading equal to this
            // one to mean that nothing has been counted yet.
            state.AtInitialisation =
                Das8Register(bus, card, counter - 1, das8_op::kReadCounter).reading;
            // With 0 as the previous count, Das8Events measures the first differing reading from
            // 65535: for 65530 it gives 0 - 65530 + 65535 = 5 events.
            state.Previous = 0;
        }
    }
    ResetDas8CounterValues(values);
    return true;
}

// Turns the counter's fall since its last reading into events and hands them on as a delta input,
// unlike the analog and digital slots.
bool readCounterSlot(PortBus& bus, const Das8Cycle& cycle, int cardNumber, int counter,
                     Das8Settings& card, Das8Values& values, const Das8Services& services) {
    const int slot = das8_slot::CounterSlot(counter);
    PointValues& value = values.at(slot);
    std::int32_t events = 0;
    if (cycle.demo) {
        events = RoundHalfEven(services.uniform() * kDemoEventSpan);
    } else {
        const Das8Result result = Das8Register(bus, card, counter - 1, das8_op::kReadCounter);
        Das8Counter& state = card.Counters.at(counter);
        if (result.error != das8_error::kNone) {
            // Passing the message without Esc leaves events at 0 and Previous untouched, so the
            // next good reading also covers the events of this gap.
            if (services.report(counterErrorText(counter, cardNumber), result.error)) {
                return false;
            }
        } else if (result.reading == state.AtInitialisation) {
            // The sentinel tells Das8Events to count from the full span next time, and the slot's
            // values start afresh.
            state.Previous = Das8Counter::kNoPreviousCount;
            value = PointValues{};
        } else {
            events = Das8Events(state.Previous, result.reading);
            state.Previous = result.reading;
        }
    }
    // Checked before this pass's events are processed. Full is cleared ahead of the Esc test, so
    // either answer leaves the total restarted.
    if (value.Full > kCounterLimit) {
        const bool escaped =
            services.report(card.Names.at(slot) + drivText(message::kOutOfRange), 201);
        value.Full = 0.0F;
        if (escaped) {
            return false;
        }
    }
    services.process(slot, static_cast<float>(events), true, value);
    return true;
}

bool readCounters(PortBus& bus, const Das8Cycle& cycle, int cardNumber, Das8Settings& card,
                  Das8Values& values, const Das8Services& services) {
    // Set-up has to precede the loop, because in cycle 0 both counters are due and are read in
    // this same pass.
    if (cycle.state.CycleCount == 0 && !startCounters(bus, cycle, card, values, services)) {
        return false;
    }
    for (int counter = 1; counter <= das8_slot::kCounters; ++counter) {
        if (due(cycle, services, das8_slot::CounterSlot(counter)) &&
            !readCounterSlot(bus, cycle, cardNumber, counter, card, values, services)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The argument's meaning depends on the operation; reading the inputs and initialising the
// counters ignore it. The card is not const because writing the outputs stores the nibble in it.
Das8Result Das8Register(PortBus& bus, Das8Settings& card, int argument, int operation) {
    if (!validBase(card.BaseAddress)) {
        return refused();
    }
    CardPorts ports(bus, card.BaseAddress);
    switch (operation) {
        case das8_op::kConvert:
            return convert(ports, card, argument);
        case das8_op::kReadInputs:
            return readInputs(ports);
        case das8_op::kWriteOutputs:
            return writeOutputs(ports, card, argument);
        case das8_op::kReadCounter:
            return readCounter(ports, argument);
        case das8_op::kInitialiseCounters:
            return initialiseCounters(ports);
        default:
            return refused();
    }
}

// Reading 3072 gives 3072 / 409.6 - 5 = 2.5 V.
float Das8Volts(int reading) {
    return static_cast<float>(reading / kVoltsPerStep - kZeroVolts);
}

// The counters run downwards, so events are previous minus count: 100 then 60 gives 40. After the
// sentinel, a count of 65530 gives 65536 - 65530 = 6.
std::int32_t Das8Events(std::int32_t previous, std::int32_t count) {
    if (previous == Das8Counter::kNoPreviousCount) {
        return kCountSpan - count;
    }
    const std::int32_t events = previous - count;
    // A count that passed 0 is taken as having wrapped over 65535 steps.
    return events < 0 ? events + kCountSpan - 1 : events;
}

bool ReadDas8Card(PortBus& bus, const Das8Cycle& cycle, int cardNumber, Das8Settings& card,
                  Das8Values& values, const Das8Services& services) {
    if (!readAnalogSlots(bus, cycle, card, values, services)) {
        return false;
    }
    if (card.DigitalEnabled && cycle.digitalWanted &&
        !readDigitalSlots(bus, cycle, card, values, services)) {
        return false;
    }
    if (card.CountersEnabled && !readCounters(bus, cycle, cardNumber, card, values, services)) {
        return false;
    }
    // Done last, so that Carry is still in place while this pass processes its slots. A pass ended
    // by Esc returns earlier and leaves it uncleared.
    if (cycle.state.AfterWrite) {
        for (int slot = 1; slot <= das8_slot::kCount; ++slot) {
            values.at(slot).Carry = 0.0F;
        }
    }
    return true;
}

// True does not prove that the counters were loaded: a failure whose message was passed without
// Esc also gives true.
bool InitialiseDas8Counters(PortBus& bus, Das8Settings& card, const Das8Services& services) {
    const Das8Result result = Das8Register(bus, card, 0, das8_op::kInitialiseCounters);
    return result.error == das8_error::kNone ||
           !services.report(drivText(message::kCounterLoadError), result.error);
}

// Touches only Full; the other values of the counter slots stay.
void ResetDas8CounterValues(Das8Values& values) {
    for (int counter = 1; counter <= das8_slot::kCounters; ++counter) {
        values.at(das8_slot::CounterSlot(counter)).Full = 0.0F;
    }
}

bool SetDas8OutputsSafe(PortBus& bus, Das8Settings& card, const Das8Services& services) {
    const Das8Result result = Das8Register(bus, card, 0, das8_op::kWriteOutputs);
    if (result.error != das8_error::kNone &&
        services.report(drivText(message::kOutputError), result.error)) {
        return false;
    }
    // Runs over bits 1..4 (12 - 9 + 1); bits 5..7 hold the inputs and are left alone.
    for (int bit = 1; bit <= das8_slot::kLastOutput - das8_slot::kFirstOutput + 1; ++bit) {
        card.DigitalState.at(bit) = 0;
    }
    return true;
}

}  // namespace vtx
