#include "sim/sim_cards.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>

namespace vtx {
namespace {

TEST(SimCards, ReadsEveryStatement) {
    std::string error;
    const std::optional<SimCardsConfig> config = ParseSimCards(
        "# two cards\n"
        "das8 0x300\n"
        "  channel 1 constant 2.5\n"
        "  channel 8 sine 1.0 60 0.5   # swing\n"
        "  counter 2 rate 5\n"
        "  input 3 on\n"
        "  busy-reads 7\n"
        "  fault stuck-high 0x001\n"
        "  fault stuck-low 0x800\n"
        "das8 800\n"
        "  fault busy\n"
        "  fault absent\n",
        error);
    ASSERT_TRUE(config) << error;
    ASSERT_EQ(config->das8.size(), 2U);
    const SimDas8Settings& first = config->das8[0].settings;
    EXPECT_EQ(config->das8[0].base, 0x300);
    EXPECT_EQ(first.signals[0].centre, 2.5);
    EXPECT_EQ(first.signals[7].shape, SimSignal::Shape::Sine);
    EXPECT_EQ(first.signals[7].amplitude, 1.0);
    EXPECT_EQ(first.signals[7].period, 60.0);
    EXPECT_EQ(first.signals[7].centre, 0.5);
    EXPECT_EQ(first.eventRates[1], 5.0);
    EXPECT_EQ(first.inputs, 0b100);
    EXPECT_EQ(first.busyReads, 7);
    EXPECT_EQ(first.stuckHigh, 0x001);
    EXPECT_EQ(first.stuckLow, 0x800);
    EXPECT_FALSE(first.busyNeverClears);
    const SimDas8Settings& second = config->das8[1].settings;
    EXPECT_EQ(config->das8[1].base, 800);
    EXPECT_TRUE(second.busyNeverClears);
    EXPECT_TRUE(second.absent);
}

TEST(SimCards, RefusesWhatItCannotRead) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"channel 1 constant 1\n", "line 1: \"channel\" before any card"},
        {"das8\n", "line 1: a DAS-8 needs one base address from 1 to 0xFFF8"},
        {"das8 0\n", "line 1: a DAS-8 needs one base address from 1 to 0xFFF8"},
        {"das8 0x300\nchannel 9 constant 1\n",
         "line 2: \"channel\" is not written as it should be"},
        {"das8 0x300\nchannel 1 constant x\n",
         "line 2: \"channel\" is not written as it should be"},
        {"das8 0x300\ncounter 3 rate 1\n", "line 2: \"counter\" is not written as it should be"},
        {"das8 0x300\ncounter 1 rate -1\n", "line 2: \"counter\" is not written as it should be"},
        {"das8 0x300\ninput 1 maybe\n", "line 2: \"input\" is not written as it should be"},
        {"das8 0x300\nfault stuck-high 0x1000\n",
         "line 2: \"fault\" is not written as it should be"},
        {"das8 0x300\n\nrelay 0x310\n", "line 3: unknown statement \"relay\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseSimCards(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

class SimCardsFileTest : public ::testing::Test {
  protected:
    SimCardsFileTest() { dir_ = vtx::MakeTempDirectory("vtx-sim"); }
    ~SimCardsFileTest() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
};

TEST_F(SimCardsFileTest, WithoutAFileCardsSitAtTheConfiguredAddresses) {
    SimCardPlaces places;
    places.das8Bases = {0x300, 0, 0x320, 0};
    std::string error;
    const std::optional<SimCardsConfig> config = LoadSimCards(dir_, places, error);
    ASSERT_TRUE(config);
    ASSERT_EQ(config->das8.size(), 2U);
    EXPECT_EQ(config->das8[0].base, 0x300);
    EXPECT_EQ(config->das8[1].base, 0x320);

    SimBus bus;
    VirtualClock clock;
    const SimCards cards = InstallSimCards(bus, clock, *config);
    EXPECT_TRUE(bus.mapped(0x307));
    EXPECT_TRUE(bus.mapped(0x320));
    EXPECT_FALSE(bus.mapped(0x310));
}

TEST_F(SimCardsFileTest, TheFileDecidesAndItsFaultsAreNamed) {
    std::ofstream(dir_ / "SimCards") << "das8 0x310\nfault absent\nbogus\n";
    SimCardPlaces places;
    places.das8Bases = {0x300};
    std::string error;
    EXPECT_FALSE(LoadSimCards(dir_, places, error));
    EXPECT_NE(error.find("line 3: unknown statement \"bogus\""), std::string::npos) << error;

    std::ofstream(dir_ / "SimCards") << "das8 0x310\nfault absent\ndas8 0x320\n";
    const std::optional<SimCardsConfig> config = LoadSimCards(dir_, places, error);
    ASSERT_TRUE(config);
    SimBus bus;
    VirtualClock clock;
    const SimCards cards = InstallSimCards(bus, clock, *config);
    EXPECT_FALSE(bus.mapped(0x300));
    EXPECT_FALSE(bus.mapped(0x310));
    EXPECT_TRUE(bus.mapped(0x320));
}

}  // namespace
}  // namespace vtx
