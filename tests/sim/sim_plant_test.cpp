#include "sim/sim_plant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sim/sim_cards.h"

namespace vtx {
namespace {

TEST(SimPlant, AFirstOrderStepResponseAfterItsDeadTime) {
    SimPlantSettings settings;
    settings.gain = 10.0;
    settings.timeConstant = 100.0;
    settings.deadTime = 30.0;
    settings.ambient = 20.0;
    double drive = 0.0;
    SimPlant plant(settings);
    plant.setDrive([&drive] { return drive; });
    EXPECT_DOUBLE_EQ(plant.valueAt(1000.0), 20.0);
    drive = 1.0;
    EXPECT_DOUBLE_EQ(plant.valueAt(1000.0), 20.0);
    for (double t = 1010.0; t <= 1030.0; t += 10.0) {
        EXPECT_DOUBLE_EQ(plant.valueAt(t), 20.0) << "within the dead time, at " << t;
    }
    EXPECT_NEAR(plant.valueAt(1130.0), 20.0 + 10.0 * (1.0 - std::exp(-1.0)), 1e-9);
    EXPECT_NEAR(plant.valueAt(3000.0), 30.0, 1e-6);
    drive = 0.0;
    plant.valueAt(3000.0);
    EXPECT_NEAR(plant.valueAt(3130.0), 20.0 + 10.0 * std::exp(-1.0), 1e-6)
        << "off after the dead time";
}

TEST(SimPlant, NoiseDeviatesTheReadingsNotTheProcess) {
    SimPlantSettings settings;
    settings.noise = 0.5;
    settings.ambient = 20.0;
    SimPlant plant(settings);
    double sum = 0.0;
    double squares = 0.0;
    constexpr int kReadings = 4000;
    for (int k = 0; k < kReadings; ++k) {
        const double value = plant.valueAt(k);
        sum += value;
        squares += (value - 20.0) * (value - 20.0);
    }
    EXPECT_NEAR(sum / kReadings, 20.0, 0.05);
    EXPECT_NEAR(std::sqrt(squares / kReadings), 0.5, 0.05);
}

TEST(SimPlant, TheDescriptionConnectsAnOutputToAnInput) {
    const std::string text =
        "pio 0x310\n"
        "das8 0x300\n"
        "channel 2 plant oven\n"
        "plant oven\n"
        "drive pio 0x310 11\n"
        "gain 5\n"
        "time-constant 0\n"
        "ambient 1\n";
    std::string error;
    const std::optional<SimCardsConfig> config = ParseSimCards(text, error);
    ASSERT_TRUE(config) << error;
    SimBus bus;
    VirtualClock clock;
    SimCards cards = InstallSimCards(bus, clock, *config);
    ASSERT_EQ(cards.plants.size(), 1U);
    EXPECT_DOUBLE_EQ(cards.plants[0]->valueAt(10.0), 1.0);
    constexpr int kBase = 0x310;
    bus.out8(kBase + 3, 0x80);  // every port an output
    bus.out8(kBase + 1, 0x04);  // port 2 bit 2: PIO bit 11
    EXPECT_DOUBLE_EQ(cards.plants[0]->valueAt(20.0), 6.0);
}

TEST(SimPlant, FaultsOfTheDescription) {
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"das8 0x300\nchannel 1 plant nowhere\n", "no plant \"nowhere\" is described"},
        {"plant a\nplant a\n", "line 2: plant \"a\" is named twice"},
        {"plant a\ndrive pio 0x310 25\n", "line 2: \"drive\" is not written as it should be"},
        {"plant a\ndrive das8 0x300 5\n", "line 2: \"drive\" is not written as it should be"},
        {"plant a\ntime-constant -1\n", "line 2: \"time-constant\" is not written as it should be"},
        {"plant\n", "line 1: a plant needs one name"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseSimCards(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
}  // namespace vtx
