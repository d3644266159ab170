/*
 * Runs the CTM-05 driver against a simulated counter chip on a simulated bus, with a virtual clock
 * in place of real time. A test puts a card on the bus, marks the counters in use, sets up and
 * arms them through the driver, moves the clock on and compares the increments that a read pass
 * reports. Other tests write the chip's two ports directly and look at its registers. The counters
 * run downwards through 16 bits, so n events after arming at 0 the count is 65536 - n. The bus,
 * clock, card settings and values belong to the fixture and carry over from step to step within a
 * test.
 */
#include "sim/ctm05_card.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "acquisition/drivers/ctm05.h"

namespace vtx {
namespace {

using std::chrono::seconds;

constexpr int kBase = 0x340;

// The driver against the simulated chip: what a real card would give.
class SimCtm05Test : public ::testing::Test {
  protected:
    SimCtm05Test() { card.BaseAddress = kBase; }

    void use(std::initializer_list<int> counters) {
        // Counters are numbered from 1, while the simulator's rate and fault arrays start at 0.
        // The counters must be chosen before start(), which arms those in use.
        for (const int counter : counters) {
            card.Counters.at(counter) = {true, 1, 0, 0};
        }
    }

    Ctm05Services services() {
        return {
            [this](int slot, float reading, bool, PointValues&) {
                // The driver hands over each increment here; keeping them in order lets a test
                // compare a whole pass at once. The remaining services are fixed answers.
                increments.push_back({slot, reading});
            },
            [](int) { return 1; },
            [] { return 0.0; },
            [](std::string_view, int) { return false; },
        };
    }

    void start() {
        // An ASSERT that fails in a helper leaves only the helper, so the test goes on and its
        // later checks fail too.
        ASSERT_TRUE(SetUpCtm05Card(bus, false, card, services()));
        ASSERT_TRUE(RearmCtm05Card(bus, false, true, card, values, services()));
    }

    std::vector<std::pair<int, float>> pass(int n) {
        // Clearing first makes the result this pass alone. The driver's own memory between passes
        // is in values, which must stay, or the next increment would have no earlier count to
        // start from.
        increments.clear();
        AcquisitionState state;
        state.CycleCount = n;
        ReadCtm05Card(bus, Ctm05Cycle{state, false}, card, values, services());
        return increments;
    }

    void out(int offset, std::uint8_t value) {
        bus.out8(static_cast<std::uint16_t>(kBase + offset), value);
    }
    std::uint8_t in(int offset) { return bus.in8(static_cast<std::uint16_t>(kBase + offset)); }

    // The card in a test's body is destroyed before these members, so the bus and clock outlive
    // it.
    SimBus bus;
    VirtualClock clock;
    Ctm05Settings card;
    Ctm05Values values;
    std::vector<std::pair<int, float>> increments;
};

using Increments = std::vector<std::pair<int, float>>;

TEST_F(SimCtm05Test, UsedCountersCountTheirEventsFromArming) {
    SimCtm05Settings settings;
    settings.eventRates = {2.0, 3.0, 0.0, 0.5, 1.0};
    SimCtm05 sim(bus, clock, kBase, settings);
    ASSERT_TRUE(sim.installed());
    clock.advance(seconds(100));  // events before arming are not counted
    use({1, 4});
    start();
    EXPECT_EQ(sim.masterMode(), 0xC100);
    EXPECT_EQ(sim.mode(1), 0x0124);  // source 1, low byte 0x24
    EXPECT_TRUE(sim.armed(4));
    EXPECT_FALSE(sim.armed(2));
    clock.advance(seconds(10));
    EXPECT_EQ(pass(1), (Increments{{1, 20.0F}, {4, 5.0F}}));
    clock.advance(seconds(3));
    EXPECT_EQ(pass(2), (Increments{{1, 6.0F}, {4, 1.0F}}));
    clock.advance(seconds(1));
    // Counter 4 gets 0.5 events a second: 5 after 10 s, 6.5 after 13 s and 7 after 14 s. The
    // passes see whole events only, hence 5, 1 and 1.
    EXPECT_EQ(pass(3), (Increments{{1, 2.0F}, {4, 1.0F}}));  // the half events add up
}

TEST_F(SimCtm05Test, ACounterPastItsFullSpanStillGivesItsIncrement) {
    SimCtm05Settings settings;
    settings.eventRates = {1000.0, 0.0, 0.0, 0.0, 0.0};
    SimCtm05 sim(bus, clock, kBase, settings);
    use({1});
    start();
    clock.advance(seconds(60));
    // 60000 events down from 0 leave the count at 65536 - 60000 = 5536.
    EXPECT_EQ(pass(1), (Increments{{1, 60000.0F}}));
    clock.advance(seconds(10));  // 70000 since arming: the count passed 0 again
    // The count now stands at 131072 - 70000 = 61072. Taken modulo 65536, 5536 - 61072 is 10000,
    // which is right as long as fewer than 65536 events fall between two passes.
    EXPECT_EQ(pass(2), (Increments{{1, 10000.0F}}));
}

TEST_F(SimCtm05Test, RearmingStartsAgainFromZeroAndDisarmingStops) {
    SimCtm05Settings settings;
    settings.eventRates = {4.0, 0.0, 0.0, 0.0, 0.0};
    SimCtm05 sim(bus, clock, kBase, settings);
    use({1});
    start();
    clock.advance(seconds(5));
    // The simulated count catches up with the clock on a port access, so the port is read before
    // count() is looked at.
    in(1);
    EXPECT_EQ(sim.count(1), 65536 - 20);
    RearmCtm05Card(bus, false, true, card, values, services());
    EXPECT_EQ(sim.count(1), 0);
    clock.advance(seconds(1));
    EXPECT_EQ(pass(2), (Increments{{1, 4.0F}}));
    // The third argument says whether to arm again; false leaves the counters stopped.
    RearmCtm05Card(bus, false, false, card, values, services());
    clock.advance(seconds(5));
    in(1);
    EXPECT_FALSE(sim.armed(1));
    EXPECT_EQ(sim.count(1), 65536 - 4);  // a disarmed counter keeps its count
}

TEST_F(SimCtm05Test, HoldChangesOnlyOnTheSaveCommand) {
    SimCtm05Settings settings;
    settings.eventRates = {1.0, 0.0, 0.0, 0.0, 0.0};
    SimCtm05 sim(bus, clock, kBase, settings);
    use({1});
    start();
    clock.advance(seconds(3));
    EXPECT_EQ(Ctm05Register(bus, card, ctm05_op::kReadHold, {1}).reading, 0);
    // The mask 0x01 selects counter 1. Its count after 3 s, 65533, is copied to the hold register;
    // the 3 s that follow must not show there.
    Ctm05Register(bus, card, ctm05_op::kCommandMask, {0, ctm05_kind::kSave, 0x01});
    clock.advance(seconds(3));
    EXPECT_EQ(Ctm05Register(bus, card, ctm05_op::kReadHold, {1}).reading, 65533);
}

TEST_F(SimCtm05Test, TheDataPointerStepsThroughTheRegistersUntilIncrementIsOff) {
    SimCtm05 sim(bus, clock, kBase, {});
    out(1, 0x01);  // counter 1's mode; after reset the pointer increments
    const std::uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    for (const std::uint8_t byte : bytes) {
        out(0, byte);
    }
    // Bytes go in low half first, and the pointer moves from mode to load to hold and on to the
    // next counter's mode.
    EXPECT_EQ(sim.mode(1), 0x2211);
    EXPECT_EQ(sim.load(1), 0x4433);
    EXPECT_EQ(sim.hold(1), 0x6655);
    EXPECT_EQ(sim.mode(2), 0x8877);
    out(1, 0x0D);  // counter 5's load, hold, then counter 1's mode
    for (const std::uint8_t byte : {0x01, 0x02, 0x03, 0x04, 0x05, 0x06}) {
        out(0, byte);
    }
    EXPECT_EQ(sim.load(5), 0x0201);
    EXPECT_EQ(sim.hold(5), 0x0403);
    EXPECT_EQ(sim.mode(1), 0x0605);

    // Without the increment the pointer stays on counter 1's load register, only switching between
    // its two bytes. CC and DD therefore overwrite AA and BB, and the hold register keeps 0x6655
    // from before.
    Ctm05Register(bus, card, ctm05_op::kMasterMode, {});  // increment off
    out(1, 0x09);
    for (const std::uint8_t byte : {0xAA, 0xBB, 0xCC, 0xDD}) {
        out(0, byte);
    }
    EXPECT_EQ(sim.load(1), 0xDDCC);
    EXPECT_EQ(sim.hold(1), 0x6655);
    // Writing the pointer again makes the next access start with the low byte.
    out(1, 0x09);
    EXPECT_EQ(in(0), 0xCC);
    EXPECT_EQ(in(0), 0xDD);
    EXPECT_EQ(in(0), 0xCC);
}

TEST_F(SimCtm05Test, MasterResetDisarmsAndRestoresTheModes) {
    SimCtm05 sim(bus, clock, kBase, {});
    use({2, 3});
    start();
    EXPECT_TRUE(sim.armed(2));
    out(1, 0xFF);
    for (int counter = 1; counter <= 5; ++counter) {
        EXPECT_FALSE(sim.armed(counter)) << "counter " << counter;
        EXPECT_EQ(sim.mode(counter), 0x0B00) << "counter " << counter;
    }
    EXPECT_EQ(sim.masterMode(), 0);
}

TEST_F(SimCtm05Test, ARepetitiveCountReloadsFromTheLoadRegister) {
    SimCtm05Settings settings;
    settings.eventRates = {1.0, 0.0, 0.0, 0.0, 0.0};
    SimCtm05 sim(bus, clock, kBase, settings);
    Ctm05Register(bus, card, ctm05_op::kWriteLoad, {1, 0, 0, 3});
    Ctm05Register(bus, card, ctm05_op::kCommandMask, {0, ctm05_kind::kLoadAndArm, 0x01});
    std::vector<int> counts;
    for (int second = 0; second < 7; ++second) {
        // The count is taken before the clock moves, so the first entry is the value just loaded.
        // The third event brings in 3 again at once, and 0 never appears.
        counts.push_back(sim.count(1));
        clock.advance(seconds(1));
        in(1);  // any access brings the count up to date
    }
    EXPECT_EQ(counts, (std::vector<int>{3, 2, 1, 3, 2, 1, 3}));
}

TEST_F(SimCtm05Test, Faults) {
    SimCtm05Settings stuck;
    stuck.eventRates.fill(5.0);
    // Index 1 is counter 2, which is armed and fed like counter 1 but must report no events.
    stuck.stuck[1] = true;
    {
        // The inner block removes this card from the bus before the next one is tried at the same
        // address. The last check would fail if it stayed mapped.
        SimCtm05 sim(bus, clock, kBase, stuck);
        use({1, 2});
        start();
        clock.advance(seconds(2));
        EXPECT_EQ(pass(2), (Increments{{1, 10.0F}, {2, 0.0F}}));
    }
    SimCtm05Settings absent;
    absent.absent = true;
    SimCtm05 sim(bus, clock, kBase, absent);
    EXPECT_FALSE(sim.installed());
    EXPECT_FALSE(bus.mapped(kBase));
}

TEST_F(SimCtm05Test, TwoCardsCannotShareAnAddress) {
    SimCtm05 first(bus, clock, kBase, {});
    // One port higher still overlaps, because a card takes both its data port and its command
    // port.
    SimCtm05 second(bus, clock, kBase + 1, {});
    EXPECT_TRUE(first.installed());
    EXPECT_FALSE(second.installed());
}

}  // namespace
}  // namespace vtx
