/*
 * Runs the CTM-05 driver against a simulated port bus and checks the port traffic, the readings it
 * hands on and the messages it reports. The fixture plays the chip and records the services, so a
 * test sets the counters in use and the hold values, runs a cycle with pass() and compares the log
 * or the recorded lists. The register operations and the event arithmetic are tested first, then
 * reading, re-arming and set-up, which are built from them. The last test uses the real reporter
 * to see that Esc changes the system settings.
 */
#include "acquisition/drivers/ctm05.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "acquisition/driver_recorder.h"
#include "acquisition/driver_services.h"
#include "app/program_fixture.h"
#include "platform/sim_bus.h"
#include "support/keys.h"

namespace vtx {
namespace {

constexpr std::uint16_t kBase = 0x340;

using Access = SimBus::Access;

// The first field of an Access is true for a write, so command and data describe writes and
// readData a read.
Access command(std::uint8_t value) {
    return {true, static_cast<std::uint16_t>(kBase + ctm05_port::kCommand), value};
}
Access data(std::uint8_t value) {
    return {true, static_cast<std::uint16_t>(kBase + ctm05_port::kData), value};
}
Access readData(std::uint8_t value) {
    return {false, static_cast<std::uint16_t>(kBase + ctm05_port::kData), value};
}

// Cycles 0 and 1 both count as first cycles; a test that wants a running count uses 2 or more.
AcquisitionState cycleNumber(int n) {
    AcquisitionState state;
    state.CycleCount = n;
    state.FirstCycle = n <= 1;
    return state;
}

// The expected traffic for zeroing the load registers: command 0x08 plus the counter number points
// at the register, then the low and the high byte follow. Counter 1 uses 0x09 and counter 5 uses
// 0x0D.
std::vector<Access> loadZeroIntoAll() {
    std::vector<Access> accesses;
    for (int counter = 1; counter <= Ctm05Settings::kCounters; ++counter) {
        accesses.push_back(command(static_cast<std::uint8_t>(0x08 + counter)));
        accesses.push_back(data(0x00));
        accesses.push_back(data(0x00));
    }
    return accesses;
}

// A chip whose hold registers answer from `holds` (counter n at n) through
// the data pointer the last command loaded; every access is logged.
class Ctm05Test : public ::testing::Test, protected testing::DriverRecorder<5> {
  protected:
    Ctm05Test() {
        card.BaseAddress = kBase;
        bus.setLogging(true);
        // The mapping is held in a member declared after the bus, so it is destroyed before the
        // bus it belongs to.
        mapping = bus.map(
            kBase, ctm05_port::kSpan,
            [this](std::uint16_t) -> std::uint8_t {
                // A pointer of 0x10 plus n selects the hold register of counter n, so 0x12 selects
                // counter 2. With other pointers the read gives 0.
                const int counter = pointer - 0x10;
                const int hold = counter >= 1 && counter <= 5 ? holds.at(counter) : 0;
                // The low byte comes first, then the high byte: a hold of 0x1234 is read as 0x34,
                // 0x12.
                const auto byte = static_cast<std::uint8_t>(highNext ? hold >> 8 : hold & 0xFF);
                highNext = !highNext;
                return byte;
            },
            [this](std::uint16_t port, std::uint8_t value) {
                if (port == kBase + ctm05_port::kCommand) {
                    pointer = value;
                    // A new command restarts the byte order, so a register read begins with the
                    // low byte even after an odd number of reads.
                    highNext = false;
                }
            });
    }

    void use(std::initializer_list<int> counters) {
        for (const int counter : counters) {
            card.Counters.at(counter).Used = true;
        }
    }

    Ctm05Services services() { return recordingServices<Ctm05Services>(); }

    // Runs one cycle and returns false when the operator ended it with Esc. The values, last
    // counts and records stay in the fixture, so successive calls behave like successive cycles.
    bool pass(int n, bool demo = false) {
        const AcquisitionState state = cycleNumber(n);
        return ReadCtm05Card(bus, Ctm05Cycle{state, demo}, card, values, services());
    }

    std::vector<float> readings() const {
        std::vector<float> result;
        for (const Processed& p : processed) {
            result.push_back(p.reading);
        }
        return result;
    }

    SimBus bus;
    SimBus::Mapping mapping;
    int pointer = 0;
    bool highNext = false;
    Numbered<int, 5> holds{0};
    Ctm05Settings card;
    Ctm05Values values;
};

// Counter 5 is the leftmost digit and counter 1 the rightmost. Counters 1 and 4 therefore give
// 01001, which is 8 + 1 = 0x09.
TEST_F(Ctm05Test, MaskTextAndItsBits) {
    const struct {
        std::vector<int> used;
        const char* text;
        int bits;
    } cases[] = {
        {{1, 4}, "01001", 0x09}, {{}, "00000", 0x00},  {{1, 2, 3, 4, 5}, "11111", 0x1F},
        {{5}, "10000", 0x10},    {{2}, "00010", 0x02},
    };
    for (const auto& c : cases) {
        Ctm05Settings settings;
        for (const int counter : c.used) {
            settings.Counters.at(counter).Used = true;
        }
        EXPECT_EQ(Ctm05MaskText(settings), c.text) << c.text;
        EXPECT_EQ(Ctm05MaskBits(Ctm05MaskText(settings)), c.bits) << c.text;
    }
}

// The low five bits of a mask command are the counters and the high bits the kind: 0xA0 with 0x09
// gives 0xA9 for save, and 0x60 with 0x09 gives 0x69 for load and arm.
TEST_F(Ctm05Test, CountersOneAndFourAreSavedWithA9AndArmedWith69) {
    use({1, 4});
    pass(2);
    ASSERT_FALSE(bus.log().empty());
    EXPECT_EQ(bus.log().front(), command(0xA9));
    bus.clearLog();
    RearmCtm05Card(bus, false, true, card, values, services());
    ASSERT_FALSE(bus.log().empty());
    EXPECT_EQ(bus.log().back(), command(0x69));
}

// Gating sits in the top three bits, the edge in bit 4 and the source in the low four bits. Gating
// 2, edge 1 and source 11 give 0x40 + 0x10 + 0x0B = 0x5B.
TEST(Ctm05Mode, HighByteIsGatingEdgeSource) {
    const struct {
        int gating;
        int edge;
        int source;
        std::uint8_t byte;
    } cases[] = {
        {2, 1, 11, 0x5B}, {0, 0, 0, 0x00}, {7, 1, 15, 0xFF}, {0, 1, 0, 0x10}, {1, 0, 3, 0x23},
    };
    for (const auto& c : cases) {
        // The counter takes its source before its gating, unlike the order of the case table.
        const Ctm05Counter counter{true, c.source, c.gating, c.edge};
        EXPECT_EQ(Ctm05ModeHighByte(counter), c.byte)
            << "gating " << c.gating << " edge " << c.edge << " source " << c.source;
    }
}

TEST_F(Ctm05Test, PortTrafficOfEachOperation) {
    // These codes give the high mode byte 0x5B, which must follow the low byte 0x24 in the counter
    // mode case.
    card.Counters.at(3) = {true, 11, 2, 1};
    holds.at(2) = 0x1234;
    // The arguments are counter, kind, mask and value in that order; an operation ignores those it
    // has no use for. In the load case 0xBEEF goes out low byte first, as 0xEF, 0xBE.
    const struct {
        int operation;
        Ctm05Arguments arguments;
        std::vector<Access> traffic;
        int reading;
    } cases[] = {
        {ctm05_op::kMasterMode, {}, {command(0x17), data(0x00), data(0xC1)}, 0},
        {ctm05_op::kCounterMode, {3}, {command(0x03), data(0x24), data(0x5B)}, 0},
        {ctm05_op::kCommandMask, {0, ctm05_kind::kDisarm, 0x1F}, {command(0xDF)}, 0},
        {ctm05_op::kCommandMask, {0, ctm05_kind::kSave, 0x09}, {command(0xA9)}, 0},
        {ctm05_op::kCommandMask, {0, ctm05_kind::kLoadAndArm, 0x09}, {command(0x69)}, 0},
        {ctm05_op::kWriteLoad, {5, 0, 0, 0xBEEF}, {command(0x0D), data(0xEF), data(0xBE)}, 0},
        {ctm05_op::kReadHold, {2}, {command(0x12), readData(0x34), readData(0x12)}, 0x1234},
    };
    for (const auto& c : cases) {
        // The whole log is compared, so the accesses of the previous case have to go first.
        bus.clearLog();
        const Ctm05Result result = Ctm05Register(bus, card, c.operation, c.arguments);
        EXPECT_EQ(result.error, ctm05_error::kNone) << "operation " << c.operation;
        EXPECT_EQ(result.reading, c.reading) << "operation " << c.operation;
        EXPECT_EQ(bus.log(), c.traffic) << "operation " << c.operation;
    }
}

TEST_F(Ctm05Test, RefusedArgumentsTouchNoPort) {
    // The three codes lie one past their range. In the mode byte a source of 16 would set the edge
    // bit, an edge of 2 would set a gating bit and a gating of 8 would not fit at all.
    card.Counters.at(2) = {true, 16, 0, 0};
    card.Counters.at(3) = {true, 0, 8, 0};
    card.Counters.at(4) = {true, 0, 0, 2};
    // Masks stop at 0x1F for five counters and load values at 0xFFFF. An unknown operation is
    // kRefused, whereas a bad argument to a known operation is kBadArgument.
    const struct {
        int operation;
        Ctm05Arguments arguments;
        int error;
    } cases[] = {
        {ctm05_op::kCounterMode, {0}, ctm05_error::kBadArgument},
        {ctm05_op::kCounterMode, {6}, ctm05_error::kBadArgument},
        {ctm05_op::kCounterMode, {2}, ctm05_error::kBadArgument},
        {ctm05_op::kCounterMode, {3}, ctm05_error::kBadArgument},
        {ctm05_op::kCounterMode, {4}, ctm05_error::kBadArgument},
        {ctm05_op::kCommandMask, {0, 4, 1}, ctm05_error::kBadArgument},
        {ctm05_op::kCommandMask, {0, 0, 1}, ctm05_error::kBadArgument},
        {ctm05_op::kCommandMask, {0, ctm05_kind::kSave, 0x20}, ctm05_error::kBadArgument},
        {ctm05_op::kCommandMask, {0, ctm05_kind::kSave, -1}, ctm05_error::kBadArgument},
        {ctm05_op::kWriteLoad, {0, 0, 0, 0}, ctm05_error::kBadArgument},
        {ctm05_op::kWriteLoad, {1, 0, 0, 0x10000}, ctm05_error::kBadArgument},
        {ctm05_op::kWriteLoad, {1, 0, 0, -1}, ctm05_error::kBadArgument},
        {ctm05_op::kReadHold, {6}, ctm05_error::kBadArgument},
        {5, {1}, ctm05_error::kRefused},
        {-1, {1}, ctm05_error::kRefused},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ctm05Register(bus, card, c.operation, c.arguments).error, c.error)
            << "operation " << c.operation << " counter " << c.arguments.counter << " kind "
            << c.arguments.kind << " mask " << c.arguments.mask << " value " << c.arguments.value;
    }
    // The master mode takes no arguments, so the missing base address is the reason for this
    // refusal.
    card.BaseAddress = 0;
    EXPECT_EQ(Ctm05Register(bus, card, ctm05_op::kMasterMode, {}).error, ctm05_error::kRefused);
    EXPECT_TRUE(bus.log().empty());
}

// The chip counts down from zero, so the events since arming are 65536 less the hold value, and
// the increment is the change in that number, with 65536 added when it turns negative. From 65000
// with a hold of 65436 the new count is 100 and the increment 100 - 65000 + 65536 = 636. A hold of
// 0 is ambiguous: it means no events after a last count of 0, but 65536 events after 65530.
TEST(Ctm05Increment, EventsSinceThePreviousReading) {
    const struct {
        std::int32_t last;
        int hold;
        std::int32_t increment;
        std::int32_t lastAfter;
    } cases[] = {
        {0, 0, 0, 0},              // nothing since arming
        {0, 65531, 5, 5},          // five events since arming
        {5, 65521, 10, 15},        // ten more
        {65000, 65436, 636, 100},  // passed 65536 events since arming
        {65530, 0, 6, 65536},      // exactly 65536 since arming
        {65536, 65535, 1, 1},      // one past it
        {300, 65236, 0, 300},      // no event since the previous reading
    };
    for (const auto& c : cases) {
        // A copy is passed because the function writes the new count back into it, ready for the
        // next reading.
        std::int32_t last = c.last;
        EXPECT_EQ(Ctm05Increment(last, c.hold), c.increment)
            << "last " << c.last << " hold " << c.hold;
        EXPECT_EQ(last, c.lastAfter) << "last " << c.last << " hold " << c.hold;
    }
}

TEST_F(Ctm05Test, ReadingsBecomeDeltaInputs) {
    use({2});
    // Leftovers from an earlier test. Were they not cleared, the first increment would be 5 - 77 +
    // 65536 = 65464 and not 5.
    card.LastCount.at(2) = 77;
    values.at(2).Full = 9.0F;
    holds.at(2) = 65531;
    pass(1);  // the second cycle starts the counts afresh
    holds.at(2) = 65521;
    pass(2);
    EXPECT_EQ(readings(), (std::vector<float>{5.0F, 10.0F}));
    EXPECT_EQ(processed[0].slot, 2);
    EXPECT_TRUE(processed[0].delta);
    EXPECT_EQ(values.at(2).Full, 15.0F);
    EXPECT_EQ(card.LastCount.at(2), 15);
    // Counter 2 is bit 1 of the mask, hence 0xA2. The save must come before the read, as the read
    // takes the hold register and not the running counter. The hold 65521 is 0xFFF1 and arrives as
    // 0xF1, 0xFF.
    const std::vector<Access> traffic = {command(0xA2), command(0x12), readData(0xF1),
                                         readData(0xFF)};
    EXPECT_EQ(std::vector<Access>(bus.log().end() - 4, bus.log().end()), traffic);
}

// With an interval of 3 the counter is due on cycles 0, 3 and 6. The save command stays 0xA5, for
// counters 1 and 3, on the cycles between as well.
TEST_F(Ctm05Test, EveryCycleSavesButACounterIsReadOnlyWhenDue) {
    use({1, 3});
    intervals.at(3) = 3;
    for (int n = 0; n <= 6; ++n) {
        bus.clearLog();
        processed.clear();
        pass(n);
        EXPECT_EQ(bus.log().front(), command(0xA5)) << "cycle " << n;
        std::vector<int> slots;
        for (const Processed& p : processed) {
            slots.push_back(p.slot);
        }
        const std::vector<int> expected = n % 3 == 0 ? std::vector<int>{1, 3} : std::vector<int>{1};
        EXPECT_EQ(slots, expected) << "cycle " << n;
    }
}

TEST_F(Ctm05Test, DemoAddsNoughtToTenAndTouchesNoPort) {
    use({1, 2, 3, 4, 5});
    // The uniform number is multiplied by ten and rounded, halves to the even number: 0.25 gives
    // 2.5 and so 2, while 0.75 gives 7.5 and so 8.
    const struct {
        double u;
        float events;
    } cases[] = {{0.0, 0.0F}, {0.25, 2.0F}, {0.75, 8.0F}, {0.5, 5.0F}, {0.999, 10.0F}};
    for (const auto& c : cases) {
        uniform = c.u;
        processed.clear();
        EXPECT_TRUE(pass(2, true));
        EXPECT_EQ(readings(), std::vector<float>(5, c.events)) << "u " << c.u;
    }
    EXPECT_TRUE(RearmCtm05Card(bus, true, true, card, values, services()));
    EXPECT_TRUE(SetUpCtm05Card(bus, true, card, services()));
    EXPECT_TRUE(bus.log().empty());
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(values.at(3).Full, 0.0F);  // the re-arm clears values in demo mode too
}

TEST_F(Ctm05Test, RearmDisarmsClearsLoadsZeroAndArmsWhenAsked) {
    use({1, 4});
    for (const bool arm : {false, true}) {
        bus.clearLog();
        // The unused counters get leftovers too, because the re-arm clears values whether or not a
        // counter is in use.
        for (int counter = 1; counter <= 5; ++counter) {
            values.at(counter).Full = 3.0F;
            card.LastCount.at(counter) = 40;
        }
        EXPECT_TRUE(RearmCtm05Card(bus, false, arm, card, values, services()));
        std::vector<Access> expected = {command(0xDF)};
        // Disarming (0xDF) and loading address all five counters; the final arm command has the
        // mask of counters 1 and 4 only. Loading before arming makes the counts start from zero.
        const std::vector<Access> loads = loadZeroIntoAll();
        expected.insert(expected.end(), loads.begin(), loads.end());
        if (arm) {
            expected.push_back(command(0x69));
        }
        EXPECT_EQ(bus.log(), expected) << "arm " << arm;
        EXPECT_EQ(values.at(5).Full, 0.0F) << "arm " << arm;
        EXPECT_EQ(card.LastCount.at(1), 0) << "arm " << arm;
    }
}

TEST_F(Ctm05Test, SetUpProgramsTheUsedCountersOnly) {
    card.Counters.at(2) = {true, 11, 2, 1};
    card.Counters.at(5) = {true, 1, 0, 0};
    // This counter has valid codes but is not in use, so no 0x03 command may appear in the
    // traffic.
    card.Counters.at(3) = {false, 4, 4, 0};
    EXPECT_TRUE(SetUpCtm05Card(bus, false, card, services()));
    const std::vector<Access> expected = {command(0x17), data(0x00), data(0xC1),
                                          command(0x02), data(0x24), data(0x5B),
                                          command(0x05), data(0x24), data(0x01)};
    EXPECT_EQ(bus.log(), expected);
}

TEST_F(Ctm05Test, AFailedSetUpStepEndsThatCardsSetUp) {
    card.Counters.at(2) = {true, 11, 9, 1};  // a gating code the chip has not
    // Counter 4 is valid, but set-up stops at counter 2 and never gets to it. The result is still
    // true, because false is kept for the operator's Esc.
    card.Counters.at(4) = {true, 1, 0, 0};
    EXPECT_TRUE(SetUpCtm05Card(bus, false, card, services()));
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0].text, "Counter Mode Error. ");
    EXPECT_EQ(reports[0].kind, ctm05_error::kBadArgument);
    EXPECT_EQ(bus.log().size(), 3U);  // the master mode only

    reports.clear();
    // Without a base address the first step, the master mode, is refused, and its message speaks
    // of the base address and not of a mode.
    card.BaseAddress = 0;
    escape = true;
    EXPECT_FALSE(SetUpCtm05Card(bus, false, card, services()));
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0].text, "Base Address Error (CTM-05). ");
    EXPECT_EQ(reports[0].kind, ctm05_error::kRefused);
}

TEST_F(Ctm05Test, MessagesOfFailedOperations) {
    use({1, 2});
    // The missing base address makes each port operation fail, so the messages show which steps
    // are tried and in what order. Without Esc a failed step does not stop the next one: the
    // re-arm reports its disarm, five loads and the enable. With Esc the first message is the
    // last.
    card.BaseAddress = 0;
    const struct {
        bool escape;
        bool reading;
        std::vector<std::string> texts;
    } cases[] = {
        {false,
         true,
         {"Error in latching counters. ", "Error in reading counter #",
          "Error in reading counter #"}},
        {true, true, {"Error in latching counters. "}},
        {true, false, {"Disarming Counter Mode Error. "}},
        {false,
         false,
         {"Disarming Counter Mode Error. ", "Loading Register Error. ", "Loading Register Error. ",
          "Loading Register Error. ", "Loading Register Error. ", "Loading Register Error. ",
          "Error in enabling counters. "}},
    };
    for (const auto& c : cases) {
        escape = c.escape;
        reports.clear();
        processed.clear();
        const bool finished =
            c.reading ? pass(2) : RearmCtm05Card(bus, false, true, card, values, services());
        EXPECT_EQ(finished, !c.escape) << "escape " << c.escape << " reading " << c.reading;
        std::vector<std::string> texts;
        for (const Reported& r : reports) {
            texts.push_back(r.text);
            EXPECT_EQ(r.kind, ctm05_error::kRefused) << r.text;
        }
        EXPECT_EQ(texts, c.texts) << "escape " << c.escape << " reading " << c.reading;
        // A counter that could not be read adds no events.
        EXPECT_EQ(readings(), std::vector<float>(c.reading && !c.escape ? 2 : 0, 0.0F));
    }
}

TEST_F(Ctm05Test, FullValueAboveTheLimitIsReportedAndReset) {
    use({3});
    // The name is padded to seven characters and put in the message as it stands, which is why
    // more than one space comes before "is".
    card.Names.at(3) = "FLOW3  ";
    values.at(3).Full = 2E+09F;
    card.LastCount.at(3) = 5;
    // The hold means five events since arming, equal to the last count, so the increment is 0 and
    // the full value stays at zero after the reset.
    holds.at(3) = 65531;
    values.at(1).Full = 2E+09F;  // an unused counter is not looked at
    pass(4);
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0].text, "FLOW3   is out of range.  Resetting to zero.");
    EXPECT_EQ(reports[0].kind, 201);
    EXPECT_EQ(values.at(3).Full, 0.0F);
    EXPECT_EQ(values.at(1).Full, 2E+09F);
    EXPECT_EQ(readings(), std::vector<float>{0.0F});
}

// The message goes to the operator; Esc on it stops every CTM-05 card.
class Ctm05MessageTest : public testing::ProgramFixture {};

TEST_F(Ctm05MessageTest, EscOnAMessageSetsTheCardCountToZero) {
    Machine machine = vm().machine();
    System system(machine, "");
    system.settings.Ctm05.count = 3;
    Ctm05Settings card;  // no base address: the save command is refused
    card.Counters.at(1).Used = true;
    Ctm05Values values;
    int processed = 0;
    // The driver knows nothing of System; the reporter is its one link to it. A card count of zero
    // after the call therefore shows that the reporter handled the Esc.
    const Ctm05Services services{
        [&](int, float, bool, PointValues&) { ++processed; },
        [](int) { return 1; },
        [] { return 0.0; },
        Ctm05Reporter(system),
    };
    std::string shown;
    // The rows are copied while the keys are being fed, so the message can be checked after the
    // driver has returned.
    feedKeys({std::string(1, key::kEsc)}, [&](std::size_t, const TextScreen& screen) {
        for (int row = 1; row <= 25; ++row) {
            shown += rowText(screen, row);
        }
    });
    const AcquisitionState state = cycleNumber(3);
    EXPECT_FALSE(ReadCtm05Card(vm().bus, Ctm05Cycle{state, false}, card, values, services));
    EXPECT_EQ(system.settings.Ctm05.count, 0);
    EXPECT_EQ(processed, 0);
    EXPECT_NE(shown.find("Error in latching counters."), std::string::npos);
}

}  // namespace
}  // namespace vtx
