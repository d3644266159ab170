/*
 * Feeds the bytes of Epson and laser (PCL) print jobs to ReadPrintedJob and checks the pages that
 * come out: their lines, margins, pitch and breaks. Two of the PdfPages tests pass the result on
 * to PdfOfJob and read the document back with poppler's tools. The last test goes the whole way
 * from a printer table through a port to numbered PDF files.
 */
#include "platform/printed_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "host_tools.h"
#include "platform/pdf_pages.h"
#include "platform/printer_port.h"
#include "temp_directory.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

// Kept as a string of its own because a hex escape takes in every hex digit after it: in "\x1bE"
// the E would become part of the number.
const std::string kEsc = "\x1b";

// The start of an Epson job: 10 characters an inch, a page of 20 lines,
// margins at columns 5 and 65.
const std::string kEpsonStart = kEsc + "P\x12" + kEsc + "C\x14" + kEsc + "l\x05" + kEsc + "Q\x41";
// A laser job: landscape, 16.7 characters an inch, margins at 10 and 65, a
// top margin of 4 lines.
const std::string kLaserStart =
    kEsc + "E" + kEsc + "&l1O" + kEsc + "&k2S" + kEsc + "&a10l65M" + kEsc + "&l4E" + kEsc + "(s3T";

// A line feed also returns to the left margin here, so WORLD starts under HELLO without a carriage
// return.
TEST(PrintedPages, AnEpsonJobPrintsFromItsLeftMarginAndEjectsOnFormFeeds) {
    const PrintedJob job = ReadPrintedJob(kEpsonStart + "\n\nHELLO\nWORLD\x0c" + "NEXT\n\x0c");
    EXPECT_EQ(job.codes, PrintedJob::Codes::Epson);
    ASSERT_EQ(job.pages.size(), 2U);
    EXPECT_EQ(job.pages[0].lines, (std::vector<std::string>{"", "", "     HELLO", "     WORLD"}));
    EXPECT_EQ(job.pages[0].pageLines, 20);
    EXPECT_EQ(job.pages[0].leftMargin, 5);
    EXPECT_EQ(job.pages[0].rightMargin, 65);
    EXPECT_DOUBLE_EQ(job.pages[0].charactersPerInch, 10);
    EXPECT_EQ(job.pages[1].lines, std::vector<std::string>{"     NEXT"});
}

// With 20 lines to a page, L21 opens the second sheet. No form feed ends the job, yet its last
// five lines still come out as a page.
TEST(PrintedPages, AnEpsonPageFullOfLinesFeedsTheNextSheet) {
    std::string lines;
    for (int line = 1; line <= 25; ++line) {
        lines += "L" + std::to_string(line) + "\n";
    }
    const PrintedJob job = ReadPrintedJob(kEpsonStart + lines);
    ASSERT_EQ(job.pages.size(), 2U);
    EXPECT_EQ(job.pages[0].lines.size(), 20U);
    EXPECT_EQ(job.pages[1].lines.front(), "     L21");
}

// Margins at 5 and 65 leave 60 columns, so 62 characters fill one line and carry two over to the
// next.
TEST(PrintedPages, EpsonLinesWrapAtTheRightMargin) {
    const PrintedJob job = ReadPrintedJob(kEpsonStart + std::string(62, 'x') + "\n");
    ASSERT_EQ(job.pages.size(), 1U);
    EXPECT_EQ(job.pages[0].lines,
              (std::vector<std::string>{"     " + std::string(60, 'x'), "     xx"}));
}

// The byte 0x0f gives 17.14 after ESC P but 20 after ESC M, so the pitch depends on both codes
// together.
TEST(PrintedPages, EachFontGivesItsPitch) {
    const struct {
        std::string codes;
        double pitch;
    } cases[] = {
        {kEsc + "P\x12", 10},
        {kEsc + "P\x0f", 17.14},
        {kEsc + "M\x0f", 20},
        {kEsc + "E" + kEsc + "&k0S", 10},
        {kEsc + "E" + kEsc + "&k2S", 16.67},
    };
    for (const auto& c : cases) {
        const PrintedJob job = ReadPrintedJob(c.codes + "x");
        ASSERT_EQ(job.pages.size(), 1U);
        EXPECT_DOUBLE_EQ(job.pages[0].charactersPerInch, c.pitch);
    }
}

// kLaserStart opens with ESC E, so sending it again ends the first page, and the last ESC E ends
// the second. The very first reset has nothing to end and makes no page.
TEST(PrintedPages, ALaserJobPrintsBelowItsTopMarginAndEachResetEndsAPage) {
    const PrintedJob job =
        ReadPrintedJob(kLaserStart + "TITLE\n\rLINE\n\r" + kLaserStart + "PAGE 2\n\r" + kEsc + "E");
    EXPECT_EQ(job.codes, PrintedJob::Codes::Pcl);
    ASSERT_EQ(job.pages.size(), 2U);
    const PrintedPage& first = job.pages[0];
    EXPECT_TRUE(first.landscape);
    EXPECT_EQ(first.pageLines, 51);
    EXPECT_EQ(first.leftMargin, 10);
    EXPECT_EQ(first.lines,
              (std::vector<std::string>{"", "", "", "", "          TITLE", "          LINE"}));
    EXPECT_EQ(job.pages[1].lines.back(), "          PAGE 2");
}

TEST(PrintedPages, GraphicsDataIsPassedOverAsData) {
    // ESC K takes a column count of two bytes, low byte first, here 3. The three data bytes are
    // line feeds and a form feed, which would move the text or end the page if read as codes. The
    // zero is built apart because a literal turned into a string stops at its first zero byte.
    const std::string epsonImage = kEsc + "K\x03" + std::string(1, '\0') + "\n\x0c\n";
    const std::string laserRaster = kEsc + "*r1A" + kEsc + "*b3W" + "\x1b\x0c\n" + kEsc + "*rB";
    const PrintedJob epson = ReadPrintedJob(kEpsonStart + epsonImage + "TEXT");
    ASSERT_EQ(epson.pages.size(), 1U);
    EXPECT_EQ(epson.pages[0].lines, std::vector<std::string>{"     TEXT"});
    const PrintedJob laser = ReadPrintedJob(kLaserStart + laserRaster + "TEXT");
    ASSERT_EQ(laser.pages.size(), 1U);
    EXPECT_EQ(laser.pages[0].lines.back(), "          TEXT");
}

// Line feeds, margins and repeated form feeds do not count as content for a sheet.
TEST(PrintedPages, NoSheetIsFedForAnEmptyPage) {
    EXPECT_TRUE(ReadPrintedJob(kEpsonStart + "\n\n\x0c\x0c").pages.empty());
    EXPECT_TRUE(ReadPrintedJob(kLaserStart + kEsc + "E").pages.empty());
}

TEST(PrintedPages, AnyBytesAreReadWithoutFault) {
    // Mostly the characters of the codes, so that every command is met with
    // every kind of value.
    const std::string codes = "\x1b\x1b\x1b&(*lakbrsCEFLMORSTWQPK0123456789999-.\n\r\x0c\x0f";
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> code(0, codes.size() - 1);
    for (int job = 0; job < 400; ++job) {
        std::string bytes = job % 2 == 0 ? kEpsonStart : kLaserStart;
        for (int k = 0; k < 400; ++k) {
            bytes += k % 3 == 0 ? static_cast<char>(byte(random)) : codes[code(random)];
        }
        for (const PrintedPage& page : ReadPrintedJob(bytes).pages) {
            // A number such as 99999 can reach a margin or cursor command; the limits catch it
            // being turned into that many lines or spaces.
            EXPECT_LE(page.lines.size(), 1000U);
            for (const std::string& line : page.lines) {
                EXPECT_LE(line.size(), 1000U);
            }
        }
    }
}

class PdfPages : public ::testing::Test {
  protected:
    ~PdfPages() override { fs::remove_all(dir_); }

    // The text of a PDF as poppler lays it out, pages ended by form feeds.
    std::string textOf(const std::string& pdf) {
        const fs::path file = dir_ / "job.pdf";
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before pdftotext opens it.
        std::ofstream(file, std::ios::binary) << pdf;
        return testing::OutputOf("pdftotext -layout '" + file.string() + "' -");
    }

    fs::path dir_ = MakeTempDirectory("vtx-pdf");
};

TEST_F(PdfPages, EachPageOfAJobBecomesAPdfPageWithItsLines) {
    if (!testing::OnPath("pdftotext")) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    const PrintedJob job =
        ReadPrintedJob(kEpsonStart + "\n\nFIRST PAGE\n   INDENTED\x0c" + "SECOND PAGE  Page 2\x0c");
    const std::string pdf = PdfOfJob(job);
    ASSERT_TRUE(pdf.starts_with("%PDF"));
    const std::string text = textOf(pdf);
    const std::size_t feed = text.find('\f');
    ASSERT_NE(feed, std::string::npos);
    EXPECT_NE(text.find("FIRST PAGE"), std::string::npos);
    EXPECT_LT(text.find("FIRST PAGE"), text.find("   INDENTED")) << text;
    EXPECT_GT(text.find("SECOND PAGE  Page 2"), feed);
    // pdftotext ends every page with a form feed, so a second one as the last character means
    // exactly two pages.
    EXPECT_EQ(text.find('\f', feed + 1), text.size() - 1) << "two pages";
}

TEST_F(PdfPages, GraphicsAreDrawnAtTheirPlaceOnTheSheet) {
    if (!testing::OnPath("pdftoppm")) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    // A black square of an inch, an inch from the top and the left edge:
    // nine bands of 60 columns at 60 dots an inch and 8 rows of 1/72 inch.
    std::string job = kEsc + "@\n\n\n\n\n\n" + kEsc + "3\x18";
    // Ten spaces at 10 an inch move the head one inch right, and 0x3c asks for 60 columns. ESC 3
    // with 0x18 set the spacing to 24/216 inch, so nine bands add up to one inch.
    for (int band = 0; band < 9; ++band) {
        job += std::string(10, ' ') + kEsc + "K" + std::string(1, '\x3c') + std::string(1, '\0') +
               std::string(60, '\xff') + "\r\n";
    }
    const fs::path file = dir_ / "graphics.pdf";
    std::ofstream(file, std::ios::binary) << PdfOfJob(ReadPrintedJob(job));
    // At 72 dots an inch the square covers pixels 72 to 143 both ways. The -singlefile option
    // keeps a page number out of the name, which makes it sheet.pgm.
    testing::OutputOf("pdftoppm -r 72 -gray -singlefile '" + file.string() + "' '" +
                      (dir_ / "sheet").string() + "'");
    std::ifstream sheet(dir_ / "sheet.pgm", std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    int most = 0;
    sheet >> magic >> width >> height >> most;
    // One white-space byte parts the header from the pixels; left unread it would shift them all
    // by one.
    sheet.get();
    std::string pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), '\0');
    sheet.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    ASSERT_EQ(magic, "P5");
    // Pixels lie row by row. A plain char may be signed, which would turn white, 255, into -1.
    const auto grey = [&](int x, int y) {
        return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y * width + x)]);
    };
    EXPECT_LT(grey(108, 108), 64) << "inside the square";
    EXPECT_LT(grey(74, 74), 64);
    EXPECT_LT(grey(142, 142), 64);
    EXPECT_GT(grey(36, 108), 192) << "left of it";
    EXPECT_GT(grey(180, 108), 192) << "right of it";
    EXPECT_GT(grey(108, 36), 192) << "above it";
    EXPECT_GT(grey(108, 180), 192) << "below it";
}

TEST_F(PdfPages, AJobWithoutPagesMakesNoDocument) {
    EXPECT_EQ(PdfOfJob(ReadPrintedJob(kEpsonStart)), "");
}

TEST_F(PdfPages, APdfPortWritesEachJobToANewFileOfItsDirectory) {
    std::ofstream(dir_ / "Printers") << "LPT2 pdf Prints\nLPT3 pdf ../elsewhere\n";
    Printers printers;
    printers.configure(dir_);
    // finishJob closes the job, so the second text goes to a file with the next number. The test
    // does not create Prints; the port has to.
    for (const std::string& text : {std::string("one"), std::string("two")}) {
        PrinterPort& port = printers.port(2);
        EXPECT_EQ(port.send(kEpsonStart + text + "\x0c"), kEpsonStart.size() + text.size() + 1);
        port.finishJob();
    }
    EXPECT_TRUE(fs::exists(dir_ / "Prints" / "JOB0001.PDF"));
    EXPECT_TRUE(fs::exists(dir_ / "Prints" / "JOB0002.PDF"));
    EXPECT_FALSE(fs::exists(dir_ / "Prints" / "JOB0003.PDF"));
    EXPECT_EQ(printers.port(3).status(), printer_status::kSwitchedOff)
        << "a directory outside the installation has no printer";
}

}  // namespace
}  // namespace vtx
