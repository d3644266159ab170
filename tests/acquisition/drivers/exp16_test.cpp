/*
 * Checks the read and conversion steps of the EXP-16 driver against a simulated bus, so that the
 * exact order of port accesses can be compared as well as the results. The fixture maps a small
 * DAS-8 model whose handlers look at the fixture's own fields, and a test steers the card by
 * changing those fields before it calls pass. ReadExp16Card fills readings, and ConvertExp16Card
 * then turns them into values and hands them to recording callbacks. The last test uses the
 * system's own reporter and notifier instead and watches the screen.
 */
#include "acquisition/drivers/exp16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acquisition/driver_services.h"
#include "acquisition/drivers/das8.h"
#include "acquisition/drivers/thermocouple.h"
#include "app/program_fixture.h"
#include "platform/sim_bus.h"
#include "support/keys.h"

namespace vtx {
namespace {

constexpr std::uint16_t kBase = 0x300;

using Access = SimBus::Access;

// Offsets count from the card's base, which keeps the expected sequences free of absolute
// addresses.
Access wrote(int offset, std::uint8_t value) {
    return {true, static_cast<std::uint16_t>(kBase + offset), value};
}
Access read(int offset, std::uint8_t value) {
    return {false, static_cast<std::uint16_t>(kBase + offset), value};
}

// FirstCycle is true for cycles 0 and 1 and false from 2 on.
AcquisitionState cycleNumber(int n) {
    AcquisitionState state;
    state.CycleCount = n;
    state.FirstCycle = n <= 1;
    return state;
}

// At gain 1 one raw step is 1/409.6 V. Tests that need another gain, type or thermocouple range
// change the returned copy.
Exp16Settings thermocoupleCard(int dasChannel, int start, int end) {
    Exp16Settings card;
    card.StartChannel = start;
    card.EndChannel = end;
    card.Gain = 1.0F;
    card.DasChannel = dasChannel;
    card.ThermocoupleType = "K";
    card.Coefficients = *ThermocoupleCoefficients("K");
    return card;
}

// DAS-8 card 1 answering each multiplexer input with a fixed 12-bit result,
// and passes that record what reaches the point processor and every message.
class Exp16Test : public ::testing::Test {
  protected:
    Exp16Test() {
        das8.BaseAddress = kBase;
        // 2048 is the middle of the 12-bit range and reads back as raw 0, so an input that a test
        // leaves alone measures 0 V.
        results.fill(2048);
        bus.setLogging(true);
        mapping = bus.map(
            kBase, das8_port::kSpan,
            [this](std::uint16_t port) -> std::uint8_t {
                // Only the low three control bits choose a result. The multiplexer address in the
                // upper nibble is ignored, so EXP-16 channels wired to the same DAS-8 input all
                // read the same value.
                const int result = results.at(static_cast<std::size_t>(control & 7));
                switch (port - kBase) {
                    case das8_port::kLowByte:
                        // The 12 bits are split over two ports: 2268 is 0x8DC, so the low port
                        // gives 0xC0 and the high port 0x8D.
                        return static_cast<std::uint8_t>((result & 0x0F) << 4);
                    case das8_port::kHighByte:
                        return static_cast<std::uint8_t>(result >> 4);
                    default:
                        // While busy is set the status stays busy on each read, so the driver's
                        // wait can end only by its own limit.
                        return busy ? das8_status::kBusy : 0;
                }
            },
            [this](std::uint16_t port, std::uint8_t value) {
                // Just the control byte is kept. The write that starts a conversion needs no
                // handling, because the result is there at once unless busy is set.
                if (port - kBase == das8_port::kControl) {
                    control = value;
                }
            });
    }

    struct Processed {
        int card;
        int channel;
        float reading;
    };
    struct Reported {
        std::string text;
        int kind;
    };

    // The card number is bound here, so entries in processed show which card delivered a reading.
    // The other fields are reached through this, so a later change to them still takes effect.
    Exp16Services services(int card) {
        // The returned flag plays the operator's answer, true standing for Esc. Both message
        // callbacks use this lambda, so reports holds their texts in one common order.
        const auto show = [this](std::string_view text, int kind) {
            reports.push_back({std::string(text), kind});
            return escape;
        };
        return {
            [this, card](int channel, float reading, PointValues& values) {
                processed.push_back({card, channel, reading});
                values.Full = reading;
            },
            [this](int channel) { return intervals.at(channel); },
            [this] { return uniform; },
            show,
            show,
        };
    }

    // The read step, then the conversion step, of one card.
    bool pass(int n, int expCard, const Exp16Settings& card, bool demo = false) {
        const AcquisitionState state = cycleNumber(n);
        const Exp16Cycle cycle{state, demo};
        // The conversion runs only if the read step returned true, so an Esc during reading also
        // leaves processed untouched.
        return ReadExp16Card(bus, cycle, expCard, das8, card, readings, services(expCard)) &&
               ConvertExp16Card(cycle, expCard, card, readings, values.at(expCard),
                                services(expCard));
    }

    // The DAS-8 result that reads back as `volts` at the EXP-16 input.
    static int resultFor(double volts, float gain) {
        // The cast drops the fraction: 0.01 V at gain 100 is 409.6 steps, stored as 2048 + 409,
        // which reads back as about 9.985 mV. An exact expectation has to come from the raw
        // reading.
        return 2048 + static_cast<int>(volts * gain * 409.6);
    }

    SimBus bus;
    // Declared after bus, so it is destroyed before the bus it belongs to.
    SimBus::Mapping mapping;
    std::array<int, 8> results{};
    std::uint8_t control = 0;
    bool busy = false;
    Das8Settings das8;
    Exp16Readings readings;
    Numbered<Numbered<PointValues, 16>, 4> values;
    Numbered<int, 16> intervals{1};
    double uniform = 0.0;
    bool escape = false;
    std::vector<Processed> processed;
    std::vector<Reported> reports;
};

// Volts are raw / 409.6 / gain: 1024 at gain 1 is 2.5 V, and -2048 at gain 0.5 is -10 V.
TEST(Exp16Volts, RawReadingsAndGain) {
    const struct {
        int raw;
        float gain;
        double volts;
    } cases[] = {
        {1024, 1.0F, 2.5},    {2047, 1000.0F, 0.0049975586},
        {-2048, 0.5F, -10.0}, {-1, 100.0F, -2.44140625E-5},
        {0, 1.0F, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Exp16Volts(c.raw, c.gain), c.volts, 1E-9)
            << "raw " << c.raw << " gain " << c.gain;
    }
}

// The cold junction is DAS-8 channel 8, held in results[7], at a tenth of a degree per step. A
// channel's raw value is its result less 2048, here 100.
TEST_F(Exp16Test, ReadsTheColdJunctionThenSelectsAndConvertsEachChannel) {
    results[7] = 2048 + 220;  // 22.0 C
    results[2] = 2048 + 100;
    // A nonzero nibble shows that the junction read preserves the outputs: 9 in the upper half and
    // input index 7 give 0x97.
    das8.OutputNibble = 0b1001;
    const Exp16Settings card = thermocoupleCard(3, 5, 5);
    ASSERT_TRUE(pass(0, 1, card));
    EXPECT_FLOAT_EQ(readings.ColdJunction, 22.0F);
    EXPECT_EQ(readings.Raw.at(5), 100);
    const std::vector<Access> expected = {
        // DAS-8 channel 8 with the outputs as they were
        wrote(2, 0x97), wrote(1, 0), read(2, 0), read(0, 0xC0), read(1, 0x8D),
        // channel 5's address 4 on OP1..OP4, then DAS-8 channel 3
        wrote(2, 0x40), wrote(2, 0x42), wrote(1, 0), read(2, 0), read(0, 0x40), read(1, 0x86)};
    EXPECT_EQ(bus.log(), expected);
    EXPECT_EQ(das8.OutputNibble, 4);
}

// Channels 1 to 3 share one DAS-8 input and thus one raw value. Only channel 2 lies in the
// thermocouple range, so the difference comes from the conversion alone.
TEST_F(Exp16Test, ChannelsBeyondTheThermocoupleRangeStoreVolts) {
    results[7] = 2048 + 250;  // 25.0 C
    results[0] = resultFor(0.01, 100.0F);
    Exp16Settings card = thermocoupleCard(1, 1, 3);
    card.Gain = 100.0F;
    card.FirstThermocouple = 2;
    card.LastThermocouple = 2;
    for (const char* unit : {"C", "F"}) {
        card.TemperatureUnit = unit;
        // Keeps indexes 0 to 2 tied to the current unit. After the loop the list holds the F pass,
        // which the final check relies on.
        processed.clear();
        pass(0, 1, card);
        ASSERT_EQ(processed.size(), 3U);
        const double volts = Exp16Volts(readings.Raw.at(1), 100.0F);
        const float degrees = ThermocoupleReading(card.Coefficients, "K", unit, volts, 25.0F);
        const float expected[] = {static_cast<float>(volts), degrees, static_cast<float>(volts)};
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(processed[i].reading, expected[i]) << "channel " << i + 1 << unit;
        }
    }
    // 10 mV of type K over a 25 C junction is about 270 C, 518 F.
    EXPECT_NEAR(processed[1].reading, 518.0, 1.0);
}

// Both cards go through the same readings object in turn, while values has a row for each card, so
// raw 11 and 22 must end up in separate rows.
TEST_F(Exp16Test, IntervalsAreKeptPerChannelAndCardsDoNotShareValues) {
    results[7] = 2048 + 250;
    results[0] = 2048 + 11;  // card 1 on DAS-8 input 1
    results[1] = 2048 + 22;  // card 2 on DAS-8 input 2
    Exp16Settings first = thermocoupleCard(1, 1, 4);
    Exp16Settings second = thermocoupleCard(2, 1, 4);
    first.ThermocoupleType = second.ThermocoupleType = "";
    intervals.at(3) = 5;
    std::vector<int> cycles;
    for (int n = 0; n <= 10; ++n) {
        pass(n, 1, first);
        // Drops card 1's entries, so that only card 2's channel 3 is collected. With interval 5 it
        // is due when the cycle number is a multiple of 5, 0 included.
        processed.clear();
        pass(n, 2, second);
        for (const Processed& p : processed) {
            if (p.channel == 3) {
                cycles.push_back(n);
            }
        }
    }
    EXPECT_EQ(cycles, (std::vector<int>{0, 5, 10}));
    for (int channel = 1; channel <= 4; ++channel) {
        EXPECT_FLOAT_EQ(values.at(1).at(channel).Full, static_cast<float>(Exp16Volts(11, 1.0F)))
            << channel;
        EXPECT_FLOAT_EQ(values.at(2).at(channel).Full, static_cast<float>(Exp16Volts(22, 1.0F)))
            << channel;
    }
}

TEST_F(Exp16Test, DemoTouchesNoPort) {
    const Exp16Settings card = thermocoupleCard(3, 1, 16);
    for (const double u : {0.0, 0.5, 0.999999}) {
        uniform = u;
        ASSERT_TRUE(pass(0, 1, card, true));
        EXPECT_EQ(readings.ColdJunction, 22.0F);
        EXPECT_GE(readings.Raw.at(1), 7) << u;
        EXPECT_LE(readings.Raw.at(1), 57) << u;
    }
    // Checks the last u, 0.999999, which reaches the upper end of the demo range.
    EXPECT_EQ(readings.Raw.at(1), 57);
    EXPECT_TRUE(bus.log().empty());
    EXPECT_TRUE(reports.empty());
}

// One message covers the card although it has two channels, and the pass still returns true.
TEST_F(Exp16Test, GainZeroSkipsTheConversionWithItsMessage) {
    Exp16Settings card = thermocoupleCard(3, 1, 2);
    card.Gain = 0.0F;
    EXPECT_TRUE(pass(0, 2, card));
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0].text, "Gain is set incorrectly for Ep-16 Card # 2.");
    EXPECT_EQ(reports[0].kind, 50);
    EXPECT_TRUE(processed.empty());
}

// Calls the read step alone, since pass would also look up values for card 0.
TEST_F(Exp16Test, CardNumberZeroIsReported) {
    const AcquisitionState state = cycleNumber(0);
    EXPECT_TRUE(ReadExp16Card(bus, Exp16Cycle{state, false}, 0, das8, thermocoupleCard(3, 1, 2),
                              readings, services(0)));
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0].text, "EXP-16 Card Number error.");
    EXPECT_EQ(reports[0].kind, 0);
    EXPECT_FALSE(readings.Fresh.at(1));
}

// The cold junction and both channels fail in turn. Since the messages are answered without Esc,
// reading goes on after each, and the earlier 21.5 stays as the junction temperature.
TEST_F(Exp16Test, FailedConversionsKeepTheJunctionAndSkipTheChannel) {
    readings.ColdJunction = 21.5F;
    busy = true;
    EXPECT_TRUE(pass(0, 1, thermocoupleCard(3, 1, 2)));
    const std::vector<std::string> texts = {"CJC Data Error. ", "Acquisition Error.",
                                            "Acquisition Error."};
    ASSERT_EQ(reports.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(reports[i].text, texts[i]);
        EXPECT_EQ(reports[i].kind, das8_error::kBusy);
    }
    EXPECT_EQ(readings.ColdJunction, 21.5F);
    EXPECT_TRUE(processed.empty());
}

// After the failed selection no conversion error follows for the channel, hence two messages and
// not three.
TEST_F(Exp16Test, RefusedRegisterOperationsReportTheirFlag) {
    das8.BaseAddress = 0;
    EXPECT_TRUE(pass(0, 1, thermocoupleCard(3, 1, 1)));
    ASSERT_EQ(reports.size(), 2U);
    EXPECT_EQ(reports[0].text, "CJC Data Error. ");
    EXPECT_EQ(reports[1].text, "Channel Set Error. ");
    EXPECT_EQ(reports[1].kind, das8_error::kRefused);
    EXPECT_TRUE(bus.log().empty());
}

// The cold junction is read first, so Esc on its message ends the step before the eight channels
// add messages of their own.
TEST_F(Exp16Test, EscOnAReadingErrorEndsTheStep) {
    busy = true;
    escape = true;
    EXPECT_FALSE(pass(0, 1, thermocoupleCard(3, 1, 8)));
    EXPECT_EQ(reports.size(), 1U);
    EXPECT_TRUE(processed.empty());
}

// The message goes to the operator; Esc on it stops every EXP-16 card.
class Exp16MessageTest : public testing::ProgramFixture {};

TEST_F(Exp16MessageTest, EscOnAnAcquisitionErrorSetsTheCountToZero) {
    SimBus& bus = vm().bus;
    // With 0xFF on each port the busy bit stays set, which makes the cold junction read fail.
    SimBus::Mapping busy =
        bus.map(kBase, das8_port::kSpan, [](std::uint16_t) -> std::uint8_t { return 0xFF; }, {});
    Machine machine = vm().machine();
    System system(machine, "");
    system.settings.Exp16Count = 3;
    Das8Settings das8;
    das8.BaseAddress = kBase;
    Exp16Readings readings;
    const Exp16Services services{
        [](int, float, PointValues&) {}, [](int) { return 1; }, [] { return 0.0; },
        Exp16Reporter(system),           Exp16Notifier(system),
    };
    std::string shown;
    // The key has to be supplied before the read below, which waits for it inside the message. The
    // callback collects the 25 rows while the text is showing.
    feedKeys({std::string(1, key::kEsc)}, [&](std::size_t, const TextScreen& screen) {
        for (int row = 1; row <= 25; ++row) {
            shown += rowText(screen, row);
        }
    });
    const AcquisitionState state = cycleNumber(3);
    EXPECT_FALSE(ReadExp16Card(bus, Exp16Cycle{state, false}, 1, das8, thermocoupleCard(3, 1, 4),
                               readings, services));
    EXPECT_EQ(system.settings.Exp16Count, 0);
    EXPECT_NE(shown.find("CJC Data Error."), std::string::npos);
}

}  // namespace
}  // namespace vtx
