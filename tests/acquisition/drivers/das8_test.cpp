/*
 * Runs the DAS-8 driver against a simulated port bus, from single register operations up to a
 * whole card pass. A test describes the card with answer(), which fixes the status and conversion
 * bytes and the counter value, then calls pass() and checks the port log, the recorded readings
 * and the messages. Analog channels, digital bits and event counters share one run of slots: 1 to
 * 8, 9 to 15, and 16 and 17. The demo tests map no ports, since a demo pass must not touch them.
 */
#include "acquisition/drivers/das8.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "acquisition/driver_recorder.h"
#include "acquisition/driver_services.h"
#include "app/program_fixture.h"
#include "platform/sim_bus.h"
#include "support/keys.h"

namespace vtx {
namespace {

constexpr std::uint16_t kBase = 0x300;

using Access = SimBus::Access;

Access wrote(int offset, std::uint8_t value) {
    return {true, static_cast<std::uint16_t>(kBase + offset), value};
}
Access read(int offset, std::uint8_t value) {
    return {false, static_cast<std::uint16_t>(kBase + offset), value};
}

// Cycles 0 and 1 are both first cycles, on which the event counters are started. afterWrite marks
// a cycle that has to clear the carries.
AcquisitionState cycleNumber(int n, bool afterWrite = false) {
    AcquisitionState state;
    state.CycleCount = n;
    state.FirstCycle = n <= 1;
    state.AfterWrite = afterWrite;
    return state;
}

// A card whose registers answer from fixed bytes, and a pass that records
// every reading handed to the point processor and every message.
class Das8Test : public ::testing::Test, protected testing::DriverRecorder<das8_slot::kCount> {
  protected:
    Das8Test() {
        card.BaseAddress = kBase;
        bus.setLogging(true);
    }

    // Counter data ports give the low byte, then the high byte of `counter`.
    void answer(std::uint8_t status, std::uint8_t low, std::uint8_t high,
                std::uint16_t counter = 0xFFFF) {
        // The count is a member and not a captured copy, so a test can move the counter between
        // passes without mapping the ports again.
        count = counter;
        // The old mapping is let go first; otherwise the new one would be made while the old still
        // held the same ports.
        mapping = {};
        mapping = bus.map(
            kBase, das8_port::kSpan,
            [=, this](std::uint16_t port) -> std::uint8_t {
                switch (port - kBase) {
                    case das8_port::kLowByte:
                        return low;
                    case das8_port::kHighByte:
                        return high;
                    case das8_port::kStatus:
                        return status;
                    default:
                        // The flag is flipped before it is used, so the first read gives the low
                        // byte and the second the high byte. The flag is not reset by answer(), so
                        // the order holds only while the driver reads in pairs.
                        counterHigh = !counterHigh;
                        return static_cast<std::uint8_t>(counterHigh ? count & 0xFF : count >> 8);
                }
            },
            {});
    }

    Das8Services services() { return recordingServices<Das8Services>(); }

    // Runs one cycle and returns false when Esc ended it. Card settings and values stay in the
    // fixture from one call to the next.
    bool pass(int n, bool demo = false, bool afterWrite = false) {
        const AcquisitionState state = cycleNumber(n, afterWrite);
        return ReadDas8Card(bus, Das8Cycle{state, demo, true}, 2, card, values, services());
    }

    std::vector<int> slotsProcessed() const {
        std::vector<int> slots;
        for (const Processed& p : processed) {
            slots.push_back(p.slot);
        }
        return slots;
    }

    SimBus bus;
    SimBus::Mapping mapping;
    Das8Settings card;
    Das8Values values;
    std::uint16_t count = 0;
    bool counterHigh = false;
};

// The reading is the high byte times 16 plus the low byte divided by 16, rounded with halves to
// the even number. High 0x12 with low 0x38 is 288 + 3.5 and gives 292, but with low 0x28 it is 288
// + 2.5 and gives 290. Volts are the reading over 409.6 less 5, so 2048 is 0 V.
TEST_F(Das8Test, ConversionBytesGiveTheTwelveBitReadingAndItsVolts) {
    const struct {
        std::uint8_t high;
        std::uint8_t low;
        int reading;
        float volts;
    } cases[] = {
        {0x80, 0x00, 2048, 0.0F},
        {0x00, 0x00, 0, -5.0F},
        {0xFF, 0xF0, 4095, 4095 / 409.6F - 5.0F},
        // The low nibble rounds, but never past the converter's span.
        {0xFF, 0xF8, 4095, 4095 / 409.6F - 5.0F},
        {0x12, 0x30, 0x123, 0x123 / 409.6F - 5.0F},
        {0x12, 0x38, 292, 292 / 409.6F - 5.0F},
        {0x12, 0x37, 291, 291 / 409.6F - 5.0F},
        {0x12, 0x28, 290, 290 / 409.6F - 5.0F},
    };
    for (const auto& c : cases) {
        answer(0x00, c.low, c.high);
        const Das8Result result = Das8Register(bus, card, 1, das8_op::kConvert);
        EXPECT_EQ(result.error, das8_error::kNone);
        EXPECT_EQ(result.reading, c.reading) << "high " << +c.high << " low " << +c.low;
        EXPECT_FLOAT_EQ(Das8Volts(result.reading), c.volts) << "high " << +c.high;
    }
}

TEST_F(Das8Test, ConversionKeepsTheOutputsOnTheControlPort) {
    answer(0x00, 0x00, 0x80);
    // The control port holds the outputs in its high four bits and the channel, counted from zero,
    // in the low bits. Nibble 5 and channel 3 give 0x52; sending the channel alone would switch
    // the outputs off during each conversion.
    card.OutputNibble = 0b0101;
    Das8Register(bus, card, 3, das8_op::kConvert);
    const std::vector<Access> expected = {wrote(2, 0x52), wrote(1, 0x00), read(2, 0x00),
                                          read(0, 0x00), read(1, 0x80)};
    EXPECT_EQ(bus.log(), expected);
}

// The nibble is stored in the card settings as well as written, because later conversions have to
// send it again with their channel.
TEST_F(Das8Test, WritingTheOutputsSelectsChannelZeroAndKeepsTheNibble) {
    answer(0x00, 0x00, 0x00);
    EXPECT_EQ(Das8Register(bus, card, 0b1010, das8_op::kWriteOutputs).error, das8_error::kNone);
    EXPECT_EQ(card.OutputNibble, 0b1010);
    EXPECT_EQ(bus.log(), std::vector<Access>{wrote(2, 0xA0)});
}

TEST_F(Das8Test, RefusedArgumentsTouchNoPort) {
    answer(0x00, 0x00, 0x00);
    // A known nibble is set first, so that a refused write of 16 or -1 can be seen to leave it
    // alone.
    card.OutputNibble = 3;
    // Channels run from 1 to 8 and the output nibble from 0 to 15. Operation 5 does not exist and
    // is refused like a bad argument.
    const struct {
        int argument;
        int operation;
    } cases[] = {{0, das8_op::kConvert},       {9, das8_op::kConvert},
                 {16, das8_op::kWriteOutputs}, {-1, das8_op::kWriteOutputs},
                 {2, das8_op::kReadCounter},   {0, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(Das8Register(bus, card, c.argument, c.operation).error, das8_error::kRefused)
            << "operation " << c.operation << " argument " << c.argument;
    }
    EXPECT_TRUE(bus.log().empty());
    EXPECT_EQ(card.OutputNibble, 3);
}

TEST_F(Das8Test, CounterInitialisationAndReadTraffic) {
    answer(0x00, 0x00, 0x00, 0x1234);
    Das8Register(bus, card, 0, das8_op::kInitialiseCounters);
    // Both control bytes go to port 7 before the two counters are loaded with 0xFFFF, low byte
    // then high byte.
    const std::vector<Access> init = {wrote(7, 0x30), wrote(7, 0x70), wrote(4, 0xFF),
                                      wrote(4, 0xFF), wrote(5, 0xFF), wrote(5, 0xFF)};
    EXPECT_EQ(bus.log(), init);
    bus.clearLog();
    EXPECT_EQ(Das8Register(bus, card, 1, das8_op::kReadCounter).reading, 0x1234);
    // The counter is latched with 0x40 and read, low byte first, and the whole sequence is done
    // twice for one reading.
    const std::vector<Access> counter1 = {wrote(7, 0x40), read(5, 0x34), read(5, 0x12),
                                          wrote(7, 0x40), read(5, 0x34), read(5, 0x12)};
    EXPECT_EQ(bus.log(), counter1);
}

// The counters run down, so the events are the previous count less the new one: 65000 - 64990 =
// 10. With no previous count the first event is the one that loaded 65535, so a count of 65530
// means 65536 - 65530 = 6 events.
TEST(Das8Events, DownCountsAndWraps) {
    const struct {
        std::int32_t previous;
        std::int32_t count;
        std::int32_t events;
    } cases[] = {
        {65000, 64990, 10}, {5, 65530, 10}, {Das8Counter::kNoPreviousCount, 65530, 6},
        {0, 65525, 10},     {300, 300, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Das8Events(c.previous, c.count), c.events)
            << "previous " << c.previous << " count " << c.count;
    }
}

TEST_F(Das8Test, BusyThatNeverClearsReportsDataErrorAfterThirtyReads) {
    // The data bytes would give 0 V. A reading of -5 V therefore shows that they were not taken
    // from a converter that stayed busy.
    answer(das8_status::kBusy, 0x00, 0x80);
    card.StartChannel = 1;
    card.EndChannel = 2;
    EXPECT_TRUE(pass(0));
    ASSERT_EQ(reports.size(), 2U);
    EXPECT_EQ(reports[0].text, "DAS-8 Data Error. ");
    EXPECT_EQ(reports[0].kind, das8_error::kBusy);
    // Answered with another key the reading is 0: -5 V.
    ASSERT_EQ(processed.size(), 2U);
    EXPECT_FLOAT_EQ(processed[0].reading, -5.0F);
    int statusReads = 0;
    for (const Access& access : bus.log()) {
        statusReads += !access.write && access.port == kBase + das8_port::kStatus ? 1 : 0;
    }
    // Both channels are tried, as a busy first channel does not spare the second: two runs of
    // kDas8BusyReads status reads.
    EXPECT_EQ(statusReads, 2 * kDas8BusyReads);
}

// The first channel's message is answered with Esc, so the other channels, the digital bits and
// the counters are not looked at.
TEST_F(Das8Test, EscOnAMessageEndsThePass) {
    answer(das8_status::kBusy, 0x00, 0x80);
    card.StartChannel = 1;
    card.EndChannel = 8;
    card.DigitalEnabled = true;
    card.CountersEnabled = true;
    escape = true;
    EXPECT_FALSE(pass(0));
    EXPECT_EQ(reports.size(), 1U);
    EXPECT_TRUE(processed.empty());
}

TEST_F(Das8Test, DemoModeTouchesNoPortAndItsInputsReadZero) {
    card.StartChannel = 1;
    card.EndChannel = 8;
    card.DigitalEnabled = true;
    card.CountersEnabled = true;
    // The cycles 0 to 2 cover the first cycles, where counters are started, and a later one, so
    // neither path may reach a port in demo mode.
    for (const double u : {0.0, 0.5, 0.999}) {
        uniform = u;
        for (int n = 0; n <= 2; ++n) {
            processed.clear();
            EXPECT_TRUE(pass(n, true));
            for (const Processed& p : processed) {
                if (p.slot >= das8_slot::kFirstInput && p.slot <= das8_slot::kLastInput) {
                    EXPECT_EQ(p.reading, 0.0F) << "slot " << p.slot << " u " << u;
                }
            }
        }
    }
    EXPECT_TRUE(bus.log().empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(Das8Test, DemoReadingsFollowTheUniformNumber) {
    card.StartChannel = 1;
    card.EndChannel = 1;
    card.CountersEnabled = true;
    uniform = 0.5;
    pass(1, true);
    // One analog channel and the two counters.
    ASSERT_EQ(processed.size(), 3U);
    // round(0.5 * 4001 - 2000) = 0 (halves to even) counts from mid-scale, 0 V;
    // 0.5 * 10 = 5 events.
    EXPECT_FLOAT_EQ(processed[0].reading, 0.0F);
    EXPECT_EQ(processed[1].reading, 5.0F);
    EXPECT_TRUE(processed[1].delta);

    // The lowest and highest demo readings stay inside the converter's span.
    for (const auto& [u, volts] :
         {std::pair{0.0, Das8Volts(48)}, std::pair{0.99999, Das8Volts(4049)}}) {
        // The lowest number gives -2000 counts from mid-scale, 2048 - 2000 = 48. The highest gives
        // 0.99999 * 4001 - 2000 = 2000.96, rounded to 2001, and so 4049.
        uniform = u;
        processed.clear();
        pass(1, true);
        EXPECT_FLOAT_EQ(processed[0].reading, volts) << "u " << u;
    }
}

TEST_F(Das8Test, AnalogSlotsFollowTheirIntervalDigitalSlotsEveryCycle) {
    answer(0x00, 0x00, 0x80);
    card.StartChannel = 2;
    card.EndChannel = 2;
    card.DigitalEnabled = true;
    intervals.at(2) = 3;
    for (int bit = 1; bit <= das8_slot::kDigitalBits; ++bit) {
        // The digital slots get the same interval as the analog one, to show that it has no effect
        // on them.
        intervals.at(das8_slot::DigitalSlot(bit)) = 3;
    }
    const std::vector<int> digital = {9, 10, 11, 12, 13, 14, 15};
    std::vector<int> withAnalog = {2};
    withAnalog.insert(withAnalog.end(), digital.begin(), digital.end());
    const struct {
        int cycle;
        std::vector<int> slots;
    } cases[] = {{0, withAnalog}, {1, digital}, {2, digital}, {3, withAnalog}, {6, withAnalog}};
    for (const auto& c : cases) {
        processed.clear();
        pass(c.cycle);
        EXPECT_EQ(slotsProcessed(), c.slots) << "cycle " << c.cycle;
    }
}

TEST_F(Das8Test, InputsAreInvertedUnderReverseLogic) {
    // The inputs are bits 4 to 6 of the status byte, so 0x50 sets the first and the third.
    answer(0x50, 0x00, 0x00);  // IP1 and IP3 set
    card.StartChannel = 1;
    // An end channel below the start channel leaves no analog slot, so the digital slots are the
    // whole of the record.
    card.EndChannel = 0;
    card.DigitalEnabled = true;
    card.DigitalState.at(2) = 1;  // OP2 as the control engine left it
    for (const bool reverse : {false, true}) {
        ApplyDas8LogicKey(card, reverse ? "R" : "N");
        processed.clear();
        pass(2);
        // The first four readings are the outputs, taken from DigitalState, and reverse logic
        // leaves them as they are. The last three are the inputs: 1, 0, 1 becomes 0, 1, 0.
        const std::vector<float> expected = reverse ? std::vector<float>{0, 1, 0, 0, 0, 1, 0}
                                                    : std::vector<float>{0, 1, 0, 0, 1, 0, 1};
        std::vector<float> readings;
        for (const Processed& p : processed) {
            readings.push_back(p.reading);
        }
        EXPECT_EQ(readings, expected) << "reverse " << reverse;
    }
}

TEST_F(Das8Test, DisabledDigitalSlotsKeepTheirValues) {
    answer(0x70, 0x00, 0x00);
    card.EndChannel = 0;
    // Slot 13 is the first input. The status byte has its bit set, so a pass that read the inputs
    // regardless would hand on a reading.
    values.at(13).Full = 7.0F;
    pass(1);
    EXPECT_TRUE(processed.empty());
    EXPECT_EQ(values.at(13).Full, 7.0F);
}

TEST_F(Das8Test, CountersStartOnTheFirstCycleAndCountEvents) {
    answer(0x00, 0x00, 0x00, 0x1111);  // stale until the first event loads 65535
    card.EndChannel = 0;
    card.CountersEnabled = true;
    values.at(16).Full = 99.0F;
    pass(0);
    // The chip goes on showing its old count until the first event. Keeping that count lets the
    // driver tell no events from many: while the counter still shows 0x1111 the reading is 0.
    EXPECT_EQ(card.Counters.at(1).AtInitialisation, 0x1111);
    EXPECT_EQ(card.Counters.at(1).Previous, Das8Counter::kNoPreviousCount);
    ASSERT_EQ(processed.size(), 2U);
    EXPECT_EQ(processed[0].reading, 0.0F);
    EXPECT_EQ(values.at(16).Full, 0.0F);

    count = 65536 - 10;  // ten events: the first loaded 65535
    processed.clear();
    pass(1);
    EXPECT_EQ(processed[0].reading, 10.0F);
    // From here there is a previous count, and the reading is the plain difference: 65526 - 65522
    // = 4.
    count -= 4;
    processed.clear();
    pass(2);
    EXPECT_EQ(processed[0].reading, 4.0F);
    EXPECT_TRUE(processed[0].delta);
}

TEST_F(Das8Test, CounterAboveTheLimitIsReportedAndReset) {
    answer(0x00, 0x00, 0x00, 0x1000);
    card.EndChannel = 0;
    card.CountersEnabled = true;
    // The name keeps its padding of seven characters in the message text.
    card.Names.at(16) = "FLOW1  ";
    card.Counters.at(1) = {0xFFFF, 0x1000};
    card.Counters.at(2) = {0xFFFF, 0x1000};
    values.at(16).Full = 2E+30F;
    pass(5);
    // Both counters are read, but only the one whose full value is over the limit is reported.
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0].text, "FLOW1   is out of range.  Resetting to zero.");
    EXPECT_EQ(reports[0].kind, 201);
    EXPECT_EQ(values.at(16).Full, 0.0F);
}

TEST_F(Das8Test, WriteCycleClearsEveryCarryAndCounterResetClearsCounters) {
    // A high byte of 0x80 converts to 0 V, so an analog reading adds nothing and the full values
    // stay at 1.
    answer(0x00, 0x00, 0x80);
    for (int slot = 1; slot <= das8_slot::kCount; ++slot) {
        values.at(slot) = {1.0F, 1.0F, 1.0F};
    }
    pass(4, false, true);
    // The two calls clear different things: the pass after a write clears the carries, and this
    // one clears the full values of the counter slots, 16 and 17.
    ResetDas8CounterValues(values);
    for (int slot = 1; slot <= das8_slot::kCount; ++slot) {
        EXPECT_EQ(values.at(slot).Carry, 0.0F) << "slot " << slot;
        EXPECT_EQ(values.at(slot).Full, slot >= 16 ? 0.0F : 1.0F) << "slot " << slot;
    }
}

TEST_F(Das8Test, SafeStateWritesZeroOutputs) {
    answer(0x00, 0x00, 0x00);
    card.OutputNibble = 0xF;
    for (int bit = 1; bit <= das8_slot::kDigitalBits; ++bit) {
        card.DigitalState.at(bit) = 1;
    }
    EXPECT_TRUE(SetDas8OutputsSafe(bus, card, services()));
    // One write turns the outputs off: zero in the high four bits, with channel code 0 below. The
    // stored nibble has to follow, or the next conversion would put 0xF back on the outputs.
    EXPECT_EQ(bus.log(), std::vector<Access>{wrote(2, 0x00)});
    EXPECT_EQ(card.OutputNibble, 0);
    EXPECT_EQ(card.DigitalState.at(4), 0);
    EXPECT_EQ(card.DigitalState.at(5), 1);  // inputs are not outputs
}

// The message goes to the operator; Esc on it stops every DAS-8 card.
class Das8MessageTest : public testing::ProgramFixture {};

TEST_F(Das8MessageTest, EscOnTheDataErrorSetsTheCardCountToZero) {
    SimBus& bus = vm().bus;
    // With 0xFF on the ports the busy bit stays set, so the conversion ends in the data error. The
    // mapping is kept in a local because it has to last until the driver has run.
    SimBus::Mapping busy =
        bus.map(kBase, das8_port::kSpan, [](std::uint16_t) -> std::uint8_t { return 0xFF; }, {});
    Machine machine = vm().machine();
    System system(machine, "");
    system.settings.Das8.count = 2;
    Das8Settings card;
    card.BaseAddress = kBase;
    card.EndChannel = 3;
    Das8Values values;
    int processed = 0;
    const Das8Services services{
        [&](int, float, bool, PointValues&) { ++processed; },
        [](int) { return 1; },
        [] { return 0.0; },
        Das8Reporter(system),
    };
    std::string shown;
    feedKeys({std::string(1, key::kEsc)}, [&](std::size_t, const TextScreen& screen) {
        for (int row = 1; row <= 25; ++row) {
            shown += rowText(screen, row);
        }
    });
    const AcquisitionState state = cycleNumber(3);
    // No reading is handed on: the Esc on the first conversion ends the pass before anything is
    // processed.
    EXPECT_FALSE(ReadDas8Card(bus, Das8Cycle{state, false, true}, 1, card, values, services));
    EXPECT_EQ(system.settings.Das8.count, 0);
    EXPECT_EQ(processed, 0);
    EXPECT_NE(shown.find("DAS-8 Data Error."), std::string::npos);
}

}  // namespace
}  // namespace vtx
