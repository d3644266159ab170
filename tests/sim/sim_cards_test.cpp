/*
 * Checks the path from a text description of simulated cards to cards installed on a bus.
 * ParseSimCards turns text into a SimCardsConfig or an error naming the line, ReadSimCards does so
 * from a byte source, and LoadSimCards takes a file named SimCards in a directory or falls back to
 * configured addresses. InstallSimCards then builds the cards, and the tests probe single ports to
 * see where they landed. Statements apply to the card or board opened last, so their order carries
 * meaning.
 */
#include "sim/sim_cards.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string_view>

namespace vtx {
namespace {

// Numbers in the text count from 1 and array entries from 0, so channel 8 lands in signals[7] and
// input 3 sets bit 2, 0b100. Addresses may be hexadecimal or decimal. A sine is written as
// amplitude, period, centre, which is not the order of the fields in SimSignal.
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
    // The busy fault further down belongs to the second card and must not leak back into the
    // first.
    EXPECT_FALSE(first.busyNeverClears);
    const SimDas8Settings& second = config->das8[1].settings;
    EXPECT_EQ(config->das8[1].base, 800);
    EXPECT_TRUE(second.busyNeverClears);
    EXPECT_TRUE(second.absent);
}

// The base limit leaves room for eight ports: 0xFFF8 + 7 = 0xFFFF. Fault masks cover twelve bits,
// so 0x800 is accepted elsewhere and 0x1000 is refused here. The last case shows that blank lines
// count towards the line number.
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
        // The whole message is compared, so rewording an error in the parser means changing these
        // tables too.
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Numbers that are no level, period, rate or gain of any card: not a number,
// infinite, or beyond what a card's arithmetic can carry.
TEST(SimCards, RefusesNumbersNoCardCanUse) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"das8 0x300\nchannel 1 constant nan\n",
         "line 2: \"channel\" is not written as it should be"},
        {"das8 0x300\nchannel 1 constant -inf\n",
         "line 2: \"channel\" is not written as it should be"},
        {"das8 0x300\nchannel 1 sine 1 infinity\n",
         "line 2: \"channel\" is not written as it should be"},
        {"das8 0x300\nchannel 1 sine 1e300 60\n",
         "line 2: \"channel\" is not written as it should be"},
        {"das8 0x300\ncounter 1 rate inf\n", "line 2: \"counter\" is not written as it should be"},
        {"das8 0x300\ncounter 2 rate 1e30\n", "line 2: \"counter\" is not written as it should be"},
        {"exp16 0x300 1\ngain nan\n", "line 2: \"gain\" is not written as it should be"},
        {"exp16 0x300 1\ncold-junction constant 1e300\n",
         "line 2: \"cold-junction\" is not written as it should be"},
        {"exp16 0x300 1\nchannel 1 temperature sine 10 60 -1e300\n",
         "line 2: \"channel\" is not written as it should be"},
        {"pio 0x310\nport A square inf\n", "line 2: \"port\" is not written as it should be"},
        {"ctm05 0x340\ncounter 1 rate 1e300\n",
         "line 2: \"counter\" is not written as it should be"},
        {"metrabus 0x360\nmtherm20 16\nchannel 1 volts constant nan\n",
         "line 3: \"channel\" is not written as it should be"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseSimCards(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Three bytes at a time split words and numbers: the first pieces are "das", "8 0" and "x30". The
// reader must join them, drop the carriage return, and still accept a last line that has no
// newline.
TEST(SimCards, ReadsLinesThatArriveInPieces) {
    const std::string text = "das8 0x300\r\n  channel 2 constant 1.25  # half\n  counter 1 rate 3";
    constexpr std::size_t kPiece = 3;
    std::size_t given = 0;
    const SimCardsReading reading = ReadSimCards([&](std::span<char> into) -> std::int64_t {
        // The count is bounded by the piece size, the room offered and the text left. Once the
        // text is used up it is 0, which tells the reader that the input has ended.
        const std::size_t count = std::min({kPiece, into.size(), text.size() - given});
        std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(given), count, into.begin());
        given += count;
        return static_cast<std::int64_t>(count);
    });
    ASSERT_EQ(reading.outcome, SimCardsReading::Outcome::Read) << reading.error;
    ASSERT_EQ(reading.config.das8.size(), 1U);
    EXPECT_EQ(reading.config.das8[0].base, 0x300);
    EXPECT_EQ(reading.config.das8[0].settings.signals[1].centre, 1.25);
    EXPECT_EQ(reading.config.das8[0].settings.eventRates[0], 3.0) << "the last line has no end";
}

TEST(SimCards, AFileWithoutEndOrThatFailsIsNoDescription) {
    // Hands out blank lines and never returns 0, so only the size limit can stop the reading.
    const SimCardsBytes endless = [](std::span<char> into) -> std::int64_t {
        std::fill(into.begin(), into.end(), '\n');
        return static_cast<std::int64_t>(into.size());
    };
    // Delivers one complete card line and then fails. The outcome must be Unreadable even though a
    // usable card had already arrived, so a partly read description is not taken for a whole one.
    const SimCardsBytes failing = [calls = 0](std::span<char> into) mutable -> std::int64_t {
        if (++calls > 1) {
            return -1;
        }
        const std::string_view opener = "das8 0x300\n";
        std::copy(opener.begin(), opener.end(), into.begin());
        return static_cast<std::int64_t>(opener.size());
    };
    EXPECT_EQ(ReadSimCards(endless).outcome, SimCardsReading::Outcome::TooLarge);
    EXPECT_EQ(ReadSimCards(failing).outcome, SimCardsReading::Outcome::Unreadable);
}

// Gives each test its own directory and removes it with its contents afterwards. A test that
// writes no SimCards file there exercises the fallback to the configured places.
class SimCardsFileTest : public ::testing::Test {
  protected:
    SimCardsFileTest() { dir_ = vtx::MakeTempDirectory("vtx-sim"); }
    ~SimCardsFileTest() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
};

TEST_F(SimCardsFileTest, WithoutAFileCardsSitAtTheConfiguredAddresses) {
    SimCardPlaces places;
    // A base of 0 means that no card is configured in that position, so four entries yield two
    // cards.
    places.das8Bases = {0x300, 0, 0x320, 0};
    std::string error;
    const std::optional<SimCardsConfig> config = LoadSimCards(dir_, places, error);
    ASSERT_TRUE(config);
    ASSERT_EQ(config->das8.size(), 2U);
    EXPECT_EQ(config->das8[0].base, 0x300);
    EXPECT_EQ(config->das8[1].base, 0x320);

    SimBus bus;
    VirtualClock clock;
    // The result is kept in a named variable so that the cards live through the checks below; an
    // unnamed result would be destroyed at the end of this statement.
    const SimCards cards = InstallSimCards(bus, clock, *config);
    EXPECT_TRUE(bus.mapped(0x307));
    EXPECT_TRUE(bus.mapped(0x320));
    // The first card covers 0x300 to 0x307 and the next starts at 0x320, so this port lies in the
    // gap.
    EXPECT_FALSE(bus.mapped(0x310));
}

TEST_F(SimCardsFileTest, TheFileDecidesAndItsFaultsAreNamed) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // LoadSimCards opens the file. The later write replaces the whole content.
    std::ofstream(dir_ / "SimCards") << "das8 0x310\nfault absent\nbogus\n";
    SimCardPlaces places;
    places.das8Bases = {0x300};
    std::string error;
    // A file that cannot be parsed is an error. The configured card at 0x300 is not used in its
    // place.
    EXPECT_FALSE(LoadSimCards(dir_, places, error));
    EXPECT_NE(error.find("line 3: unknown statement \"bogus\""), std::string::npos) << error;

    std::ofstream(dir_ / "SimCards") << "das8 0x310\nfault absent\ndas8 0x320\n";
    const std::optional<SimCardsConfig> config = LoadSimCards(dir_, places, error);
    ASSERT_TRUE(config);
    SimBus bus;
    VirtualClock clock;
    const SimCards cards = InstallSimCards(bus, clock, *config);
    // The file replaces the configured places instead of adding to them, so 0x300 stays empty. The
    // card at 0x310 is described as absent and therefore maps no ports.
    EXPECT_FALSE(bus.mapped(0x300));
    EXPECT_FALSE(bus.mapped(0x310));
    EXPECT_TRUE(bus.mapped(0x320));
}

// Tests the limit on both sides: a file of exactly kSimCardsLargest bytes loads, and one byte more
// is refused.
TEST_F(SimCardsFileTest, AFileLargerThanTheLimitIsNotRead) {
    const std::string opener = "das8 0x310\n";
    const struct {
        std::int64_t size;
        bool read;
    } cases[] = {{kSimCardsLargest, true}, {kSimCardsLargest + 1, false}};
    for (const auto& c : cases) {
        // A card, then one comment line that fills the file.
        const auto comment = static_cast<std::size_t>(c.size) - opener.size() - 1;
        // Opener, hash sign and dashes add up to the wanted size; for 100 bytes that would be 11 +
        // 1 + 88. Binary mode keeps the newline at one byte on every platform, without which the
        // sizes could be off by one.
        std::ofstream(dir_ / "SimCards", std::ios::binary)
            << opener << '#' << std::string(comment, '-');
        std::string error;
        const std::optional<SimCardsConfig> config = LoadSimCards(dir_, {}, error);
        EXPECT_EQ(config.has_value(), c.read) << c.size;
        if (!c.read) {
            EXPECT_EQ(error, (dir_ / "SimCards").string() + ": is larger than 1 MiB");
        }
    }
}

// Bits count from 1 across ports A, B and C, so bit 9 is the first line of port B, lines[8]. A
// port statement sets eight lines at once and a later bit statement overrides one of them:
// lines[16] keeps the period 10 while lines[23] ends with 2.5.
TEST(SimCards, ReadsPioStatements) {
    std::string error;
    const std::optional<SimCardsConfig> config = ParseSimCards(
        "pio 0x310\n"
        "  port A constant 0x5A\n"
        "  port C square 10\n"
        "  bit 9 constant 1\n"
        "  bit 24 square 2.5\n"
        "  fault stuck-high 0x000100\n"
        "  fault stuck-low 0x800000\n"
        "pio 800\n"
        "  fault absent\n",
        error);
    ASSERT_TRUE(config) << error;
    ASSERT_EQ(config->pio.size(), 2U);
    const SimPioSettings& first = config->pio[0].settings;
    EXPECT_EQ(config->pio[0].base, 0x310);
    EXPECT_EQ(first.lines[0].level, 0);
    EXPECT_EQ(first.lines[1].level, 1);
    EXPECT_EQ(first.lines[6].level, 1);
    EXPECT_EQ(first.lines[8].level, 1);
    EXPECT_EQ(first.lines[16].shape, SimPioLine::Shape::Square);
    EXPECT_EQ(first.lines[16].period, 10.0);
    EXPECT_EQ(first.lines[23].period, 2.5);
    EXPECT_EQ(first.stuckHigh, 0x000100U);
    EXPECT_EQ(first.stuckLow, 0x800000U);
    EXPECT_EQ(config->pio[1].base, 800);
    EXPECT_TRUE(config->pio[1].settings.absent);
}

// Most cases step just past a limit: four ports from 0xFFFD would end at 0x10000, a port byte
// stops at 255, bits stop at 24 and masks at 24 bits. The others use a form the card lacks, such
// as a sine on a digital line or the busy fault.
TEST(SimCards, RefusesPioStatementsItCannotRead) {
    const char* const cases[] = {
        "pio 0\n",
        "pio 0xFFFD\n",
        "pio 0x310\nport D constant 1\n",
        "pio 0x310\nport A constant 256\n",
        "pio 0x310\nport A square 0\n",
        "pio 0x310\nbit 25 constant 1\n",
        "pio 0x310\nbit 1 constant 2\n",
        "pio 0x310\nbit 1 sine 1 10\n",
        "pio 0x310\nfault stuck-high 0x1000000\n",
        "pio 0x310\nfault busy\n",
    };
    for (const char* text : cases) {
        std::string error;
        EXPECT_FALSE(ParseSimCards(text, error)) << text;
        // Only the presence of a message is checked here, not its wording.
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST_F(SimCardsFileTest, WithoutAFileEachPioPlaceGetsSlowInputs) {
    SimCardPlaces places;
    places.pioBases = {0x310, 0};
    std::string error;
    const std::optional<SimCardsConfig> config = LoadSimCards(dir_, places, error);
    ASSERT_TRUE(config);
    ASSERT_EQ(config->pio.size(), 1U);
    EXPECT_EQ(config->pio[0].settings.lines[0].shape, SimPioLine::Shape::Square);
    SimBus bus;
    VirtualClock clock;
    const SimCards cards = InstallSimCards(bus, clock, *config);
    // The card takes four ports, so 0x313 is its last and 0x314 is free.
    EXPECT_TRUE(bus.mapped(0x313));
    EXPECT_FALSE(bus.mapped(0x314));
}

// Statements nest by order alone, as the indentation is only for the reader. A fault straight
// after metrabus belongs to the interface, and one after mtherm20 or mao8 belongs to that board;
// the second card uses both forms of "fault absent".
TEST(SimCards, ReadsTheMetraBusStatements) {
    std::string error;
    const std::optional<SimCardsConfig> config = ParseSimCards(
        "metrabus 0x360\n"
        "  mtherm20 16\n"
        "    channel 3 temperature sine 5 600 25\n"
        "    channel 4 volts constant 1.5\n"
        "    busy-reads 4\n"
        "    fault busy\n"
        "  mao8 32\n"
        "    fault wrong-echo\n"
        "metrabus 0x380\n"
        "  fault absent\n"
        "  mtherm20 0\n"
        "    fault absent\n",
        error);
    ASSERT_TRUE(config) << error;
    ASSERT_EQ(config->metraBus.size(), 2U);
    const SimMetraBusSettings& first = config->metraBus[0].settings;
    EXPECT_EQ(config->metraBus[0].base, 0x360);
    ASSERT_EQ(first.mtherm20.size(), 1U);
    const SimMtherm20Settings& therm = first.mtherm20[0];
    EXPECT_EQ(therm.busAddress, 16);
    EXPECT_EQ(therm.temperatures[2].shape, SimSignal::Shape::Sine);
    EXPECT_EQ(therm.temperatures[2].centre, 25.0);
    // Channel 4 sets the voltage signal, which is stored apart from the temperature signal of the
    // same channel.
    EXPECT_EQ(therm.volts[3].centre, 1.5);
    EXPECT_EQ(therm.busyReads, 4);
    EXPECT_TRUE(therm.faults.busyNeverClears);
    EXPECT_FALSE(therm.faults.wrongEcho) << "a fault applies to the board opened last";
    ASSERT_EQ(first.mao8.size(), 1U);
    EXPECT_EQ(first.mao8[0].busAddress, 32);
    EXPECT_TRUE(first.mao8[0].faults.wrongEcho);
    EXPECT_FALSE(first.absent);
    const SimMetraBusSettings& second = config->metraBus[1].settings;
    EXPECT_TRUE(second.absent);
    ASSERT_EQ(second.mtherm20.size(), 1U);
    EXPECT_TRUE(second.mtherm20[0].faults.absent);
}

// What a line may say depends on what is open. With only the interface open, channel and
// wrong-echo are refused; an mao8 board takes neither a channel nor the busy fault. An mtherm20
// board stops at channel 20. Bus addresses below 256 can still be refused, as 254 and 249 are
// here.
TEST(SimCards, RefusesMetraBusLinesItCannotRead) {
    const char* const cases[] = {
        "metrabus\n",
        "metrabus 0\n",
        "metrabus 0x360\nmtherm20 254\n",
        "metrabus 0x360\nmao8 249\n",
        "metrabus 0x360\nchannel 1 volts constant 1\n",
        "metrabus 0x360\nfault wrong-echo\n",
        "metrabus 0x360\nmtherm20 16\nchannel 21 volts constant 1\n",
        "metrabus 0x360\nmtherm20 16\nchannel 1 amps constant 1\n",
        "metrabus 0x360\nmao8 32\nchannel 1 volts constant 1\n",
        "metrabus 0x360\nmao8 32\nfault busy\n",
    };
    for (const char* text : cases) {
        std::string error;
        EXPECT_FALSE(ParseSimCards(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST_F(SimCardsFileTest, WithoutAFileTheBoardsSitOnTheirInterfaceCards) {
    SimCardPlaces places;
    // The second interface has no base address, so the board {2, 16} has nowhere to go and is left
    // out. The other two boards share interface 1.
    places.metraBusBases = {0x360, 0};
    places.mtherm20Boards = {{1, 16}, {2, 16}};
    places.mao8Boards = {{1, 32}};
    std::string error;
    const std::optional<SimCardsConfig> config = LoadSimCards(dir_, places, error);
    ASSERT_TRUE(config);
    ASSERT_EQ(config->metraBus.size(), 1U);
    EXPECT_EQ(config->metraBus[0].settings.mtherm20.size(), 1U);
    EXPECT_EQ(config->metraBus[0].settings.mao8.size(), 1U);
    SimBus bus;
    VirtualClock clock;
    const SimCards cards = InstallSimCards(bus, clock, *config);
    EXPECT_TRUE(bus.mapped(0x361));
    // An interface takes just two ports, whatever number of boards sits behind it.
    EXPECT_FALSE(bus.mapped(0x362));
}

// An exp16 names the DAS-8 it hangs on by base address and input number, and it is kept in a list
// of its own, not inside the DAS-8 settings. The kind of signal is stored per channel, so one
// board can mix temperatures and volts.
TEST(SimCards, ReadsTheExp16Statements) {
    std::string error;
    const std::optional<SimCardsConfig> config = ParseSimCards(
        "das8 0x300\n"
        "exp16 0x300 3\n"
        "  type J\n"
        "  gain 100\n"
        "  cold-junction constant 22\n"
        "  channel 1 temperature sine 20 600 100\n"
        "  channel 9 volts constant 0.005\n"
        "exp16 0x300 4\n"
        "  fault absent\n",
        error);
    ASSERT_TRUE(config) << error;
    ASSERT_EQ(config->exp16.size(), 2U);
    const SimCardsConfig::Exp16& first = config->exp16[0];
    EXPECT_EQ(first.das8Base, 0x300);
    EXPECT_EQ(first.dasChannel, 3);
    EXPECT_EQ(first.settings.type, "J");
    EXPECT_EQ(first.settings.gain, 100.0);
    EXPECT_EQ(first.settings.coldJunction.centre, 22.0);
    EXPECT_EQ(first.settings.channels[0].signal.shape, SimSignal::Shape::Sine);
    EXPECT_EQ(first.settings.channels[0].signal.centre, 100.0);
    EXPECT_EQ(first.settings.channels[8].kind, SimExp16Settings::Channel::Kind::Volts);
    EXPECT_EQ(first.settings.channels[8].signal.centre, 0.005);
    EXPECT_FALSE(first.settings.absent);
    EXPECT_TRUE(config->exp16[1].settings.absent);
}

// Both numbers of the opening statement are checked together and share one message, whether the
// input is missing, the input is 9 or the base is 0. Later lines are refused for an unknown type,
// a negative gain, channel 17, an unknown quantity or a fault that this board does not know.
TEST(SimCards, RefusesExp16LinesItCannotRead) {
    constexpr const char* kOpener =
        "line 1: an EXP-16 needs the DAS-8 base address (1 to 0xFFF8) and the input (1 to 8)";
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"exp16 0x300\n", kOpener},
        {"exp16 0x300 9\n", kOpener},
        {"exp16 0 1\n", kOpener},
        {"exp16 0x300 1\ntype B\n", "line 2: \"type\" is not written as it should be"},
        {"exp16 0x300 1\ngain -1\n", "line 2: \"gain\" is not written as it should be"},
        {"exp16 0x300 1\nchannel 17 volts constant 1\n",
         "line 2: \"channel\" is not written as it should be"},
        {"exp16 0x300 1\nchannel 1 pressure constant 1\n",
         "line 2: \"channel\" is not written as it should be"},
        {"exp16 0x300 1\nfault busy\n", "line 2: \"fault\" is not written as it should be"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseSimCards(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Boards drop out at two stages. Of three places, DefaultSimCards leaves out the one with input 0,
// and InstallSimCards then skips the one at 0x310, where no DAS-8 exists, so the counts go from 3
// to 2 to 1.
TEST(SimCards, DefaultExp16sHangOnTheirDas8) {
    SimCardPlaces places;
    places.das8Bases = {0x300};
    places.exp16 = {{0x300, 3, "K", 1000.0, 1, 16},
                    {0x300, 0, "K", 1000.0, 1, 16},
                    {0x310, 4, "K", 1000.0, 1, 16}};
    const SimCardsConfig config = DefaultSimCards(places);
    ASSERT_EQ(config.exp16.size(), 2U);  // one wired to no input
    SimBus bus;
    VirtualClock clock;
    const SimCards cards = InstallSimCards(bus, clock, config);
    ASSERT_EQ(cards.exp16.size(), 1U);  // one behind no DAS-8
    EXPECT_TRUE(cards.exp16[0]->installed());
}

// The stuck fault takes a counter number, so "fault stuck 5" sets stuck[4]. A counter with no rate
// statement stays at 0 events, as counter 1 does here.
TEST(SimCards, ReadsCtm05Statements) {
    std::string error;
    const std::optional<SimCardsConfig> config = ParseSimCards(
        "ctm05 0x340\n"
        "  counter 2 rate 12.5\n"
        "  fault stuck 5\n"
        "ctm05 900\n"
        "  fault absent\n",
        error);
    ASSERT_TRUE(config) << error;
    ASSERT_EQ(config->ctm05.size(), 2U);
    const SimCtm05Settings& first = config->ctm05[0].settings;
    EXPECT_EQ(config->ctm05[0].base, 0x340);
    EXPECT_EQ(first.eventRates[1], 12.5);
    EXPECT_EQ(first.eventRates[0], 0.0);
    EXPECT_TRUE(first.stuck[4]);
    EXPECT_FALSE(first.absent);
    EXPECT_EQ(config->ctm05[1].base, 900);
    EXPECT_TRUE(config->ctm05[1].settings.absent);
}

// Two ports are needed, so 0xFFFE is the highest base. Counters run from 1 to 5. The last case
// gets a different message, because input is a DAS-8 statement that a CTM-05 does not have at all,
// whereas a known statement with bad values is reported as wrongly written.
TEST(SimCards, RefusesWrongCtm05Statements) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"ctm05\n", "line 1: a CTM-05 needs one base address from 1 to 0xFFFE"},
        {"ctm05 0xFFFF\n", "line 1: a CTM-05 needs one base address from 1 to 0xFFFE"},
        {"ctm05 0x340\ncounter 6 rate 1\n", "line 2: \"counter\" is not written as it should be"},
        {"ctm05 0x340\ncounter 1 rate -2\n", "line 2: \"counter\" is not written as it should be"},
        {"ctm05 0x340\nfault stuck 0\n", "line 2: \"fault\" is not written as it should be"},
        {"ctm05 0x340\nfault busy\n", "line 2: \"fault\" is not written as it should be"},
        {"ctm05 0x340\ninput 1 on\n", "line 2: unknown statement \"input\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseSimCards(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// The zero between the two bases is skipped, which moves 0x350 up to index 1. Default counters
// must all have a rate above zero, unlike those of a card described in a file without rate
// statements.
TEST(SimCards, DefaultCtm05sSitAtTheirPlacesAndCount) {
    SimCardPlaces places;
    places.ctm05Bases = {0x340, 0, 0x350};
    const SimCardsConfig config = DefaultSimCards(places);
    ASSERT_EQ(config.ctm05.size(), 2U);
    EXPECT_EQ(config.ctm05[1].base, 0x350);
    for (const double rate : config.ctm05[0].settings.eventRates) {
        EXPECT_GT(rate, 0.0);
    }
    SimBus bus;
    VirtualClock clock;
    const SimCards cards = InstallSimCards(bus, clock, config);
    EXPECT_TRUE(bus.mapped(0x341));
    EXPECT_TRUE(bus.mapped(0x350));
    // Each card covers two ports, here 0x340 and 0x341, so the next one must be free.
    EXPECT_FALSE(bus.mapped(0x342));
}

}  // namespace
}  // namespace vtx
