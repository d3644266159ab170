/*
 * Checks the PIO driver, from control words and port bytes down to the single bit states passed on
 * for processing. Two simulated cards answer with fixed bytes, and the bus log shows which ports
 * were touched and in what order. ReadPioCards stores each card's bytes in PortTable, derives
 * BitState from them and calls the point service for all 24 bits, while set-up reads the ports
 * without calling it. The last test feeds the system's own services and checks what repeated
 * passes leave in the point values.
 */
#include "acquisition/drivers/pio.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "acquisition/driver_services.h"
#include "app/program_fixture.h"
#include "app/system.h"
#include "platform/sim_bus.h"

namespace vtx {
namespace {

constexpr int kBase1 = 0x310;
constexpr int kBase2 = 0x320;

using Access = SimBus::Access;

Access wrote(int port, std::uint8_t value) {
    return {true, static_cast<std::uint16_t>(port), value};
}
Access read(int port, std::uint8_t value) {
    return {false, static_cast<std::uint16_t>(port), value};
}

// Characters map to bits 7 down to 0. Bit 7 is forced to 1 and bits 6, 5 and 2 to 0; the others
// are set only by a 1. So 01101110 keeps just bits 3 and 1 and gives 0x8A, and missing characters
// count as 0: xxx1 gives 0x90.
TEST(PioControlValue, ForcesTheModeCharacters) {
    const struct {
        const char* word;
        int value;
    } cases[] = {
        {"00000000", 0x80}, {"11111111", 0x9B}, {"xxx11x11", 0x9B}, {"xxx10x01", 0x91},
        {"01101110", 0x8A}, {"xxx1", 0x90},     {"", 0x80},         {"XXX1Xx1x", 0x92},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PioControlValue(c.word), c.value) << '"' << c.word << '"';
    }
}

// Two cards whose ports answer from fixed bytes, and a pass that records
// every state handed to the point processor.
class PioTest : public ::testing::Test {
  protected:
    PioTest() {
        cards.recreate(2);
        cards.at(1).settings.BaseAddress = kBase1;
        cards.at(2).settings.BaseAddress = kBase2;
        for (int card = 1; card <= 2; ++card) {
            cards.at(card).settings.ControlWord = "xxx11x11";
        }
        answer(kBase1, {0x01, 0x80, 0xF0}, mapping1);
        answer(kBase2, {0xFF, 0x00, 0x5A}, mapping2);
        bus.setLogging(true);
    }

    void answer(int base, std::array<std::uint8_t, 3> bytes, SimBus::Mapping& mapping) {
        // Gives up the old mapping first. With the assignment below alone, the new mapping would
        // be made while the old one still existed.
        mapping = {};
        // The handler copies base and bytes, since it is called after answer has returned. The
        // write handler is empty, so a write shows up in the log but does not change what is read
        // back.
        mapping = bus.map(static_cast<std::uint16_t>(base), pio_port::kSpan,
                          [=](std::uint16_t port) -> std::uint8_t {
                              const int offset = port - base;
                              return offset < 3 ? bytes.at(static_cast<std::size_t>(offset)) : 0xFF;
                          },
                          {});
    }

    struct Processed {
        int card;
        int bit;
        float state;
    };

    PioServices services() {
        return {[this](int card, int bit, float state, PointValues& values) {
                    processed.push_back({card, bit, state});
                    // States are added up, so a value left from earlier stays visible until
                    // something clears it.
                    values.Full += state;
                },
                [this] { return uniforms.at(next++ % uniforms.size()); }};
    }

    void pass(bool demo = false) { ReadPioCards(bus, demo, cards, services()); }

    SimBus bus;
    SimBus::Mapping mapping1;
    SimBus::Mapping mapping2;
    CardRows<PioCard> cards;
    std::vector<double> uniforms{0.0};
    std::size_t next = 0;
    std::vector<Processed> processed;
};

// For each card the control byte goes out before its three ports are read. Bits number the lines
// from port A upwards: bit 16 is the top line of port B, set in 0x80, and bit 17 the lowest line
// of port C, clear in 0xF0. Set-up also resets the stored 3.0 to 0.
TEST_F(PioTest, SetUpProgramsThenReadsEveryCard) {
    cards.at(2).settings.ControlWord = "00000000";
    cards.at(1).values.at(7).Full = 3.0F;
    SetUpPioPorts(bus, false, cards);
    const std::vector<Access> expected = {
        wrote(kBase1 + 3, 0x9B), read(kBase1, 0x01), read(kBase1 + 1, 0x80), read(kBase1 + 2, 0xF0),
        wrote(kBase2 + 3, 0x80), read(kBase2, 0xFF), read(kBase2 + 1, 0x00), read(kBase2 + 2, 0x5A),
    };
    EXPECT_EQ(bus.log(), expected);
    const PioSettings& card = cards.at(1).settings;
    EXPECT_EQ(card.PortTable.at(1), 0x01);
    EXPECT_EQ(card.PortTable.at(3), 0xF0);
    EXPECT_EQ(card.BitState.at(1), 1);
    EXPECT_EQ(card.BitState.at(16), 1);
    EXPECT_EQ(card.BitState.at(17), 0);
    EXPECT_EQ(card.BitState.at(24), 1);
    EXPECT_EQ(cards.at(1).values.at(7).Full, 0.0F);
    EXPECT_TRUE(processed.empty());
}

TEST_F(PioTest, ReadProcessesEveryBitOfEveryCardInSlotOrder) {
    cards.at(1).settings.StartBit = 5;
    cards.at(1).settings.EndBit = 6;
    pass();
    const std::vector<Access> expected = {
        read(kBase1, 0x01), read(kBase1 + 1, 0x80), read(kBase1 + 2, 0xF0),
        read(kBase2, 0xFF), read(kBase2 + 1, 0x00), read(kBase2 + 2, 0x5A),
    };
    EXPECT_EQ(bus.log(), expected);
    ASSERT_EQ(processed.size(), 48U);
    for (int i = 0; i < 48; ++i) {
        const Processed& p = processed.at(static_cast<std::size_t>(i));
        EXPECT_EQ(p.card, i / 24 + 1) << "call " << i;
        EXPECT_EQ(p.bit, i % 24 + 1) << "call " << i;
    }
    // Card 2: port A 0xFF, port C 0x5A.
    EXPECT_EQ(processed.at(24).state, 1.0F);
    EXPECT_EQ(processed.at(24 + 16).state, 0.0F);
    EXPECT_EQ(processed.at(24 + 17).state, 1.0F);
    EXPECT_EQ(cards.at(2).settings.PortTable.at(3), 0x5A);
}

// Only the direction O exempts a bit from inversion; a blank is inverted like an input. PortTable
// keeps the byte as read, so inversion shows only in BitState and in the state passed on.
TEST_F(PioTest, InversionSparesOutputBits) {
    const struct {
        bool invert;
        const char* direction;
        std::uint8_t line;  // every line of port A
        int state;
    } cases[] = {
        {true, "I", 0xFF, 0}, {true, "I", 0x00, 1},  {true, "O", 0xFF, 1},  {true, "O", 0x00, 0},
        {true, " ", 0xFF, 0}, {false, "I", 0xFF, 1}, {false, "I", 0x00, 0}, {false, "O", 0x00, 0},
    };
    for (const auto& c : cases) {
        PioSettings& card = cards.at(1).settings;
        card.InvertInputs = c.invert;
        card.Direction.at(3) = c.direction;
        answer(kBase1, {c.line, 0x00, 0x00}, mapping1);
        processed.clear();
        pass();
        EXPECT_EQ(card.BitState.at(3), c.state)
            << "invert " << c.invert << " direction \"" << c.direction << "\" line " << +c.line;
        EXPECT_EQ(processed.at(2).state, static_cast<float>(c.state)) << "line " << +c.line;
        EXPECT_EQ(card.PortTable.at(1), c.line);
    }
}

TEST_F(PioTest, DemoBytesTouchNoPort) {
    const struct {
        double uniform;
        int byte;
    } cases[] = {{0.0, 0}, {0.5, 128}, {0.999, 0}, {100.5 / 256, 100}, {101.5 / 256, 102}};
    for (const auto& c : cases) {
        uniforms = {c.uniform};
        pass(true);
        EXPECT_EQ(cards.at(1).settings.PortTable.at(2), c.byte) << "u " << c.uniform;
    }
    SetUpPioPorts(bus, true, cards);
    ResetPioOutputs(bus, cards, 1);
    EXPECT_TRUE(bus.log().empty());
    // The last pass left 102 here, so the two calls above do not keep the old demo byte.
    EXPECT_EQ(cards.at(1).settings.PortTable.at(2), 0);
}

// A single card number writes nothing. The marker for all cards sends 0x80 to both, whatever their
// own control word says.
TEST_F(PioTest, ResetProgramsEveryCardAsOutputsOnlyForTheAllMarker) {
    ResetPioOutputs(bus, cards, 2);
    EXPECT_TRUE(bus.log().empty());
    ResetPioOutputs(bus, cards, kAllPioCards);
    const std::vector<Access> expected = {wrote(kBase1 + 3, 0x80), wrote(kBase2 + 3, 0x80)};
    EXPECT_EQ(bus.log(), expected);
}

// Port numbers start at 1, so port 2 is at base + 1. A write is refused for a port outside 1 to 3,
// a value that does not fit a byte, base 0, or a base such as 0xFFFD, whose control port would lie
// at 0x10000.
TEST_F(PioTest, PortWritesGoToTheirPortAndRefuseTheRest) {
    PioSettings& card = cards.at(2).settings;
    EXPECT_EQ(WritePioPort(bus, card, 2, 0xA5).error, pio_error::kNone);
    EXPECT_EQ(bus.log(), std::vector<Access>{wrote(kBase2 + 1, 0xA5)});
    EXPECT_EQ(card.PortTable.at(2), 0xA5);
    bus.clearLog();
    const struct {
        int base;
        int port;
        int byte;
    } cases[] = {{kBase2, 0, 1},   {kBase2, 4, 1}, {kBase2, 1, -1},
                 {kBase2, 1, 256}, {0, 1, 1},      {0xFFFD, 1, 1}};
    for (const auto& c : cases) {
        card.BaseAddress = c.base;
        EXPECT_EQ(WritePioPort(bus, card, c.port, c.byte).error, pio_error::kRefused)
            << "base " << c.base << " port " << c.port << " byte " << c.byte;
    }
    EXPECT_TRUE(bus.log().empty());
    // A refused write must not reach the table either, or it would show a byte that was never
    // sent.
    EXPECT_EQ(card.PortTable.at(1), 0);
}

TEST_F(PioTest, ACardWithoutAddressIsNotTouchedButStillProcessed) {
    cards.at(1).settings.BaseAddress = 0;
    cards.at(1).settings.PortTable.at(1) = 0x04;
    pass();
    EXPECT_EQ(bus.log().size(), 3U);  // card 2 only
    EXPECT_EQ(processed.at(2).state, 1.0F);
    EXPECT_EQ(processed.size(), 48U);
}

// The loaded test's services: bit 2 of card 2 counts its rising edges,
// which the point value processor does only for a digital slot.
class PioSystemTest : public testing::ProgramFixture {};

TEST_F(PioSystemTest, BitsCountTransitionsAsDigitalSlots) {
    SimBus& bus = vm().bus;
    Machine machine = vm().machine();
    System system(machine, "");
    CardRows<PioCard>& cards = system.cards.Pio;
    cards.recreate(2);
    cards.at(2).settings.BaseAddress = kBase2;
    cards.at(2).parameters.at(2).AKey = 'O';
    cards.at(2).parameters.at(3).AKey = 'I';
    std::uint8_t line = 0;
    SimBus::Mapping mapping =
        bus.map(kBase2, pio_port::kSpan, [&line](std::uint16_t) { return line; }, {});
    const PioServices services = SystemPioServices(system);
    for (const std::uint8_t byte : {0x00, 0x06, 0x06, 0x00, 0x06}) {
        line = byte;
        ReadPioCards(bus, false, cards, services);
    }
    EXPECT_EQ(cards.at(2).values.at(2).Full, 2.0F);
    EXPECT_EQ(cards.at(2).values.at(3).Full, 1.0F);
}

}  // namespace
}  // namespace vtx
