/*
 * Runs the EXP-16 driver against a simulated multiplexer board whose output feeds one input of a
 * simulated DAS-8. A test gives the board temperatures or volts, derives matching driver settings
 * from the same figures and checks that reading and conversion give those values back. The DAS-8's
 * digital outputs select the board's channel, and its converter limits both range and resolution.
 * The DAS-8 belongs to the fixture, while boards come and go within a test and take over its
 * inputs as long as they exist. The last test needs no hardware and checks the default signals
 * alone.
 */
#include "sim/exp16_card.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "acquisition/drivers/exp16.h"
#include "acquisition/drivers/thermocouple.h"

namespace vtx {
namespace {

constexpr int kBase = 0x300;
// Numbered from 1 as the driver does, so the DAS-8's own signal for it is signals[kWiredInput -
// 1].
constexpr int kWiredInput = 3;

// The driver against a simulated EXP-16 on a simulated DAS-8: what it reads
// back from what was set.
class SimExp16Test : public ::testing::Test {
  protected:
    SimExp16Test() { das8Card.BaseAddress = kBase; }

    static Exp16Settings cardFor(const SimExp16Settings& sim, int first, int last) {
        Exp16Settings card;
        card.StartChannel = 1;
        card.EndChannel = SimExp16Settings::kChannels;
        // Gain and type come from the simulated board, so the driver undoes just what the board
        // applied. First and last thermocouple both 0 mean that every channel is read as volts.
        card.Gain = static_cast<float>(sim.gain);
        card.DasChannel = kWiredInput;
        card.FirstThermocouple = first;
        card.LastThermocouple = last;
        card.ThermocoupleType = sim.type;
        // The type must have coefficients, since the result is used without a check.
        card.Coefficients = *ThermocoupleCoefficients(sim.type);
        return card;
    }

    // The readings of channels 1..16 after one read and conversion.
    std::vector<float> readBack(const Exp16Settings& card) {
        std::vector<float> read(SimExp16Settings::kChannels, 0.0F);
        const Exp16Services services{
            [&read](int channel, float reading, PointValues&) {
                // Channels count from 1 and the vector from 0. A channel that is never reported
                // stays at 0.
                read.at(static_cast<std::size_t>(channel - 1)) = reading;
            },
            [](int) { return 1; },
            [] { return 0.0; },
            [](std::string_view, int) { return false; },
            [](std::string_view, int) { return false; },
        };
        const AcquisitionState state;
        const Exp16Cycle cycle{state, false};
        Numbered<PointValues, Exp16Settings::kChannels> values;
        // The raw readings must be taken before they are converted. They are kept in the fixture
        // so that a test can look at the cold junction afterwards.
        EXPECT_TRUE(ReadExp16Card(bus, cycle, 1, das8Card, card, readings, services));
        EXPECT_TRUE(ConvertExp16Card(cycle, 1, card, readings, values, services));
        return read;
    }

    SimBus bus;
    VirtualClock clock;
    // Declared after the bus and clock because it is built from them; members are made in this
    // order and destroyed in reverse.
    SimDas8 das8{bus, clock, kBase, {}};
    Das8Settings das8Card;
    Exp16Readings readings;
};

TEST_F(SimExp16Test, ThermocouplesReadBackTheirTemperature) {
    // The DAS-8 resolves 2.44 mV, that is 2.44 uV at the thermocouple for
    // gain 1000 and 24.4 uV for gain 100.
    const struct {
        const char* type;
        double gain;
        double degrees;
        double tolerance;
    } cases[] = {
        {"K", 1000.0, 100.0, 0.1},  {"K", 100.0, 1000.0, 0.7}, {"J", 100.0, 500.0, 0.3},
        {"T", 1000.0, -100.0, 0.1}, {"T", 1000.0, 22.0, 0.1},  {"E", 100.0, 300.0, 0.3},
    };
    for (const auto& c : cases) {
        SimExp16Settings settings;
        settings.type = c.type;
        settings.thermocouple = ThermocoupleVoltsModel(c.type);
        settings.gain = c.gain;
        // The couple's voltage depends on the difference from this temperature. In the case of 22
        // degrees the difference is zero, so the result rests on the compensation alone.
        settings.coldJunction = {SimSignal::Shape::Constant, 22.0};
        settings.channels[4].signal = {SimSignal::Shape::Constant, c.degrees};
        const SimExp16 sim(das8, kWiredInput, settings);
        ASSERT_TRUE(sim.installed());
        const std::vector<float> read = readBack(cardFor(settings, 1, 16));
        EXPECT_FLOAT_EQ(readings.ColdJunction, 22.0F) << c.type;
        EXPECT_NEAR(read[4], c.degrees, c.tolerance) << c.type << " at " << c.degrees;
    }
}

TEST_F(SimExp16Test, PlainVoltsAndTheChannelAddress) {
    SimExp16Settings settings;
    settings.gain = 1000.0;
    for (std::size_t channel = 0; channel < settings.channels.size(); ++channel) {
        settings.channels[channel] = {
            SimExp16Settings::Channel::Kind::Volts,
            {SimSignal::Shape::Constant, 0.0002 * static_cast<double>(channel)}};
    }
    const SimExp16 sim(das8, kWiredInput, settings);
    const std::vector<float> read = readBack(cardFor(settings, 0, 0));
    for (std::size_t channel = 0; channel < read.size(); ++channel) {
        EXPECT_NEAR(read[channel], 0.0002 * static_cast<double>(channel), 2E-6) << channel + 1;
    }
    EXPECT_EQ(das8.outputs(), 15);  // the last channel's address stays on OP1..OP4
}

TEST_F(SimExp16Test, AnAbsentCardDrivesNothingAndALeavingCardGivesTheInputsBack) {
    // These are the DAS-8's own signals, seen when no board drives its inputs: -1 V on the wired
    // input and 0 V on channel 8, which carries the cold junction.
    das8.settings().signals[kWiredInput - 1] = {SimSignal::Shape::Constant, -1.0};
    das8.settings().signals[7] = {SimSignal::Shape::Constant, 0.0};
    SimExp16Settings settings;
    settings.channels[0] = {SimExp16Settings::Channel::Kind::Volts,
                            {SimSignal::Shape::Constant, 0.5}};
    settings.coldJunction = {SimSignal::Shape::Constant, 30.0};
    const Exp16Settings card = cardFor(settings, 0, 0);
    // -1 V is -409.6 steps from the middle of the range, which rounds to -410.
    const double ownSignal = Exp16Volts(-410, 1.0F);  // the DAS-8's own -1 V
    {
        SimExp16Settings absent = settings;
        absent.absent = true;
        const SimExp16 sim(das8, kWiredInput, absent);
        EXPECT_FALSE(sim.installed());
        EXPECT_NEAR(readBack(card)[0], ownSignal, 3E-3);
        EXPECT_EQ(readings.ColdJunction, 0.0F);
    }
    {
        // This board replaces both signals for as long as the block lasts; its end hands the
        // inputs back, which the two checks after it confirm.
        const SimExp16 sim(das8, kWiredInput, settings);
        EXPECT_NEAR(readBack(card)[0], 0.5, 3E-3);
        EXPECT_EQ(readings.ColdJunction, 30.0F);
    }
    EXPECT_NEAR(readBack(card)[0], ownSignal, 3E-3);
    EXPECT_EQ(readings.ColdJunction, 0.0F);
}

TEST(SimExp16Defaults, ThermocouplesSitNearRoomTemperature) {
    // Channels 3 to 6 are thermocouples of type J, at gain 100.
    const SimExp16Place place{0x300, 2, "J", 100.0, 3, 6};
    const SimExp16Settings card = DefaultSimExp16(place);
    EXPECT_EQ(card.type, "J");
    EXPECT_EQ(card.gain, 100.0);
    for (int number = 1; number <= SimExp16Settings::kChannels; ++number) {
        const SimExp16Settings::Channel& channel =
            card.channels.at(static_cast<std::size_t>(number - 1));
        const bool thermocouple = number >= 3 && number <= 6;
        EXPECT_EQ(channel.kind == SimExp16Settings::Channel::Kind::Temperature, thermocouple)
            << number;
        const double low = channel.signal.centre - channel.signal.amplitude;
        const double high = channel.signal.centre + channel.signal.amplitude;
        if (thermocouple) {
            EXPECT_GE(low, 20.0) << number;
            EXPECT_LE(high, 30.0) << number;
        } else {
            // A plain channel peaks at 2 V after the gain, here 0.02 V at the board's input, well
            // inside the converter's range.
            EXPECT_NEAR(high * card.gain, 2.0, 1E-9) << number;
        }
    }
}

}  // namespace
}  // namespace vtx
