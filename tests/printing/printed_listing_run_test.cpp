// The sample installation run whole through a headless script: Display,
// Points, Printer on LPT1, the Epson printer of the usual setup.

#include <gtest/gtest.h>

#include <string>

#include "platform/printed_pages.h"
#include "sample_run.h"

namespace vtx {
namespace {

// The summary listing of every card printed; the listing choice comes back.
constexpr std::string_view kPrintListing = R"(<Down>
<Esc>
<Alt-D>
<Down>
<Down>
<Down>
<Enter>
<Tab>
<Tab>
<Tab>
type "Printer"
<Ctrl-Enter>
wait 2
expect 7 22 "All..."
<Esc>
quit
)";

// The same on a busy printer: the message waits over the "Printing" screen,
// and left alone it is answered Esc, which gives the job up.
constexpr std::string_view kPrintOnBusyPrinter = R"(<Down>
<Esc>
<Alt-D>
<Down>
<Down>
<Down>
<Enter>
<Tab>
<Tab>
<Tab>
type "Printer"
<Ctrl-Enter>
wait 3
expect 13 34 "Printing ..."
expect 15 22 "The printer is not responding."
wait 10
expect 7 22 "All..."
<Esc>
quit
)";

using PrintedListingRunTest = testing::SampleRunTest;

TEST_F(PrintedListingRunTest, TheSummaryListingIsReadBackIntoPagesOfTheCardsNames) {
    EXPECT_EQ(play(kPrintListing), "");
    const PrintedJob job = ReadPrintedJob(vm_.printerOutput[0]->bytes());
    EXPECT_EQ(job.codes, PrintedJob::Codes::Epson);
    ASSERT_EQ(job.pages.size(), 1U);
    const PrintedPage& page = job.pages[0];
    EXPECT_EQ(page.pageLines, 66);
    EXPECT_EQ(page.leftMargin, 5);
    EXPECT_EQ(page.rightMargin, 85);
    ASSERT_GT(page.lines.size(), 10U);
    EXPECT_EQ(page.lines[3].find("SUMMARY POINT LISTING"), 35U) << page.lines[3];
    EXPECT_TRUE(page.lines[3].ends_with("Page 1"));
    EXPECT_EQ(page.lines[4].substr(0, 28), "     Sample test: demo cards");
    EXPECT_EQ(page.lines[7], "     DAS-8 CARD # 1");
    EXPECT_EQ(page.lines[8].substr(0, 25), "     TEMP_IN   TMP_OUT   ");
    for (const std::string& line : page.lines) {
        EXPECT_TRUE(line.empty() || line.starts_with("     "))
            << "inside the left margin: " << line;
    }
}

TEST_F(PrintedListingRunTest, ABusyPrinterLeftAloneIsAnsweredWithEsc) {
    vm_.printers.port(1).setBusy(true);
    EXPECT_EQ(play(kPrintOnBusyPrinter), "");
    EXPECT_EQ(vm_.printerOutput[0]->bytes(), "") << "the job was given up before its first string";
}

}  // namespace
}  // namespace vtx
