/*
 * Prints summary and detailed listings through PrintPointListing and reads the bytes of LPT1 back
 * into pages, so that line positions and page breaks are checked as they fall on paper. A test
 * first changes the shared setup where it needs to, then builds a listing and prints it. The raw
 * bytes are searched where the control codes themselves matter, such as the start, the eject or a
 * job cut short.
 */
#include "printing/point_printout.h"

#include <algorithm>
#include <string>
#include <vector>

#include "printing/printer_setup.h"
#include "printing_fixture.h"

namespace vtx {
namespace {

class PointPrintoutTest : public testing::PrintingFixture {
  protected:
    // Sixty columns make four value columns, and three lines of top margin put the first header
    // line at index 3 of a page.
    PointPrintoutTest() {
        setup_.leftMargin = 0;
        setup_.rightMargin = 60;
        setup_.topMargin = 3;
        setup_.bottomMargin = 3;
        setup_.pageLength = 66;
    }

    static std::vector<std::string> names(const std::string& stem, int count) {
        std::vector<std::string> result;
        for (int k = 1; k <= count; ++k) {
            result.push_back(stem + std::to_string(k));
        }
        return result;
    }
    PointPrintout summary(std::vector<PrintedCard> cards) {
        PointPrintout listing;
        listing.cardName = "All";
        listing.statusTitle = "Oven line 2";
        listing.cards = std::move(cards);
        return listing;
    }
    PointPrintout detailed(int rows) {
        PointPrintout listing;
        listing.detailed = true;
        listing.cardName = "DAS-8";
        listing.statusTitle = "Oven line 2";
        for (int k = 1; k <= rows; ++k) {
            // Eleven texts a row, in the order of the header line from Point to Int; a text moved
            // here would print under another heading.
            listing.rows.push_back({"TEMP_" + std::to_string(k), "Das-8: 1", "20", "*", "DEG C",
                                    "0", "L", "0", "100", "I", "1"});
        }
        return listing;
    }
    // Finds the text anywhere in a line, so "Page 1" would also match "Page 10"; it serves for
    // jobs of fewer than ten pages.
    static bool holds(const PrintedPage& page, const std::string& text) {
        return std::ranges::any_of(page.lines, [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }

    void print(const PointPrintout& listing) { PrintPointListing(parts_, setup_, listing); }

    PrinterSetup setup_;
};

TEST_F(PointPrintoutTest, TheSummaryListsEachCardInRowsOfNames) {
    // The first number of a card chooses its title: 2 prints as EXP-16, 3 as PIO, and 7 as RESULTS
    // without a card number. The second is the card number.
    print(summary({{2, 1, names("TC_", 16)}}));
    const PrintedJob job = printedJob();
    EXPECT_EQ(job.codes, PrintedJob::Codes::Epson);
    ASSERT_EQ(job.pages.size(), 1U);
    const std::vector<std::string>& lines = job.pages[0].lines;
    ASSERT_GE(lines.size(), 12U);
    // Four value columns: six names a row; the header as wide as the margins.
    EXPECT_EQ(lines[3],
              std::string(20, ' ') + "SUMMARY POINT LISTING" + std::string(8, ' ') + "Page 1");
    EXPECT_EQ(lines[4], "Oven line 2" + std::string(38, ' ') + "12-01-1993");
    EXPECT_EQ(lines[5], "All Point Names" + std::string(34, ' ') + "10:00:00");
    EXPECT_EQ(lines[6], std::string(59, '*'));
    EXPECT_EQ(lines[7], "EXP-16 CARD # 1");
    EXPECT_EQ(lines[8], "TC_1      TC_2      TC_3      TC_4      TC_5      TC_6      ");
    // Sixteen names at six a row, each ten characters wide, fill two rows and leave TC_13 to TC_16
    // for the third.
    EXPECT_EQ(lines[10].substr(0, 20), "TC_13     TC_14     ");
    EXPECT_EQ(lines[11], std::string(60, '-'));
    EXPECT_TRUE(printed().ends_with("\x0c\n")) << "the eject and a line end";
}

TEST_F(PointPrintoutTest, AnEpsonHeaderStartsWithTheTopMarginAndALaserOneWithout) {
    print(summary({{1, 1, names("P", 3)}}));
    // The byte 3c is the right margin of 60. On an Epson the top margin is sent as three line ends
    // after the start strings.
    EXPECT_NE(printed().find(std::string("\x1bQ\x3c") + "\n\n\n\x1bG"), std::string::npos);

    const std::size_t epsonJob = printed().size();
    setup_.family = PrinterFamily::Laser;
    print(summary({{1, 1, names("P", 3)}}));
    const std::string laser = printed().substr(epsonJob);
    // The laser header follows the last start string at once, since the top margin is already set
    // by a code; line ends here would move the header down twice.
    EXPECT_NE(laser.find("\x1b(s3T" + std::string(20, ' ') + "SUMMARY"), std::string::npos);
    const PrintedJob job = ReadPrintedJob(laser);
    EXPECT_EQ(job.codes, PrintedJob::Codes::Pcl);
    ASSERT_EQ(job.pages.size(), 1U);
    EXPECT_TRUE(job.pages[0].lines[3].find("SUMMARY POINT LISTING") != std::string::npos)
        << "below the laser top margin";
    EXPECT_TRUE(
        laser.ends_with("\x1b"
                        "E"));
}

TEST_F(PointPrintoutTest, ACardThatDoesNotFitTheRestOfAPageStartsTheNext) {
    // Twenty lines less the margins and the summary's six header lines leave eight. A card takes
    // six, its title, four rows of names and the rule, so a second one never fits.
    setup_.pageLength = 20;
    print(summary({{3, 1, names("A", 24)}, {3, 2, names("B", 24)}, {3, 3, names("C", 24)}}));
    const PrintedJob job = printedJob();
    ASSERT_EQ(job.pages.size(), 3U);
    for (std::size_t page = 0; page < 3; ++page) {
        EXPECT_TRUE(holds(job.pages[page], "Page " + std::to_string(page + 1)));
        EXPECT_EQ(job.pages[page].lines.at(7), "PIO CARD # " + std::to_string(page + 1));
    }
}

TEST_F(PointPrintoutTest, ACardLongerThanAPageBreaksNoEmptyPage) {
    setup_.pageLength = 20;
    // The 120 names need twenty rows, more than a page holds, so no page break could make room:
    // the card starts right under the first header.
    print(summary({{7, 1, names("R", 120)}, {1, 1, names("D", 3)}}));
    const PrintedJob job = printedJob();
    ASSERT_FALSE(job.pages.empty());
    EXPECT_EQ(job.pages[0].lines.at(7), "RESULTS ");
    // Headers are counted and not pages, as the long card runs over the page end without a new
    // header.
    const auto headers = std::ranges::count_if(
        job.pages, [](const PrintedPage& page) { return holds(page, "SUMMARY POINT LISTING"); });
    EXPECT_EQ(headers, 2) << "the results card, then the next card on a page of its own";
}

TEST_F(PointPrintoutTest, TheDetailedListingPrintsOneLinePerPointAndBreaksItsPages) {
    setup_.rightMargin = 80;
    setup_.pageLength = 20;
    print(detailed(10));
    const PrintedJob job = printedJob();
    ASSERT_EQ(job.pages.size(), 3U);
    const std::vector<std::string>& first = job.pages[0].lines;
    EXPECT_NE(first.at(3).find("DETAILED POINT LISTING"), std::string::npos);
    EXPECT_EQ(first.at(5).substr(0, 17), "DAS-8 Point Names");
    EXPECT_EQ(first.at(7),
              " Point     Card   Constant OP  Units   Offset  RKey Low Val   Hi Val  AKey Int");
    EXPECT_EQ(first.at(8), std::string(79, '*'));
    EXPECT_EQ(first.at(9),
              "TEMP_1   Das-8: 1 20       *  DEG C    0       L    0        100      I    1  ");
    // Ten header lines below the top margin leave four body lines a page.
    EXPECT_EQ(job.pages[1].lines.at(9).substr(0, 6), "TEMP_5");
    // Ten rows at four a page leave two for the last one; with the nine lines above the first row
    // that makes 11.
    EXPECT_EQ(job.pages[2].lines.size(), 11U);
}

// The eject of a laser printer is also a reset, which loses the margins and the font; the start
// strings are therefore needed again on each page.
TEST_F(PointPrintoutTest, ALaserPrinterIsStartedAgainForEachPage) {
    setup_.family = PrinterFamily::Laser;
    setup_.rightMargin = 80;
    setup_.pageLength = 20;
    print(detailed(10));
    const PrintedJob job = printedJob();
    ASSERT_EQ(job.pages.size(), 3U);
    for (const PrintedPage& page : job.pages) {
        EXPECT_NE(page.lines.at(3).find("DETAILED POINT LISTING"), std::string::npos);
    }
    // Three starts and the reset that ends the job.
    std::size_t resets = 0;
    // The search goes on one byte behind each find, so every reset is counted once.
    for (std::size_t at = printed().find("\x1b"
                                         "E");
         at != std::string::npos; at = printed().find("\x1b"
                                                      "E",
                                                      at + 1)) {
        ++resets;
    }
    EXPECT_EQ(resets, 4U);
}

TEST_F(PointPrintoutTest, ADetailedListingNeedsAnEightyColumnLine) {
    setup_.rightMargin = 50;
    print(detailed(2));
    // The width is checked before the first byte, so not even the start strings are sent.
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(reporter_.shown,
              std::vector<std::string>{"The printer width setting is inadequate."});
}

TEST_F(PointPrintoutTest, EscAtAPrinterMessageEndsTheJobWithoutTheEject) {
    // The port stops taking bytes in the middle of the listing, which brings up the message; the
    // answer true stands for Esc. Exactly 200 bytes then show that neither the rest nor the eject
    // followed.
    vm_.printers.port(1).acceptAtMost(200);
    std::string replyDuringJob;
    reporter_.answers = {true};
    // ReplyFlag is read while the message is up, because it is empty again once the job has ended.
    reporter_.onMessage = [&] { replyDuringJob = parts_.global.ReplyFlag; };
    print(summary({{3, 1, names("A", 24)}}));
    EXPECT_EQ(printed().size(), 200U);
    EXPECT_EQ(reporter_.shown.size(), 1U);
    EXPECT_EQ(replyDuringJob, "Print") << "a message left alone answers Esc";
    EXPECT_EQ(parts_.global.ReplyFlag, "") << "cleared at the end of the job";
}

}  // namespace
}  // namespace vtx
