/*
 * Runs the DAS-8 driver against a simulated analogue card on a simulated bus, with a virtual clock
 * that moves the signals and event counts on. A test fills in the card's signals, inputs, event
 * rates or faults, puts the card on the bus and calls the driver's register function, or writes
 * the ports itself where the counter chip's own behaviour matters. Readings are 12-bit steps over
 * -5 V to +5 V: volts v give 2048 + v * 409.6, rounded and clipped. Driver and card meet only
 * through the bus, so both must use the same base address.
 */
#include "sim/das8_card.h"

#include <gtest/gtest.h>

#include <chrono>

#include "acquisition/drivers/das8.h"

namespace vtx {
namespace {

using std::chrono::seconds;

constexpr int kBase = 0x300;

// The driver against the simulated card: what a real card would give.
class SimDas8Test : public ::testing::Test {
  protected:
    SimDas8Test() { card.BaseAddress = kBase; }

    // Channels are numbered from 1 here, while the card's signals and muxChannel() start at 0:
    // channel 4 reads signals[3] and leaves the multiplexer at 3.
    Das8Result convert(int channel) { return Das8Register(bus, card, channel, das8_op::kConvert); }

    SimBus bus;
    VirtualClock clock;
    Das8Settings card;
};

TEST_F(SimDas8Test, ConversionsFollowTheChannelSignals) {
    SimDas8Settings settings;
    settings.signals[0] = {SimSignal::Shape::Constant, 0.0, 0.0, 0.0};
    settings.signals[1] = {SimSignal::Shape::Constant, -7.0, 0.0, 0.0};
    settings.signals[2] = {SimSignal::Shape::Constant, 2.5, 0.0, 0.0};
    // Centre 1 V, amplitude 2 V and a period of 40 s. It starts at 1 V, or 2457.6 steps, and after
    // 10 s peaks at 3 V, or 3276.8 steps.
    settings.signals[3] = {SimSignal::Shape::Sine, 1.0, 2.0, 40.0};
    SimDas8 sim(bus, clock, kBase, settings);
    ASSERT_TRUE(sim.installed());
    EXPECT_EQ(convert(1).reading, 2048);
    EXPECT_EQ(convert(2).reading, 0);  // clipped at -5 V
    EXPECT_EQ(convert(3).reading, 3072);
    EXPECT_EQ(convert(4).reading, 2458);  // 1 V at the start of the sine
    clock.advance(seconds(10));           // a quarter period: 3 V
    EXPECT_EQ(convert(4).reading, 3277);
    EXPECT_EQ(sim.muxChannel(), 3);
}

TEST_F(SimDas8Test, OutputsAndInputs) {
    SimDas8Settings settings;
    settings.inputs = 0b101;
    SimDas8 sim(bus, clock, kBase, settings);
    Das8Register(bus, card, 0b0110, das8_op::kWriteOutputs);
    // The conversion comes after the write on purpose: selecting a channel must leave the outputs
    // as they were set.
    convert(5);
    EXPECT_EQ(sim.outputs(), 0b0110);
    EXPECT_EQ(sim.muxChannel(), 4);
    // The three inputs appear in bits 4 to 6 of the status, so 0b101 reads as 0x50.
    EXPECT_EQ(Das8Register(bus, card, 0, das8_op::kReadInputs).status, 0x50);
}

TEST_F(SimDas8Test, Faults) {
    struct Case {
        const char* name;
        SimDas8Settings settings;
        int error;
        int reading;
    };
    SimDas8Settings busy;
    busy.busyNeverClears = true;
    SimDas8Settings slow;
    slow.busyReads = kDas8BusyReads - 1;  // the last allowed read finds it clear
    SimDas8Settings tooSlow;
    // One busy read more than in the case above uses up the driver's allowance, so the two cases
    // pin the limit from both sides.
    tooSlow.busyReads = kDas8BusyReads;
    SimDas8Settings stuck;
    stuck.stuckHigh = 0x001;
    // At 0 V the reading is 0x800. Its top bit is held low and its lowest held high, which leaves
    // 0x001.
    stuck.stuckLow = 0x800;
    SimDas8Settings absent;
    // With no card on the bus the driver gives the same error as for a conversion that never ends.
    absent.absent = true;
    const Case cases[] = {
        {"busy", busy, das8_error::kBusy, 0},        {"slow", slow, das8_error::kNone, 2048},
        {"too slow", tooSlow, das8_error::kBusy, 0}, {"stuck", stuck, das8_error::kNone, 0x001},
        {"absent", absent, das8_error::kBusy, 0},
    };
    for (const Case& c : cases) {
        // Each card leaves the bus at the end of its round, which frees the address for the next.
        SimDas8 sim(bus, clock, kBase, c.settings);
        const Das8Result result = convert(1);
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(result.reading, c.reading) << c.name;
    }
}

TEST_F(SimDas8Test, TwoCardsCannotShareAnAddress) {
    SimDas8 first(bus, clock, kBase, {});
    // The counter ports from base + 4 up belong to the first card, so this range overlaps it.
    SimDas8 second(bus, clock, kBase + 4, {});
    EXPECT_TRUE(first.installed());
    EXPECT_FALSE(second.installed());
}

TEST_F(SimDas8Test, CountersCountEventsInModeZero) {
    SimDas8Settings settings;
    settings.eventRates = {2.0, 0.5};
    SimDas8 sim(bus, clock, kBase, settings);
    clock.advance(seconds(100));  // events before the set-up are not counted
    Das8Register(bus, card, 0, das8_op::kInitialiseCounters);
    const int before = Das8Register(bus, card, 0, das8_op::kReadCounter).reading;
    // Reading a counter must not change it, and with the clock at rest both readings agree.
    EXPECT_EQ(Das8Register(bus, card, 0, das8_op::kReadCounter).reading, before);
    clock.advance(seconds(10));
    const int counter0 = Das8Register(bus, card, 0, das8_op::kReadCounter).reading;
    const int counter1 = Das8Register(bus, card, 1, das8_op::kReadCounter).reading;
    EXPECT_EQ(Das8Events(Das8Counter::kNoPreviousCount, counter0), 20);
    EXPECT_EQ(Das8Events(Das8Counter::kNoPreviousCount, counter1), 5);
    clock.advance(seconds(3));
    // Given the earlier count, the driver reports the events since then alone: 3 s at 2 a second
    // make 6.
    EXPECT_EQ(Das8Events(counter0, Das8Register(bus, card, 0, das8_op::kReadCounter).reading), 6);
}

TEST_F(SimDas8Test, CounterPassesZeroToTheTop) {
    SimDas8Settings settings;
    settings.eventRates = {1.0, 0.0};
    SimDas8 sim(bus, clock, kBase, settings);
    // Counter 0, low then high byte, mode 0. The two writes that follow give the count 3.
    bus.out8(kBase + 7, 0x30);
    bus.out8(kBase + 4, 3);
    bus.out8(kBase + 4, 0);
    // The first of the six events only loads the count; the other five take it from 3 down through
    // zero to 65534.
    clock.advance(seconds(6));  // load 3, then 2, 1, 0, 65535, 65534
    EXPECT_EQ(Das8Register(bus, card, 0, das8_op::kReadCounter).reading, 65534);
}

TEST_F(SimDas8Test, ASineTooFastToFollowStillGivesAReading) {
    SimDas8Settings settings;
    // With no amplitude the period cannot matter, so the reading is exactly that of 2.5 V. The
    // second signal is only required to stay within its swing of 1 V either way.
    settings.signals[0] = {SimSignal::Shape::Sine, 2.5, 0.0, 1e-300};
    settings.signals[1] = {SimSignal::Shape::Sine, 2.5, 1.0, 1e-300};
    SimDas8 sim(bus, clock, kBase, settings);
    EXPECT_EQ(convert(1).reading, 3072);
    const int swinging = convert(2).reading;
    EXPECT_GE(swinging, 2662);  // 1.5 V
    EXPECT_LE(swinging, 3482);  // 3.5 V
}

// Nothing clocks counter 2, so the count written to it never loads: it reads
// what its counting element held.
TEST_F(SimDas8Test, Counter2TakesEveryControlWordAndTheOthersCountOn) {
    SimDas8Settings settings;
    settings.eventRates = {1.0, 1.0};
    SimDas8 sim(bus, clock, kBase, settings);
    Das8Register(bus, card, 0, das8_op::kInitialiseCounters);
    // These 64 values have counter 2 in their top two bits and run through all settings of the
    // other six. None may upset the chip or the other counters.
    for (int word = 0x80; word <= 0xBF; ++word) {
        bus.out8(kBase + 7, static_cast<std::uint8_t>(word));
    }
    // The loop ends with some other format in force, so the byte order is set again before the
    // count is written and read.
    bus.out8(kBase + 7, 0xB0);  // counter 2, low then high byte, mode 0
    bus.out8(kBase + 6, 0x34);
    bus.out8(kBase + 6, 0x12);
    clock.advance(seconds(5));
    bus.out8(kBase + 7, 0x80);  // latch counter 2
    EXPECT_EQ(bus.in8(kBase + 6), 0);
    EXPECT_EQ(bus.in8(kBase + 6), 0);
    const int counter0 = Das8Register(bus, card, 0, das8_op::kReadCounter).reading;
    EXPECT_EQ(Das8Events(Das8Counter::kNoPreviousCount, counter0), 5) << "counter 0 counts on";
}

}  // namespace
}  // namespace vtx
