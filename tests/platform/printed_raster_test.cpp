/*
 * Checks the dot graphics that ReadPrintedJob gathers beside the text, from Epson column images
 * and from PCL raster rows. The tests build jobs byte by byte, take the graphics of a single page
 * with onlyGraphics, and compare resolution, offset and dots. The left and top of a raster count
 * in its own dots and rows, so the expected values are inches times resolution.
 */
#include "platform/printed_raster.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/printed_pages.h"

namespace vtx {
namespace {

const std::string kEsc = "\x1b";

// Takes numbers so that zero bytes can be part of the data; a string literal would end at the
// first one.
std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (const int value : values) {
        text += static_cast<char>(value);
    }
    return text;
}

// The dots of a raster row as '#' and '.'.
std::string rowOf(const PrintedRaster& raster, int y) {
    std::string row;
    for (int x = 0; x < raster.width; ++x) {
        row += raster.black(x, y) ? '#' : '.';
    }
    return row;
}

std::vector<std::string> rowsOf(const PrintedRaster& raster) {
    std::vector<std::string> rows;
    for (int y = 0; y < raster.height; ++y) {
        rows.push_back(rowOf(raster, y));
    }
    return rows;
}

// ASSERT_EQ cannot be used in a function that returns a value, so a wrong page count is reported
// and an empty raster returned when there is no page to read. The raster is a copy because callers
// pass a temporary job.
PrintedRaster onlyGraphics(const PrintedJob& job) {
    EXPECT_EQ(job.pages.size(), 1U);
    return job.pages.empty() ? PrintedRaster{} : job.pages[0].graphics;
}

TEST(PrintedRaster, EpsonBandsOf8PinsFollowEachOtherDownByTheLineSpacing) {
    // Line spacing 24/216 inch: eight rows of 1/72 inch, so the bands meet.
    const std::string job = kEsc + "@" + kEsc + "3\x18" + kEsc + "K" + bytes({4, 0}) +
                            bytes({0x80, 0x01, 0xFF, 0x00}) + "\r\n" + kEsc + "K" + bytes({4, 0}) +
                            bytes({0x00, 0x00, 0x00, 0x81}) + "\r\n";
    // A byte is one column, with 0x80 the top pin and 0x01 the bottom one. The first band's 0x80,
    // 0x01, 0xFF and 0x00 give 1 + 1 + 8 dots, and the 0x81 in the second band gives 2 more: 12
    // dots in 16 rows.
    const PrintedRaster raster = onlyGraphics(ReadPrintedJob(job));
    EXPECT_EQ(raster.dotsPerInch, 60);
    EXPECT_EQ(raster.rowsPerInch, 72);
    EXPECT_EQ(raster.left, 0);
    EXPECT_EQ(raster.top, 0);
    EXPECT_EQ(rowsOf(raster), (std::vector<std::string>{
                                  "#.#.",
                                  "..#.",
                                  "..#.",
                                  "..#.",
                                  "..#.",
                                  "..#.",
                                  "..#.",
                                  ".##.",
                                  "...#",
                                  "....",
                                  "....",
                                  "....",
                                  "....",
                                  "....",
                                  "....",
                                  "...#",
                              }));
    EXPECT_EQ(raster.blackDots(), 12);
}

TEST(PrintedRaster, EpsonImagesTakeTheirDensityAndStartAtThePrintPosition) {
    struct Case {
        std::string name;
        std::string image;
        int dotsPerInch;
        int rowsPerInch;
        int height;
    };
    // A column of 24 pins takes three bytes, top first, so these bits are its highest and lowest
    // dot.
    const std::string column24 = bytes({0x80, 0x00, 0x01});
    const Case cases[] = {
        {"ESC K", kEsc + "K" + bytes({1, 0, 0xFF}), 60, 72, 8},
        {"ESC L", kEsc + "L" + bytes({1, 0, 0xFF}), 120, 72, 8},
        {"ESC Z", kEsc + "Z" + bytes({1, 0, 0xFF}), 240, 72, 8},
        {"ESC * 4", kEsc + "*" + bytes({4, 1, 0, 0xFF}), 80, 72, 8},
        {"ESC * 39", kEsc + "*" + bytes({39, 1, 0}) + column24, 180, 180, 24},
    };
    for (const Case& c : cases) {
        // Two characters at 10 an inch and three lines of 1/6 inch above.
        const PrintedRaster raster =
            onlyGraphics(ReadPrintedJob(kEsc + "@\n\n\nAB" + c.image + "C"));
        EXPECT_EQ(raster.dotsPerInch, c.dotsPerInch) << c.name;
        EXPECT_EQ(raster.rowsPerInch, c.rowsPerInch) << c.name;
        // Two characters are 2/10 inch, so left is a fifth of the resolution: 12 at 60 dots an
        // inch, 36 at 180. Three lines are half an inch, which makes top 36 at 72 rows an inch and
        // 90 at 180.
        EXPECT_EQ(raster.left, c.dotsPerInch / 5) << c.name;
        EXPECT_EQ(raster.top, c.rowsPerInch / 2) << c.name;
        EXPECT_EQ(raster.width, 1) << c.name;
        EXPECT_EQ(raster.height, c.height) << c.name;
        EXPECT_TRUE(raster.black(0, 0)) << c.name;
        EXPECT_TRUE(raster.black(0, c.height - 1)) << c.name;
    }
    const PrintedRaster pins24 =
        onlyGraphics(ReadPrintedJob(kEsc + "@" + kEsc + "*" + bytes({39, 1, 0}) + column24));
    EXPECT_EQ(pins24.blackDots(), 2);
}

TEST(PrintedRaster, AnEpsonImageAtAnotherResolutionIsPassedOver) {
    // The first image fixes the sheet at 60 dots an inch, so the one at 120 is dropped and 2
    // columns of 8 dots remain.
    const PrintedJob job = ReadPrintedJob(kEsc + "@" + kEsc + "K" + bytes({2, 0, 0xFF, 0xFF}) +
                                          kEsc + "L" + bytes({3, 0, 0xFF, 0xFF, 0xFF}) + "X");
    const PrintedRaster raster = onlyGraphics(job);
    EXPECT_EQ(raster.width, 2);
    EXPECT_EQ(raster.blackDots(), 16);
    // The head moved past both images: 2/60 + 3/120 inch at 10 characters
    // an inch is not yet a whole column.
    EXPECT_EQ(job.pages[0].lines, std::vector<std::string>{"X"});
}

TEST(PrintedRaster, PclRowsAtTheResolutionFromTheCursorInEveryEncoding) {
    // 100 dots an inch from column 10 of line 2 below the top margin of 3
    // lines: 1 inch across, 5/6 inch down.
    const std::string job = kEsc + "E" + kEsc + "*t100R" + kEsc + "&a2R" + kEsc + "&a10C" + kEsc +
                            "*r1A" + kEsc + "*b2W" + bytes({0xF0, 0x0F}) + kEsc + "*b2m2W" +
                            bytes({0xFF, 0xAA}) + kEsc + "*b3W" + bytes({0x01, 0x12, 0x34}) + kEsc +
                            "*b1Y" + kEsc + "*b1m2W" + bytes({0x02, 0x81}) + kEsc + "*rB" + "X";
    const PrintedJob printed = ReadPrintedJob(job);
    const PrintedRaster raster = onlyGraphics(printed);
    EXPECT_EQ(raster.dotsPerInch, 100);
    EXPECT_EQ(raster.left, 100);
    EXPECT_EQ(raster.top, 83);
    // F0 0F is sent plain. After 2m, FF repeats the next byte twice, giving AA AA. The method
    // stays set for the *b3W row, where 01 copies the next two bytes, 12 34. *b1Y leaves an empty
    // row. After 1m, 02 81 means 81 three times, so that row is 24 dots wide and the shorter ones
    // are filled up with white.
    EXPECT_EQ(rowsOf(raster), (std::vector<std::string>{
                                  "####........####........",
                                  "#.#.#.#.#.#.#.#.........",
                                  "...#..#...##.#..........",
                                  "........................",
                                  "#......##......##......#",
                              }));
    // The text goes on below the graphics: rows 83 to 87 of 100 an inch
    // end within line 5, so the text is on line 6.
    ASSERT_EQ(printed.pages[0].lines.size(), 7U);
    EXPECT_EQ(printed.pages[0].lines.back(), std::string(10, ' ') + "X");
}

TEST(PrintedRaster, PclGraphicsAtTheLeftEdgeWhenAskedAndRowsWithoutAStart) {
    const PrintedRaster edge = onlyGraphics(
        ReadPrintedJob(kEsc + "E" + kEsc + "&a20C" + kEsc + "*r0A" + kEsc + "*b1W\x80"));
    // *r0A starts at the left edge whatever the cursor's column. Without a start command the row
    // begins at the cursor: column 20 is 2 inches, 150 dots at the 75 an inch used when the job
    // names no resolution.
    EXPECT_EQ(edge.left, 0);
    EXPECT_EQ(edge.dotsPerInch, 75);
    const PrintedRaster cursor =
        onlyGraphics(ReadPrintedJob(kEsc + "E" + kEsc + "&a20C" + kEsc + "*b1W\x80"));
    EXPECT_EQ(cursor.left, 150);
    EXPECT_TRUE(cursor.black(0, 0));
}

TEST(PrintedRaster, EachSheetHasItsOwnGraphicsAndAPageOfGraphicsAloneIsFed) {
    const std::string image = kEsc + "K" + bytes({1, 0, 0x01});
    const PrintedJob job = ReadPrintedJob(kEsc + "@" + image + "\x0c" + "\n\n" + image + "\x0c");
    ASSERT_EQ(job.pages.size(), 2U);
    EXPECT_TRUE(job.pages[0].lines.empty());
    EXPECT_EQ(job.pages[0].graphics.top, 0);
    // The position starts again on a new sheet: two line feeds of 1/6 inch are 24 rows of 72 an
    // inch. The one black dot is the bottom pin, yet top names the first row of the band.
    EXPECT_EQ(job.pages[1].graphics.top, 24);
    EXPECT_EQ(job.pages[1].graphics.blackDots(), 1);
    EXPECT_TRUE(ReadPrintedJob(kEsc + "@Text").pages[0].graphics.empty());
}

TEST(PrintedRaster, GraphicsBeyondTheMostDotsOfASheetArePassedOver) {
    std::string job = kEsc + "E" + kEsc + "*b1W\x80";
    // The skips add up to 20 million rows. The height stays 1, so neither they nor the row sent
    // after them reach the raster.
    for (int skip = 0; skip < 2000; ++skip) {
        job += kEsc + "*b10000Y";
    }
    job += kEsc + "*b1W\x80";
    const PrintedRaster raster = onlyGraphics(ReadPrintedJob(job));
    EXPECT_EQ(raster.height, 1);
    EXPECT_EQ(raster.blackDots(), 1);
}

}  // namespace
}  // namespace vtx
