// An hour of monitoring with every card type on the simulated bus (one card
// of each, and the most cards the configuration takes), driven by known
// signals: the values follow the signals all along, and every card's data
// file gets one record per disk-write interval holding them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "every_card_installation.h"
#include "frontend/headless/script_runner.h"
#include "temp_directory.h"

namespace vtx::testing {
namespace {

using namespace std::chrono_literals;

// The largest test at the one-card test's pace, so both write alike.
constexpr EveryCardTest kLargestAtTenSeconds{kLargestTest.cards, 10, 60};
// Monitoring goes on at 10:00:00, its first cycle runs at 10:00:01 and the
// first record is written a disk-write interval later: an hour and a second
// holds 60 records of every card.
constexpr int kWrites = 60;
constexpr auto kRunTime = 3601s;
constexpr auto kPollStep = 250ms;

float fullValue(const CardTables& cards, int cardType, int card, int slot) {
    switch (cardType) {
        case card_type::kDas8:
            return cards.Das8.at(card).values.at(slot).Full;
        case card_type::kExp16:
            return cards.Exp16.at(card).values.at(slot).Full;
        case card_type::kPio:
            return cards.Pio.at(card).values.at(slot).Full;
        case card_type::kCtm05:
            return cards.Ctm05.at(card).values.at(slot).Full;
        default:
            return cards.Mtherm20.at(card).values.at(slot).Full;
    }
}

int cardsOf(const EveryCardCounts& cards, int cardType) {
    const int counts[] = {cards.das8, cards.exp16, cards.pio, cards.ctm05, cards.mtherm20};
    return counts[cardType - 1];
}

// The range a point's value keeps: a counter's running sum climbs from 0 to
// the events of one disk-write interval.
struct Bounds {
    double low;
    double high;
};

Bounds liveBounds(const KnownPoint& point, const EveryCardTest& test) {
    if (point.rate > 0) {
        return {0, point.rate * test.diskWriteInterval};
    }
    return {point.low - point.tolerance, point.high + point.tolerance};
}

Bounds storedBounds(const KnownPoint& point, const EveryCardTest& test) {
    if (point.rate > 0) {
        const double events = point.rate * test.diskWriteInterval;
        return {events, events};
    }
    return liveBounds(point, test);
}

std::string describe(const KnownPoint& point, int card, double value, const Bounds& bounds) {
    std::ostringstream text;
    text << KnownPointName(point, card) << " (card type " << point.cardType << ", card " << card
         << ", slot " << point.slot << ") = " << value << ", outside " << bounds.low << ".."
         << bounds.high;
    return text.str();
}

// The records of a data file: date, time and channel texts without quotes
// and blanks; the header records and the end-of-file mark left out.
std::vector<std::vector<std::string>> readRecords(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::vector<std::string>> records;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) {
            std::string kept;
            for (const char c : cell) {
                if (c != '"' && c != ' ' && c != '\r' && c != '\x1a') {
                    kept += c;
                }
            }
            fields.push_back(kept);
        }
        const bool dated = !fields.empty() && fields[0].size() == 8 && fields[0][2] == '/';
        if (dated) {
            records.push_back(fields);
        }
    }
    return records;
}

// Data file name parts of card types 1..5, and the month of the run
// (December 1993, the virtual machine's start).
struct DataFile {
    const char* prefix;
    const char* extension;
};
constexpr DataFile kDataFiles[] = {
    {"DS", ".ds"}, {"EX", ".ex"}, {"PI", ".PI"}, {"CT", ".ct"}, {"MT", ".mt"}};

std::filesystem::path dataFile(const std::filesystem::path& home, int cardType, int card) {
    const DataFile& file = kDataFiles[cardType - 1];
    return home / "DATA1" / "ym9312" /
           (std::string(file.prefix) + "9312mo" + file.extension + std::to_string(card));
}

class EveryCardHourTest : public ::testing::TestWithParam<EveryCardTest> {
  protected:
    EveryCardHourTest() : home_(MakeTempDirectory("vantrix-every-card")) {
        CopyProgramFiles(VANTRIX_HOME_DIR, home_);
    }
    ~EveryCardHourTest() override { std::filesystem::remove_all(home_); }

    void SetUp() override { ASSERT_TRUE(WriteEveryCardInstallation(home_, test())); }

    static const EveryCardTest& test() { return GetParam(); }
    static int cards(int cardType) { return cardsOf(test().cards, cardType); }

    const std::filesystem::path home_;
};

// The lowest and highest value a point showed.
struct Seen {
    double low = INFINITY;
    double high = -INFINITY;
};

TEST_P(EveryCardHourTest, LiveValuesFollowTheSimulatedSignalsAllHour) {
    EveryCardSession session(home_);
    session.startMonitoring();
    std::vector<std::string> outside;
    std::vector<Seen> seen(std::size(kKnownPoints) * CardBank::kMaxCards);
    int cycles = 0;
    session.run(kRunTime, kPollStep, [&] {
        ++cycles;
        for (std::size_t p = 0; p < std::size(kKnownPoints); ++p) {
            const KnownPoint& point = kKnownPoints[p];
            for (int card = 1; card <= cards(point.cardType); ++card) {
                const double value =
                    fullValue(session.system().cards, point.cardType, card, point.slot);
                const Bounds bounds = liveBounds(point, test());
                if (!(value >= bounds.low && value <= bounds.high) && outside.size() < 10) {
                    outside.push_back("cycle " + std::to_string(cycles) + ": " +
                                      describe(point, card, value, bounds));
                }
                Seen& range = seen[p * CardBank::kMaxCards + static_cast<std::size_t>(card - 1)];
                range = {std::min(range.low, value), std::max(range.high, value)};
            }
        }
    });
    EXPECT_EQ(cycles, 360) << "a cycle every 10 s after the first, from 10:00:11 to 11:00:01";
    EXPECT_TRUE(outside.empty()) << ::testing::PrintToString(outside);
    // A changing signal is followed over most of its swing, not held.
    for (std::size_t p = 0; p < std::size(kKnownPoints); ++p) {
        const KnownPoint& point = kKnownPoints[p];
        for (int card = 1; card <= cards(point.cardType); ++card) {
            const Seen& range = seen[p * CardBank::kMaxCards + static_cast<std::size_t>(card - 1)];
            EXPECT_GE(range.high - range.low, 0.8 * (point.high - point.low))
                << KnownPointName(point, card) << " showed only " << range.low << ".."
                << range.high;
        }
    }
    EXPECT_TRUE(session.system().run.monitoring());
    EXPECT_EQ(session.messages(), 0);
}

TEST_P(EveryCardHourTest, EveryCardsRecordsHoldTheSimulatedSignals) {
    {
        EveryCardSession session(home_);
        session.startMonitoring();
        session.run(kRunTime, kPollStep, [] {});
        EXPECT_EQ(session.messages(), 0);
    }
    for (int cardType = card_type::kDas8; cardType <= card_type::kMtherm20; ++cardType) {
        for (int card = 1; card <= cards(cardType); ++card) {
            const std::filesystem::path file = dataFile(home_, cardType, card);
            const std::vector<std::vector<std::string>> records = readRecords(file);
            EXPECT_EQ(records.size(), static_cast<std::size_t>(kWrites)) << file;
            for (const KnownPoint& point : kKnownPoints) {
                if (point.cardType != cardType) {
                    continue;
                }
                const Bounds bounds = storedBounds(point, test());
                for (const std::vector<std::string>& record : records) {
                    const std::size_t field = static_cast<std::size_t>(point.slot) + 1;
                    ASSERT_LT(field, record.size()) << file;
                    const double value = std::stod(record[field]);
                    EXPECT_TRUE(value >= bounds.low && value <= bounds.high)
                        << record[1] << ": " << describe(point, card, value, bounds);
                }
            }
        }
    }
}

// The whole program, headless: the operator switches monitoring on and
// leaves it for an hour; it is still on, and every card has its records.
constexpr std::string_view kOperatorsHour = R"(clock 1993-12-01 10:00:00
<Esc>
<Ctrl-F1>
expect 25 9 " ON "
wait 3630
expect 25 9 " ON "
quit
)";

TEST_P(EveryCardHourTest, TheProgramMonitoringAnHourWritesEveryCardsRecords) {
    {
        std::string error;
        std::optional<Script> script = parseScript(kOperatorsHour, error);
        ASSERT_TRUE(script) << error;
        VirtualMachine vm(home_);
        std::ostringstream report;
        ScriptRunner runner(std::move(*script), vm, report);
        runner.attach();
        Machine machine = vm.machine();
        runProgram(machine, "");
        EXPECT_TRUE(runner.passed()) << report.str();
    }
    for (int cardType = card_type::kDas8; cardType <= card_type::kMtherm20; ++cardType) {
        for (int card = 1; card <= cards(cardType); ++card) {
            EXPECT_EQ(readRecords(dataFile(home_, cardType, card)).size(),
                      static_cast<std::size_t>(kWrites))
                << "card type " << cardType << ", card " << card;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, EveryCardHourTest,
                         ::testing::Values(kOneOfEachCard, kLargestAtTenSeconds),
                         [](const ::testing::TestParamInfo<EveryCardTest>& info) {
                             return info.param.cards.das8 == 1 ? "OneOfEach" : "Largest";
                         });

}  // namespace
}  // namespace vtx::testing
