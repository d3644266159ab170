// The sample installation run whole through a headless script: a virtual
// day of monitoring, then Display, Storage, Printer for DAS-8 card 1 from the
// first record to the last, on the Epson printer of the usual setup and on a
// laser printer. The job is read back into pages, and every line of every
// page is compared with the records of the data files.

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/printed_pages.h"
#include "sample_run.h"

namespace vtx {
namespace {

constexpr std::string_view kMonitorADay = R"(clock 2026-11-30 12:00:00
<Down>
<Esc>
<Ctrl-F1>
wait 86405
<Ctrl-F2>
)";

// Setup, Printer: the family "L", every other field as it was.
constexpr std::string_view kLaserPrinter = R"(<Alt-S>
<Down>
<Down>
<Down>
<Down>
<Enter>
<Shift-Tab>
<Shift-Tab>
<Shift-Tab>
type "L"
<Ctrl-Enter>
<Esc>
)";

// Display, Storage, Printer: DAS-8 card 1 from channel 1, past values, from
// the first date and time of the lists to the last.
constexpr std::string_view kPrintTheDay = R"(<Alt-D>
<Down>
<Down>
<Enter>
<Down>
<Down>
<Enter>
expect 5 32 "Print Stored Data"
<Enter>
<Enter>
<Tab>
type "1"
type "1"
<Tab>
type "PA"
type "N"
<Enter>
<Enter>
<Tab>
<Enter>
<Enter>
<Tab>
<Enter>
<End>
<Enter>
<Tab>
<Enter>
<End>
<Enter>
expect 13 22 "11/30/26    12:01:01"
expect 14 22 "12/01/26    12:00:01"
<Ctrl-Enter>
wait 2
expect 5 32 "Print Stored Data"
<Esc>
<Esc>
quit
)";

// The records of a data file by date and time: the texts of their channels.
using StoredRecords = std::map<std::pair<std::string, std::string>, std::vector<std::string>>;

std::vector<std::string> cellsOf(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream fields(line);
    std::string cell;
    while (std::getline(fields, cell, ',')) {
        const std::size_t begin = cell.find_first_not_of(" \"");
        const std::size_t end = cell.find_last_not_of(" \"");
        cells.push_back(begin == std::string::npos ? "" : cell.substr(begin, end - begin + 1));
    }
    return cells;
}

void readRecords(const std::filesystem::path& file, StoredRecords& records) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line, '\r')) {
        const std::size_t start = line.find('"');
        if (start == std::string::npos || line.size() < start + 2 ||
            !std::isdigit(static_cast<unsigned char>(line[start + 1]))) {
            continue;
        }
        std::vector<std::string> cells = cellsOf(line.substr(start));
        if (cells.size() > 2) {
            records[{cells[0], cells[1]}] = {cells.begin() + 2, cells.end()};
        }
    }
}

class PrintedTableRunTest : public testing::SampleRunTest {
  protected:
    // Checks the job against the stored records: a header on every page
    // with its number, then the records in order, all of them once.
    void expectTheDay(PrintedJob::Codes codes) {
        StoredRecords stored;
        readRecords(home_ / "DATA1" / "ym2611" / "DS2611mo.ds1", stored);
        readRecords(home_ / "DATA1" / "ym2612" / "DS2612mo.ds1", stored);
        ASSERT_EQ(stored.size(), 1440U);

        const PrintedJob job = ReadPrintedJob(vm_.printerOutput[0]->bytes());
        EXPECT_EQ(job.codes, codes);
        ASSERT_GT(job.pages.size(), 1U);
        const std::regex record(R"(^ +(\d\d/\d\d/\d\d) +(\d\d:\d\d:\d\d) +(.*)$)");
        std::vector<std::pair<std::string, std::string>> printed;
        for (std::size_t number = 0; number < job.pages.size(); ++number) {
            const PrintedPage& page = job.pages[number];
            int title = -1;
            for (std::size_t row = 0; row < page.lines.size(); ++row) {
                const std::string& line = page.lines[row];
                if (line.find("PAST VALUES") != std::string::npos) {
                    title = static_cast<int>(row);
                    EXPECT_TRUE(line.ends_with("Page " + std::to_string(number + 1))) << line;
                }
                std::smatch match;
                if (!std::regex_match(line, match, record)) {
                    continue;
                }
                EXPECT_GE(title, 0) << "a record above the header of page " << number + 1;
                const std::pair<std::string, std::string> key{match[1], match[2]};
                printed.push_back(key);
                const auto found = stored.find(key);
                ASSERT_NE(found, stored.end()) << line;
                std::stringstream values(match[3].str());
                std::string value;
                for (std::size_t channel = 0; channel < 6 && values >> value; ++channel) {
                    EXPECT_EQ(value, found->second[channel])
                        << key.first << " " << key.second << " channel " << channel + 1;
                }
            }
            EXPECT_GE(title, 0) << "page " << number + 1 << " has no header";
        }
        // Dates and times of one year sort as the records were written.
        std::vector<std::pair<std::string, std::string>> expected;
        for (const auto& [key, values] : stored) {
            expected.push_back(key);
        }
        EXPECT_EQ(printed, expected);
    }
};

TEST_F(PrintedTableRunTest, ADayOnAnEpsonPrinterIsReadBackRecordByRecord) {
    EXPECT_EQ(play(std::string(kMonitorADay) + std::string(kPrintTheDay)), "");
    expectTheDay(PrintedJob::Codes::Epson);
    EXPECT_TRUE(vm_.printerOutput[0]->bytes().ends_with("\x0c"));
}

TEST_F(PrintedTableRunTest, ADayOnALaserPrinterIsReadBackRecordByRecord) {
    EXPECT_EQ(
        play(std::string(kMonitorADay) + std::string(kLaserPrinter) + std::string(kPrintTheDay)),
        "");
    expectTheDay(PrintedJob::Codes::Pcl);
    EXPECT_TRUE(
        vm_.printerOutput[0]->bytes().ends_with("\x1b"
                                                "E"));
}

}  // namespace
}  // namespace vtx
