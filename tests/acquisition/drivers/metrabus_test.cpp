/*
 * Checks the MTherm-20 and MAO-8 drivers: conversions between values, words and codes through
 * tables, and port traffic through a simulated interface card. The simulation follows the bus in
 * miniature: a write to the address port selects a register, and the next data access goes to
 * whatever is selected. An echo offset and a busy count let tests provoke mismatches and long
 * waits. The echoes object lives as long as the fixture, so mismatch counts carry over from one
 * pass or output write to the next.
 */
#include "acquisition/drivers/metrabus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/sim_bus.h"

namespace vtx {
namespace {

constexpr std::uint16_t kBase = 0x360;
// The board answers at three bus addresses, 16 to 18: channel echo, low byte and high byte.
constexpr int kBoard = 16;

using Access = SimBus::Access;

Access wrote(int offset, std::uint8_t value) {
    return {true, static_cast<std::uint16_t>(kBase + offset), value};
}
Access read(int offset, std::uint8_t value) {
    return {false, static_cast<std::uint16_t>(kBase + offset), value};
}

TEST(Mao8Code, ValuesBecomeCodesOfTheirRange) {
    const struct {
        const char* letter;
        float value;
        int code;
    } cases[] = {
        {"I", 12.0F, 127},
        {"I", 20.0F, 255},
        {"I", 4.0F, 0},
        {"-V", -10.0F, 0},
        {"-V", 0.0F, 127},
        {"V", 5.0F, 127},
        {"v", 5.0F, 255},
        {"-v", 0.0F, 127},
        {"x", 2.5F, 127},
        {"-V ", 10.0F, 255},
        // Outside the range the code stays at the nearer end instead of wrapping.
        {"I", 0.0F, 0},
        {"I", 25.0F, 255},
        {"v", 6.0F, 255},
        {"-v", -7.0F, 0},
        {"V", 1E+30F, 255},
        {"V", -1E+30F, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mao8Code(c.letter, c.value), c.code) << c.letter << " " << c.value;
    }
    // NaN compares false with both ends of a range, and converting it to an integer is undefined
    // in C++, so it needs a result of its own.
    EXPECT_EQ(Mao8Code("V", std::numeric_limits<float>::quiet_NaN()), 0);
}

// A word with the top bit set is negative in ones' complement: 0xFFF6 is -(0xFFFF - 0xFFF6) = -9,
// and 0xFFFF is 0. Readings count tenths, so 250 becomes 25.0, while a voltage channel divides by
// 400, so 400 becomes 1.0.
TEST(Mtherm20Reading, WordsBecomeReadingsAndValues) {
    const struct {
        int word;
        bool voltage;
        int reading;
        float value;
    } cases[] = {
        {0x00FA, false, 250, 25.0F},     {0xFFFF, false, 0, 0.0F},
        {0x7FFF, false, 32767, 3276.7F}, {0x8000, false, -32767, -3276.7F},
        {0xFFF6, false, -9, -0.9F},      {0x0190, true, 400, 1.0F},
        {0x0000, true, 0, 0.0F},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mtherm20Reading(c.word), c.reading) << "word " << c.word;
        EXPECT_FLOAT_EQ(Mtherm20Value(Mtherm20Reading(c.word), c.voltage), c.value)
            << "word " << c.word << " voltage " << c.voltage;
    }
}

// An interface card whose board answers from fixed bytes, and a pass that
// records every value handed to the point processor and every message.
class MetraBusTest : public ::testing::Test {
  protected:
    MetraBusTest() {
        bus.setLogging(true);
        mapping = bus.map(
            kBase, metrabus_port::kSpan,
            [this](std::uint16_t port) -> std::uint8_t {
                if (port == kBase + metrabus_port::kStatus) {
                    // The counter drops with each status read: starting at 2, two reads report
                    // busy and the third reports ready.
                    return busyReads-- > 0 ? metrabus_status::kBusy : 0;
                }
                return dataAt(selected);
            },
            [this](std::uint16_t port, std::uint8_t value) {
                if (port == kBase + metrabus_port::kAddress) {
                    selected = value;
                } else if (selected == kBoard) {
                    // A data write to the board picks the channel and restarts the busy count. The
                    // offset alters what is read back later, not the byte in the log.
                    channelByte = value + echoOffset;
                    busyReads = busyPerConversion;
                } else {
                    // Data for other addresses lands in one shared latch, which stands in for the
                    // MAO-8 outputs.
                    latched = value + echoOffset;
                }
            });
        board.BusAddress = kBoard;
        board.StartChannel = 3;
        board.EndChannel = 3;
        // Output n sits at address 32 + n - 1, so output 2, which the tests use, is at 33.
        mao8.BusAddress = 32;
        mao8.RangeLetter.at(2) = "I";
    }

    std::uint8_t dataAt(int address) const {
        switch (address - kBoard) {
            case mtherm20_register::kChannel:
                return static_cast<std::uint8_t>(channelByte);
            case mtherm20_register::kLowByte:
                // With the high byte 0x00 this forms 0x00FA, a fixed reading of 250 for whichever
                // channel is selected.
                return 0xFA;
            case mtherm20_register::kHighByte:
                return 0x00;
            default:
                return static_cast<std::uint8_t>(latched);
        }
    }

    MetraBusServices services() {
        return {
            [this](int channel, float value, PointValues& values) {
                processed.push_back({channel, value});
                values.Full = value;
            },
            [this](int channel) { return intervals.at(channel); },
            [this] { return uniform; },
            [this](std::string_view text, int) {
                reports.emplace_back(text);
                // A true result stands for Esc on the message.
                return escape;
            },
        };
    }

    // Values and mismatch counts stay in the fixture, so repeated calls behave like successive
    // cycles. A false result means that Esc ended the pass.
    bool pass(int n, bool demo = false) {
        AcquisitionState state;
        state.CycleCount = n;
        return ReadMtherm20Board(bus, MetraBusCycle{state, demo}, board, kBase, values, echoes,
                                 services());
    }

    // Works on output 2 and returns the driver's echo for it.
    int writeMao8(float value, bool demo = false, bool readBackOnly = false) {
        return WriteMao8Output(bus, demo, mao8, kBase, 2, value, readBackOnly, echoes, services());
    }

    struct Processed {
        int channel;
        float value;
    };

    SimBus bus;
    SimBus::Mapping mapping;
    int selected = 0;
    int channelByte = 0;
    int latched = 0;
    int echoOffset = 0;
    int busyReads = 0;
    int busyPerConversion = 2;
    Mtherm20Settings board;
    Mao8Settings mao8;
    Mtherm20Values values;
    MetraBusEchoes echoes;
    Numbered<int, Mtherm20Settings::kChannels> intervals{1};
    double uniform = 0.0;
    bool escape = false;
    std::vector<Processed> processed;
    std::vector<std::string> reports;
};

// The echo is read without a new select, because the board's first address is still active. The
// low and high bytes each need their own select, and address 0 at the end releases the board.
TEST_F(MetraBusTest, OneChannelReadSelectsConvertsReadsAndDeselects) {
    board.ChannelLetter.at(3) = "V";
    EXPECT_TRUE(pass(0));
    const std::vector<Access> expected = {
        wrote(1, kBoard),     wrote(0, 3 + 32), read(1, 0x80),        read(1, 0x80),
        read(1, 0x00),        read(0, 3 + 32),  wrote(1, kBoard + 1), read(0, 0xFA),
        wrote(1, kBoard + 2), read(0, 0x00),    wrote(1, 0),
    };
    EXPECT_EQ(bus.log(), expected);
    ASSERT_EQ(processed.size(), 1U);
    EXPECT_FLOAT_EQ(processed[0].value, 250 / 400.0F);
    EXPECT_TRUE(reports.empty());
}

// The count starts again after each message, so one mismatch per cycle is reported at 11, 22 and
// 33.
TEST_F(MetraBusTest, EveryEleventhEchoMismatchIsReported) {
    echoOffset = 1;
    std::vector<int> reportedAt;
    for (int n = 1; n <= 33; ++n) {
        reports.clear();
        pass(n);
        if (!reports.empty()) {
            reportedAt.push_back(n);
            EXPECT_EQ(reports[0], "MTherm-20 channel number 3 does not correlate.");
        }
    }
    EXPECT_EQ(reportedAt, (std::vector<int>{11, 22, 33}));
    // A mismatch still delivers the board's reading.
    EXPECT_EQ(processed.size(), 33U);
}

// Ten channels in one pass bring the count to 10. With a shared counter the MAO-8 mismatch would
// be the eleventh and give a message; instead channel 11 is the eleventh. The output echo is 127 +
// 1 = 128.
TEST_F(MetraBusTest, ChannelMismatchesCountTogetherApartFromTheOutputs) {
    echoOffset = 1;
    board.StartChannel = 1;
    board.EndChannel = 10;
    pass(1);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(writeMao8(12.0F), 128);
    EXPECT_TRUE(reports.empty()) << "the MAO-8 outputs count on their own";
    board.StartChannel = 11;
    board.EndChannel = 11;
    pass(2);
    EXPECT_EQ(reports, std::vector<std::string>{"MTherm-20 channel number 11 does not correlate."});
}

// After the bounded wait the board is read all the same: what it returns is
// kept, and a matching echo is no mismatch.
TEST_F(MetraBusTest, BusyThatNeverClearsStillReadsTheBoard) {
    busyPerConversion = 1000;
    // Eleven passes are needed: if a timeout counted as a mismatch, a message would appear only on
    // the eleventh.
    for (int n = 1; n <= 11; ++n) {
        // Clearing here leaves just the last pass in the log for the counts below.
        bus.clearLog();
        processed.clear();
        pass(n);
        ASSERT_EQ(processed.size(), 1U) << "cycle " << n;
    }
    const std::vector<Access>& log = bus.log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const Access& a) { return !a.write; }),
              kMetraBusBusyReads + 3)
        << "the status reads, then the echo and both bytes";
    EXPECT_EQ(log.back(), wrote(1, 0)) << "the board is deselected after reading";
    EXPECT_TRUE(reports.empty());
}

TEST_F(MetraBusTest, EscOnTheMismatchMessageEndsThePass) {
    echoOffset = 1;
    board.EndChannel = 5;
    // Starts one short of the limit, so the first mismatch, on channel 3, brings up the message.
    // Esc then keeps that channel's reading from being delivered, and channels 4 and 5 are not
    // reached.
    echoes.Mtherm20 = 10;
    escape = true;
    EXPECT_FALSE(pass(1));
    EXPECT_EQ(reports.size(), 1U);
    EXPECT_TRUE(processed.empty());
}

// Each case breaks one limit: base 0xFFFF would put the second port past 16 bits, address 254
// would put the high byte register at 256, and channels run from 1 to 20.
TEST_F(MetraBusTest, RefusedArgumentsTouchNoPort) {
    const struct {
        int base;
        int busAddress;
        int channel;
    } cases[] = {{0, kBoard, 1},  {0xFFFF, kBoard, 1}, {kBase, -1, 1},
                 {kBase, 254, 1}, {kBase, kBoard, 0},  {kBase, kBoard, 21}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mtherm20Register(bus, c.base, c.busAddress, c.channel, false).error,
                  metrabus_error::kRefused)
            << "base " << c.base << " address " << c.busAddress << " channel " << c.channel;
    }
    // The whole board has to fit: output 2 would be at 250, but output 8 would be at 256. The
    // refused write returns the stored echo, and output 9, which has none, returns 0.
    mao8.BusAddress = 249;
    mao8.Echo.at(2) = 77;
    EXPECT_EQ(writeMao8(12.0F), 77);
    EXPECT_EQ(WriteMao8Output(bus, false, mao8, kBase, 9, 1.0F, false, echoes, services()), 0);
    EXPECT_TRUE(bus.log().empty());
}

TEST_F(MetraBusTest, DemoReadingsTouchNoPort) {
    board.StartChannel = 1;
    board.EndChannel = 2;
    board.ChannelLetter.at(2) = "V";
    // Both channels land on an exact half with this number, so the test also fixes the rounding
    // rule.
    uniform = 0.5;
    pass(0, true);
    // Channel 1: round(0.5 x 203 + 151) = 252 (the half goes to even);
    // channel 2: round(0.5 x 205 + 152) = 254.5 -> 254, in volts.
    ASSERT_EQ(processed.size(), 2U);
    EXPECT_FLOAT_EQ(processed[0].value, 25.2F);
    EXPECT_FLOAT_EQ(processed[1].value, 254 / 400.0F);
    mao8.Echo.at(2) = 5;
    EXPECT_EQ(writeMao8(20.0F, true), 5);
    EXPECT_TRUE(bus.log().empty());
}

// A channel is due when the cycle number is a multiple of its interval, so interval 3 selects
// cycles 0, 3 and 6 but not 1 or 2.
TEST_F(MetraBusTest, ChannelsFollowTheirInterval) {
    board.StartChannel = 1;
    board.EndChannel = 2;
    intervals.at(2) = 3;
    const struct {
        int cycle;
        std::vector<int> channels;
    } cases[] = {{0, {1, 2}}, {1, {1}}, {2, {1}}, {3, {1, 2}}, {6, {1, 2}}};
    for (const auto& c : cases) {
        processed.clear();
        pass(c.cycle, true);
        std::vector<int> channels;
        for (const Processed& p : processed) {
            channels.push_back(p.channel);
        }
        EXPECT_EQ(channels, c.channels) << "cycle " << c.cycle;
    }
}

TEST_F(MetraBusTest, Mao8WriteLatchesTheCodeAndChecksTheEcho) {
    EXPECT_EQ(writeMao8(12.0F), 127);
    const std::vector<Access> expected = {wrote(1, 33), wrote(0, 127), read(0, 127)};
    EXPECT_EQ(bus.log(), expected);
    bus.clearLog();
    // With read-back only, the value 0.0 is not sent: the address is selected, and the 127 latched
    // before is read again.
    EXPECT_EQ(writeMao8(0.0F, false, true), 127);
    EXPECT_EQ(bus.log(), (std::vector<Access>{wrote(1, 33), read(0, 127)}));
    EXPECT_EQ(mao8.Echo.at(2), 127);
}

// Integer division gives the expected number of messages: 0 up to write 10, 1 from write 11, 2 at
// write 22.
TEST_F(MetraBusTest, EveryEleventhMao8MismatchIsReported) {
    echoOffset = 1;
    for (int write = 1; write <= 22; ++write) {
        writeMao8(12.0F);
        EXPECT_EQ(reports.size(), static_cast<std::size_t>(write / 11)) << "write " << write;
    }
    EXPECT_EQ(reports[0],
              "The MAO-8 output channels do not verify. Check connections and/or "
              "wire length. ");
}

// Card 3 has an address but lies beyond the count of 2, so it yields 0 just like numbers outside
// the bank.
TEST(MetraBusInterfaceBase, OnlyInstalledInterfaceCardsHaveABase) {
    CardBank cards;
    cards.count = 2;
    cards.baseAddress(1) = 0x360;
    cards.baseAddress(2) = 0x380;
    cards.baseAddress(3) = 0x3A0;
    const struct {
        int card;
        int base;
    } cases[] = {{1, 0x360}, {2, 0x380}, {3, 0}, {0, 0}, {5, 0}, {-1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(MetraBusInterfaceBase(cards, c.card), c.base) << "card " << c.card;
    }
}

}  // namespace
}  // namespace vtx
