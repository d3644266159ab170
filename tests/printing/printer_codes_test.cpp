/*
 * Compares the control strings for each printer family byte by byte: those that start a job, end a
 * page or a line, and place a laser graph.
 */
#include "printing/printer_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vtx {
namespace {

PrinterSetup setupOf(PrinterFamily family, std::string font, bool landscape = false) {
    PrinterSetup setup;
    setup.family = family;
    setup.font = std::move(font);
    setup.landscape = landscape;
    // An Epson takes these numbers as single bytes, 10 as 0a, 65 as 41 and 66 as 42, a laser
    // printer as decimal digits. The top margin of 4 appears only in the laser strings.
    setup.leftMargin = 10;
    setup.rightMargin = 65;
    setup.topMargin = 4;
    setup.pageLength = 66;
    return setup;
}

TEST(PrinterCodes, EachFamilyAndFontStartsAJobWithItsStrings) {
    using Strings = std::vector<std::string>;
    // The order and the division into strings count as well as the bytes. Literals are split after
    // an Esc where a hex digit follows, since "\x1bC" would be read as one number. On a laser
    // printer C and VC give the same pitch code, while an Epson tells them apart by the first
    // string.
    const struct {
        PrinterSetup setup;
        Strings strings;
    } cases[] = {
        {setupOf(PrinterFamily::Epson, "R"),
         {"\x1bP", "\x12",
          "\x1b"
          "C\x42",
          "\x1bl\x0a", "\x1bQ\x41"}},
        {setupOf(PrinterFamily::Epson, "C"),
         {"\x1bP", "\x0f",
          "\x1b"
          "C\x42",
          "\x1bl\x0a", "\x1bQ\x41"}},
        {setupOf(PrinterFamily::Epson, "VC"),
         {"\x1bM", "\x0f",
          "\x1b"
          "C\x42",
          "\x1bl\x0a", "\x1bQ\x41"}},
        {setupOf(PrinterFamily::Laser, "R"),
         {"\x1b"
          "E",
          "\x1b&l0O", "\x1b&k0S", "\x1b&a10l65M", "\x1b&l4E", "\x1b(s3T"}},
        {setupOf(PrinterFamily::Laser, "C", true),
         {"\x1b"
          "E",
          "\x1b&l1O", "\x1b&k2S", "\x1b&a10l65M", "\x1b&l4E", "\x1b(s3T"}},
        {setupOf(PrinterFamily::Laser, "VC"),
         {"\x1b"
          "E",
          "\x1b&l0O", "\x1b&k2S", "\x1b&a10l65M", "\x1b&l4E", "\x1b(s3T"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JobStartStrings(c.setup), c.strings) << "font " << c.setup.font;
    }
}

TEST(PrinterCodes, PagesAndLinesEndAsEachFamilyTakesThem) {
    EXPECT_EQ(PageEject(PrinterFamily::Epson), "\x0c");
    EXPECT_EQ(PageEject(PrinterFamily::Laser),
              "\x1b"
              "E");
    EXPECT_EQ(LineEnd(PrinterFamily::Epson), "\n");
    EXPECT_EQ(LineEnd(PrinterFamily::Laser), "\n\r");
}

// The row goes before the column; the small r lets the sequence go on and the capital C ends it.
TEST(PrinterCodes, ALaserGraphIsPlacedAtTheSetupsRowAndColumn) {
    PrinterSetup setup = setupOf(PrinterFamily::Laser, "R");
    setup.graphRow = 12;
    setup.graphColumn = 7;
    EXPECT_EQ(LaserGraphPosition(setup), "\x1b&a12r7C");
}

}  // namespace
}  // namespace vtx
