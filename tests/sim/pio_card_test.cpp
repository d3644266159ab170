/*
 * Checks the PIO driver against a simulated card with three 8-bit ports and a control register.
 * Each test builds a SimPio at kBase, then calls setUp() to send a control word through the
 * driver, and reads results from the driver's card row or straight from the bus. The order
 * matters, since the mode set must find a card on the bus.
 */
#include "sim/pio_card.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include "acquisition/drivers/pio.h"

namespace vtx {
namespace {

using std::chrono::seconds;

constexpr int kBase = 0x310;

SimPioSettings portBytes(std::array<int, 3> bytes) {
    SimPioSettings settings;
    for (std::size_t line = 0; line < settings.lines.size(); ++line) {
        settings.lines[line].level = (bytes.at(line / 8) >> (line % 8)) & 1;
    }
    return settings;
}

// The driver against the simulated card: what a real card would give.
class SimPioTest : public ::testing::Test {
  protected:
    SimPioTest() {
        cards.recreate(1);
        card().BaseAddress = kBase;
    }

    PioSettings& card() { return cards.at(1).settings; }

    // Not the framework's SetUp(): tests call it themselves, once the simulated card exists. It
    // also refreshes PortTable, which the tests read straight afterwards.
    void setUp(const char* controlWord) {
        card().ControlWord = controlWord;
        SetUpPioPorts(bus, false, cards);
    }

    SimBus bus;
    VirtualClock clock;
    CardRows<PioCard> cards;
};

// Counting characters from the left, the 4th makes port A an input, the 5th the upper half of C,
// the 7th port B and the 8th the lower half of C. With only upper C as input, 0x96 reads as 0x90.
TEST_F(SimPioTest, ModeSetDirectionsFollowTheControlWord) {
    const struct {
        const char* word;
        std::array<int, 3> inputs;  // input lines of ports A, B, C
    } cases[] = {
        {"xxx11x11", {0xFF, 0xFF, 0xFF}}, {"00000000", {0x00, 0x00, 0x00}},
        {"xxx10x00", {0xFF, 0x00, 0x00}}, {"xxx01x00", {0x00, 0x00, 0xF0}},
        {"xxx00x01", {0x00, 0x00, 0x0F}}, {"xxx00x10", {0x00, 0xFF, 0x00}},
    };
    SimPio sim(bus, clock, kBase, portBytes({0x5A, 0xC3, 0x96}));
    ASSERT_TRUE(sim.installed());
    for (const auto& c : cases) {
        setUp(c.word);
        for (int port = 1; port <= 3; ++port) {
            EXPECT_EQ(sim.inputMask(port), c.inputs.at(port - 1)) << c.word << " port " << port;
        }
        // Every latch was cleared, so output lines read 0.
        EXPECT_EQ(card().PortTable.at(1), 0x5A & c.inputs[0]) << c.word;
        EXPECT_EQ(card().PortTable.at(2), 0xC3 & c.inputs[1]) << c.word;
        EXPECT_EQ(card().PortTable.at(3), 0x96 & c.inputs[2]) << c.word;
    }
}

TEST_F(SimPioTest, OutputsAreLatchedAndPortCHalvesAreIndependent) {
    SimPio sim(bus, clock, kBase, portBytes({0x00, 0x00, 0x3C}));
    setUp("xxx01x00");  // port C upper half input, the rest outputs
    EXPECT_EQ(WritePioPort(bus, card(), 1, 0xA5).error, pio_error::kNone);
    WritePioPort(bus, card(), 3, 0x0F);
    EXPECT_EQ(sim.latch(1), 0xA5);
    EXPECT_EQ(bus.in8(kBase), 0xA5);
    // The upper half comes from the input lines (0x30 of 0x3C) and the lower half from the latch
    // (0x0F), together 0x3F.
    EXPECT_EQ(bus.in8(kBase + 2), 0x3F);
    bus.out8(kBase + 3, 0x09);  // bit set/reset: port C bit 4 on
    EXPECT_EQ(sim.latch(3), 0x1F);
    bus.out8(kBase + 3, 0x00);  // bit 0 off
    EXPECT_EQ(sim.latch(3), 0x1E);
    ResetPioOutputs(bus, cards, kAllPioCards);
    EXPECT_EQ(sim.control(), kPioAllOutputs);
    EXPECT_EQ(bus.in8(kBase), 0x00);
    // The lines still carry 0x3C, but port C is now all output, so its cleared latch is what reads
    // back.
    EXPECT_EQ(bus.in8(kBase + 2), 0x00);
}

// Line index 8 is bit 9 for the driver. With a 10 s period it is low for the first 5 s and high
// for the rest; the last step reaches 35 s, which is 5 s into a period, so it reads 1.
TEST_F(SimPioTest, SquareLinesFollowTheClock) {
    SimPioSettings settings;
    settings.lines[8] = {SimPioLine::Shape::Square, 0, 10.0};
    SimPio sim(bus, clock, kBase, settings);
    setUp("xxx11x11");
    const struct {
        int after;  // s since the previous step
        int state;
    } steps[] = {{0, 0}, {4, 0}, {1, 1}, {4, 1}, {1, 0}, {25, 1}};
    for (const auto& step : steps) {
        clock.advance(seconds(step.after));
        ReadPioCards(bus, false, cards, {[](int, int, float, PointValues&) {}, {}});
        EXPECT_EQ(card().BitState.at(9), step.state) << "after " << step.after;
        EXPECT_EQ(card().BitState.at(10), 0);
    }
}

// The masks span all 24 lines: 0x800100 forces bit 0 of port B and bit 7 of port C high, and
// 0x000001 pulls bit 0 of port A low, turning 0x0F into 0x0E.
TEST_F(SimPioTest, Faults) {
    SimPioSettings stuck = portBytes({0x0F, 0x00, 0x00});
    stuck.stuckHigh = 0x800100;
    stuck.stuckLow = 0x000001;
    SimPioSettings absent;
    absent.absent = true;
    const struct {
        const char* name;
        SimPioSettings settings;
        std::array<int, 3> bytes;
    } cases[] = {
        {"stuck", stuck, {0x0E, 0x01, 0x80}},
        {"absent", absent, {0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        SimPio sim(bus, clock, kBase, c.settings);
        setUp("xxx11x11");
        for (int port = 1; port <= 3; ++port) {
            EXPECT_EQ(card().PortTable.at(port), c.bytes.at(port - 1)) << c.name << " " << port;
        }
    }
}

}  // namespace
}  // namespace vtx
