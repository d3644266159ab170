/*
 * Prints value tables through the printing parts into the memory behind a virtual LPT1, then reads
 * the bytes back as pages and compares them with the expected text. A test appends records a
 * minute apart, adjusts the printer setup or the table's window, and prints last, since the
 * printout takes its rows from the stored data files. Record n falls n - 1 minutes after 10:00,
 * and the expected times and values follow from n and the channel number. Messages raised while
 * printing are kept by the fixture's reporter, where the tests for failures look for them.
 */
#include "printing/value_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "config/point_records.h"
#include "platform/printed_pages.h"
#include "printing/printer_setup.h"
#include "storage/stored_review_fixture.h"
#include "support/messages/message_table.h"

namespace vtx {
namespace {

// Printed tables of EXP-16 card 1 on the Epson printer of LPT1, which
// prints into memory.
class ValueTableTest : public testing::StoredReviewFixture {
  protected:
    ValueTableTest() { setup_.topMargin = 0; }

    // A table of the records from 10:00 to the minute of the last one.
    ValueTablePrintout table(WindowRange range, bool cumulative = false, int records = 20) {
        ValueTablePrintout printout;
        printout.window.cardType = card_type::kExp16;
        printout.window.range = range;
        printout.window.cumulative = cumulative;
        printout.window.initialDate = "12/22/26";
        printout.window.initialTime = "10:00:00";
        printout.window.finalDate = "12/22/26";
        // The first record is at minute 0, so 20 records end at 10:19.
        printout.window.finalTime = testing::MinuteTime(records - 1);
        printout.cardLine = "EXP-16 Card Number 1";
        printout.statusTitle = "Oven test";
        return printout;
    }

    PrintedJob print(const ValueTablePrintout& printout) {
        PrintValueTable(parts_, setup_, printout);
        return ReadPrintedJob(printed());
    }
    const std::string& printed() const { return vm_.printerOutput[0]->bytes(); }

    // The body lines of every page without their trailing blanks: the lines
    // below the header's second rule of asterisks.
    static std::vector<std::string> bodyOf(const PrintedJob& job) {
        std::vector<std::string> body;
        for (const PrintedPage& page : job.pages) {
            int rules = 0;
            for (const std::string& line : page.lines) {
                // The check comes before the counting, so the second rule itself stays out of the
                // body. The count starts again on each page, which drops the repeated headers.
                if (rules >= 2) {
                    const std::string text = line.substr(static_cast<std::size_t>(page.leftMargin));
                    // On a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the
                    // line is kept as an empty string.
                    body.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
                } else if (line.find("*****") != std::string::npos) {
                    ++rules;
                }
            }
        }
        return body;
    }

    PrinterSetup setup_;
};

TEST_F(ValueTableTest, PrintsEveryRecordOfTheRangeWithTheChannelsFromTheFirstOne) {
    // Record 4, at 10:03, holds 4 + 12 / 4 = 7 on channel 12. Quarters are exact in binary, so the
    // printed text can be compared literally.
    testing::AppendMinuteRecords(parts_, card_type::kExp16, 16, 20,
                                 [](int n, int c) { return static_cast<float>(n) + c / 4.0F; });
    ValueTablePrintout printout = table(WindowRange::InitialToFinal);
    printout.window.initialTime = "10:03:00";
    printout.window.finalTime = "10:07:00";
    printout.window.startChannel = 12;
    const PrintedJob job = print(printout);
    ASSERT_EQ(job.pages.size(), 1U);
    const std::vector<std::string>& lines = job.pages[0].lines;
    ASSERT_GT(lines.size(), 6U);
    // The first five characters of a line are the left margin.
    EXPECT_EQ(lines[0].substr(5),
              "                                  PAST VALUES" + std::string(24, ' ') + "Page 1");
    EXPECT_EQ(lines[1].substr(5, 20), "Oven test           ");
    EXPECT_EQ(lines[2].substr(5, 20), "EXP-16 Card Number 1");
    // Channels 12 to 16 of the six columns the margins leave.
    EXPECT_EQ(lines[4].substr(5),
              "   Date    Time           PT12      PT13      PT14      PT15"
              "      PT16");
    EXPECT_EQ(lines[5].substr(5), std::string(27, ' ') + "U12" + std::string(7, ' ') + "U13" +
                                      std::string(7, ' ') + "U14" + std::string(7, ' ') + "U15" +
                                      std::string(7, ' ') + "U16");
    EXPECT_EQ(bodyOf(job), (std::vector<std::string>{
                               " 12/22/26  10:03:00 7         7.25      7.5       7.75      8",
                               " 12/22/26  10:04:00 8         8.25      8.5       8.75      9",
                               " 12/22/26  10:05:00 9         9.25      9.5       9.75      10",
                               " 12/22/26  10:06:00 10        10.25     10.5      10.75     11",
                               " 12/22/26  10:07:00 11        11.25     11.5      11.75     12",
                           }));
    EXPECT_TRUE(printed().ends_with("\x0c"));
}

TEST_F(ValueTableTest, RunningTotalsAddUpFromTheFirstRecordAcrossPages) {
    testing::AppendMinuteRecords(parts_, card_type::kExp16, 16, 20,
                                 [](int n, int c) { return static_cast<float>(n) + c / 4.0F; });
    // Five records a page.
    setup_.pageLength = 15;
    // 15 lines less this margin of 2 and the header's 8 lines leave 5 rows, so 20 records fill 4
    // pages.
    setup_.bottomMargin = 2;
    const PrintedJob job = print(table(WindowRange::InitialToFinal, true));
    EXPECT_EQ(job.pages.size(), 4U);
    EXPECT_NE(job.pages[0].lines[0].find("PAST VALUES - CUMULATIVE"), std::string::npos);
    const std::vector<std::string> body = bodyOf(job);
    ASSERT_EQ(body.size(), 20U);
    double total = 0;
    for (int n = 1; n <= 20; ++n) {
        // Channel 1 of record n holds n + 0.25, so the totals run 1.25, 3.5, 6.75 and end at 215.
        // Record 6 opens the second page with 22.5; a total that began again there would print
        // 6.25.
        total += n + 0.25;
        char expected[16];
        std::snprintf(expected, sizeof expected, "%-9g", total);
        EXPECT_EQ(body[static_cast<std::size_t>(n - 1)].substr(20, 9), expected) << n;
    }
}

TEST_F(ValueTableTest, ATotalPastTheLimitIsReportedAndPrintsZeroFromThenOn) {
    // Channel 2 passes the limit at the second record, where 6E37 + 6E37 would make 1.2E38. The
    // other channels add 1 a record and must not be disturbed.
    testing::AppendMinuteRecords(parts_, card_type::kExp16, 16, 4,
                                 [](int, int c) { return c == 2 ? 6E37F : 1.0F; });
    const PrintedJob job = print(table(WindowRange::InitialToFinal, true, 4));
    EXPECT_EQ(reporter_.shown,
              (std::vector<std::string>{"The value for channel # 2 is at its limit. Resetting "
                                        "to zero."}));
    const std::vector<std::string> body = bodyOf(job);
    ASSERT_EQ(body.size(), 4U);
    // A double-precision total prints in the double form of the number text.
    EXPECT_EQ(body[0].substr(20, 15), "1         6D+37");
    for (std::size_t row = 1; row < body.size(); ++row) {
        // The second value column starts at 30, after 20 characters of date and time and 10 of
        // channel 1. A total that went on adding after its reset would show 6D+37 again in the
        // third row.
        EXPECT_EQ(body[row].substr(30, 2), "0 ") << row;
    }
    EXPECT_EQ(body[3].substr(20, 2), "4 ");
}

TEST_F(ValueTableTest, PresentValuesAreTheNewestPageOfRecords) {
    testing::AppendMinuteRecords(parts_, card_type::kExp16, 16, 80,
                                 [](int n, int) { return static_cast<float>(n); });
    // The window still names 10:00 to 10:19, yet the rows expected below run to 11:19: the newest
    // page does not depend on those times.
    const PrintedJob job = print(table(WindowRange::Newest));
    EXPECT_NE(job.pages[0].lines[0].find("PRESENT VALUES"), std::string::npos);
    const std::vector<std::string> body = bodyOf(job);
    // A page of 66 lines less the margins of 3 and the header's 8 lines.
    ASSERT_EQ(body.size(), 55U);
    // Of 80 records the last 55 are printed, so the page starts with record 26, at minute 25.
    EXPECT_EQ(body.front().substr(0, 20), " 12/22/26  10:25:00 ");
    EXPECT_EQ(body.back().substr(0, 20), " 12/22/26  11:19:00 ");
}

TEST_F(ValueTableTest, TwoValueColumnsPrintTheLeastWidthOf45) {
    testing::AppendMinuteRecords(parts_, card_type::kExp16, 16, 1, [](int, int) { return 1.0F; });
    setup_.leftMargin = 0;
    // Date and time take 20 characters and each value 10, so two columns need 40 and a third would
    // need 50.
    setup_.rightMargin = 45;
    const PrintedJob job = print(table(WindowRange::InitialToFinal, false, 1));
    const std::vector<std::string>& lines = job.pages.at(0).lines;
    EXPECT_EQ(lines.at(3), std::string(44, '*'));
    EXPECT_EQ(lines.at(6), std::string(45, '*'));
    EXPECT_EQ(lines.at(7), " 12/22/26  10:00:00 1         1         ");
}

TEST_F(ValueTableTest, AMissingDataFileEndsThePrintoutWithoutTheEject) {
    testing::AppendMinuteRecords(parts_, card_type::kExp16, 16, 3, [](int, int) { return 1.0F; });
    for (const auto& entry : std::filesystem::directory_iterator(home_ / "DATA1" / "ym2612")) {
        std::filesystem::remove(entry.path());
    }
    // Messages from the preparation are dropped, so the one counted below comes from the printout.
    reporter_.shown.clear();
    print(table(WindowRange::InitialToFinal, false, 3));
    ASSERT_EQ(reporter_.shown.size(), 1U);
    EXPECT_TRUE(reporter_.shown[0].starts_with("The data file ")) << reporter_.shown[0];
    EXPECT_FALSE(printed().ends_with("\x0c"));
    // Not even the title is printed: the missing file is found before the header goes out.
    EXPECT_EQ(printed().find("PAST VALUES"), std::string::npos);
}

}  // namespace
}  // namespace vtx
