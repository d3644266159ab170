/*
 * Checks a 16-colour planar framebuffer through its public calls: plane layout, clipping, line
 * styles, fills, saved areas, palette and revision counter. Drawing tests start from inMode, since
 * a new Graphics is in text mode and has no pixels to draw on. Pictures are then read back with
 * pixel or rowText, the latter so that whole rows can be compared as strings.
 */
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vtx {
namespace {

// One row of pixels as text: '.' for colour 0, else the colour in hex.
std::string rowText(const Graphics& g, int y, int left, int right) {
    std::string text;
    for (int x = left; x <= right; ++x) {
        const int colour = g.pixel(x, y);
        // Colours must be 0 to 15 to stay inside the sixteen digits. A column off the screen reads
        // as 0, so it shows as a dot.
        text += colour == 0 ? '.' : "0123456789ABCDEF"[colour];
    }
    return text;
}

Graphics inMode(GraphicsMode mode) {
    Graphics g;
    g.setMode(mode);
    return g;
}

TEST(Graphics, PixelsLiveInFourPlanesLeftmostInBitSeven) {
    Graphics g = inMode(GraphicsMode::Ega640x350);
    const std::uint8_t colours[8] = {15, 0, 1, 2, 4, 8, 5, 10};
    for (int x = 0; x < 8; ++x) {
        g.setPixel(8 + x, 3, colours[x]);
    }
    // Plane 0 collects bit 0 of each colour: 15, 1 and 5 have it, at x offsets 0, 2 and 6, which
    // gives 0x80 + 0x20 + 0x02 = 0xA2.
    const std::uint8_t planeBytes[Graphics::kPlanes] = {0xA2, 0x91, 0x8A, 0x85};
    for (int plane = 0; plane < Graphics::kPlanes; ++plane) {
        const std::uint8_t* row = g.planeRow(0, plane, 3);
        EXPECT_EQ(row[0], 0) << "plane " << plane;
        EXPECT_EQ(row[1], planeBytes[plane]) << "plane " << plane;
    }
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(g.pixel(8 + x, 3), colours[x]) << "x " << 8 + x;
    }

    // Byte 79 holds x = 632 to 639 and its lowest bit is the last of them; plane 3 alone adds 8 to
    // the colour.
    g.planeRow(0, 3, 4)[79] = 0x01;
    EXPECT_EQ(g.pixel(639, 4), 8) << "a picture loaded into the planes shows as pixels";
}

TEST(Graphics, ColoursWrapAtSixteenAndPagesAreSeparate) {
    Graphics g = inMode(GraphicsMode::Ega640x350);
    g.setPixel(0, 0, 0x1C);
    EXPECT_EQ(g.pixel(0, 0), 12);
    g.setDrawPage(1);
    g.setPixel(0, 0, 3);
    // Page 1 is being drawn on while page 0 is still displayed, so the earlier colour must still
    // show.
    EXPECT_EQ(g.displayedPixel(0, 0), 12);
    g.setDisplayPage(1);
    EXPECT_EQ(g.displayedPixel(0, 0), 3);

    Graphics vga = inMode(GraphicsMode::Vga640x480);
    vga.setDrawPage(1);
    EXPECT_EQ(vga.drawPage(), 0) << "VGA 640 x 480 has one page";
}

TEST(Graphics, DrawingOffTheScreenIsClippedAndNeverWraps) {
    Graphics g = inMode(GraphicsMode::Ega640x350);
    // A row is 80 bytes, so an unchecked x = 640 would land on x = 0 of the next row, and x = -1
    // on x = 639 of the row before. The checks below look at those places.
    g.setPixel(640, 0, 15);
    g.setPixel(-1, 1, 15);
    g.setPixel(0, 350, 15);
    g.box(630, 345, 700, 400, 9, true);
    EXPECT_EQ(g.pixel(0, 1), 0);
    EXPECT_EQ(g.pixel(639, 0), 0);
    EXPECT_EQ(g.pixel(0, 349), 0);
    EXPECT_EQ(rowText(g, 349, 628, 639), "..9999999999");
    EXPECT_EQ(g.pixel(640, 349), 0);
}

TEST(Graphics, LinesFollowTheStyleMaskFromTheirFirstEnd) {
    struct Case {
        int x1, x2;
        std::uint16_t style;
        const char* row;  // x = 0 .. 19
    };
    // Bit 15 of the style belongs to the first end, and the mask repeats every 16 pixels. Clipped
    // pixels still use up mask bits: from x = -100, x = 0 is step 100, and 100 mod 16 is 4, the
    // start of a gap in 0xF0F0. Drawn from 19 down to 0, 0xC000 lights 19, 18, 3 and 2.
    const Case cases[] = {
        {0, 19, 0xFFFF, "AAAAAAAAAAAAAAAAAAAA"}, {0, 19, 0xF0F0, "AAAA....AAAA....AAAA"},
        {0, 19, 0x8001, "A..............AA..."}, {19, 0, 0xC000, "..AA..............AA"},
        {5, 9, 0xAAAA, ".....A.A.A.........."},  {-100, 700, 0xF0F0, "....AAAA....AAAA...."},
    };
    for (const Case& c : cases) {
        Graphics g = inMode(GraphicsMode::Vga640x480);
        g.line(c.x1, 7, c.x2, 7, 10, c.style);
        EXPECT_EQ(rowText(g, 7, 0, 19), c.row)
            << c.x1 << " to " << c.x2 << " style " << std::hex << c.style;
    }
}

TEST(Graphics, ALineCutAtTheScreenEdgeKeepsItsCourse) {
    Graphics g = inMode(GraphicsMode::Vga640x480);
    // Clipping must keep the slope, and the far end is so distant that merely doubling the
    // difference between the ends would overflow a 32-bit int.
    g.line(-10, -10, 2'000'000'000, 2'000'000'000, 1);
    for (int i = 0; i < 480; ++i) {
        ASSERT_EQ(g.pixel(i, i), 1) << i;
    }
    g.line(-50, 20, -1, 30, 2);
    g.line(0, -1, 639, -1, 2);
    EXPECT_EQ(rowText(g, 0, 0, 3), "1...") << "a line above the screen draws nothing";
    for (int y = 20; y <= 30; ++y) {
        EXPECT_EQ(g.pixel(0, y), 0) << "a line left of the screen draws nothing";
    }
}

TEST(Graphics, BoxesTakeTheirCornersInEitherOrder) {
    Graphics g = inMode(GraphicsMode::Ega640x350);
    g.box(6, 4, 1, 1, 5, false);
    g.box(3, 2, 4, 3, 6, true);
    EXPECT_EQ(rowText(g, 0, 0, 7), "........");
    EXPECT_EQ(rowText(g, 1, 0, 7), ".555555.");
    EXPECT_EQ(rowText(g, 2, 0, 7), ".5.66.5.");
    EXPECT_EQ(rowText(g, 3, 0, 7), ".5.66.5.");
    EXPECT_EQ(rowText(g, 4, 0, 7), ".555555.");
}

TEST(Graphics, FillStopsAtTheBorderAndFillsThroughItsOwnColour) {
    Graphics g = inMode(GraphicsMode::Ega640x350);
    g.box(10, 10, 20, 14, 4, false);
    g.line(15, 11, 15, 13, 2);  // already the fill colour: not a border
    g.setPixel(12, 12, 1);      // any colour but the border is filled over
    // The line at x = 15 cuts the inside in two. From x = 11 the fill reaches x = 16 to 19 only by
    // passing through pixels that already have colour 2, so stopping at them would leave the right
    // part empty.
    g.fill(11, 12, 2, 4);
    EXPECT_EQ(rowText(g, 10, 9, 21), ".44444444444.");
    for (int y = 11; y <= 13; ++y) {
        EXPECT_EQ(rowText(g, y, 9, 21), ".42222222224.") << "row " << y;
    }
    EXPECT_EQ(rowText(g, 14, 9, 21), ".44444444444.");
    g.fill(10, 10, 7, 4);
    EXPECT_EQ(g.pixel(10, 10), 4) << "a fill that starts on the border does nothing";
}

TEST(Graphics, FillReachesEveryPixelOfTheWholeScreen) {
    Graphics g = inMode(GraphicsMode::Vga640x480);
    // Border colour 15 is nowhere on the screen, so only the screen edges bound the fill, which
    // must cover 307,200 pixels.
    g.fill(320, 240, 9, 15);
    for (int y = 0; y < 480; ++y) {
        ASSERT_EQ(rowText(g, y, 0, 639), std::string(640, '9')) << "row " << y;
    }
}

TEST(Graphics, SavedAreasComeBackWhereTheyWereClippedToTheScreen) {
    Graphics g = inMode(GraphicsMode::Ega640x350);
    for (int i = 0; i < 8; ++i) {
        g.line(0, i, 7, i, static_cast<std::uint8_t>(i + 1), 0xAAAA);
    }
    const PixelArea inside = g.save(2, 1, 5, 3);
    EXPECT_EQ(inside.width, 4);
    EXPECT_EQ(inside.height, 3);
    // Only columns 0 and 1 of rows 0 and 1 are on the screen, so the saved area shrinks to 2 by 2
    // and its origin moves to (0, 0).
    const PixelArea corner = g.save(-3, -2, 1, 1);
    EXPECT_EQ(corner.left, 0);
    EXPECT_EQ(corner.top, 0);
    EXPECT_EQ(corner.width, 2);
    EXPECT_EQ(corner.height, 2);
    const std::string rows[] = {rowText(g, 0, 0, 7), rowText(g, 1, 0, 7), rowText(g, 2, 0, 7),
                                rowText(g, 3, 0, 7)};

    g.clear(0);
    g.restore(inside);
    g.restore(corner);
    EXPECT_EQ(rowText(g, 0, 0, 7), rows[0].substr(0, 2) + "......");
    for (int y = 1; y <= 3; ++y) {
        const std::string left = y == 1 ? rows[1].substr(0, 2) : "..";
        EXPECT_EQ(rowText(g, y, 0, 7), left + rows[y].substr(2, 4) + "..") << "row " << y;
    }

    PixelArea broken = inside;
    // With one colour too few for its width and height, the area must be refused whole, not drawn
    // in part.
    broken.colours.pop_back();
    g.clear(0);
    g.restore(broken);
    EXPECT_EQ(rowText(g, 2, 0, 7), "........");
}

TEST(Graphics, PaletteShowsEgaColoursUntilTheDacIsSet) {
    struct Case {
        int index;
        Rgb colour;
    };
    const Case cases[] = {
        {0, {0, 0, 0}},           {1, {0, 0, 0xAA}},       {6, {0xAA, 0x55, 0}},
        {7, {0xAA, 0xAA, 0xAA}},  {8, {0x55, 0x55, 0x55}}, {14, {0xFF, 0xFF, 0x55}},
        {15, {0xFF, 0xFF, 0xFF}},
    };
    Graphics g = inMode(GraphicsMode::Ega640x350);
    for (const Case& c : cases) {
        const Rgb shown = g.displayColour(c.index);
        EXPECT_EQ(shown, c.colour) << "index " << c.index << " gives " << int{shown.r} << ","
                                   << int{shown.g} << "," << int{shown.b};
    }
    // Index 6 passes through its palette register, which holds 20 by default, to a DAC entry, so
    // changing entry 20 changes index 6.
    g.setDacColour(20, {1, 2, 3});
    EXPECT_EQ(g.displayColour(6), (Rgb{1, 2, 3}));
    g.setPaletteRegister(1, 20);
    EXPECT_EQ(g.displayColour(1), (Rgb{1, 2, 3}));
    g.setMode(GraphicsMode::Vga640x480);
    EXPECT_EQ(g.paletteRegister(1), 1);
    EXPECT_EQ(g.displayColour(6), (Rgb{0xAA, 0x55, 0}));
}

TEST(Graphics, EveryChangeMovesTheRevisionOn) {
    Graphics g;
    // The changes run in order on one Graphics, and the first must leave text mode or the drawing
    // calls would have nothing to change. Writes through the planeRow pointer go unseen by
    // Graphics, so handing it out has to count as a change.
    const std::function<void(Graphics&)> changes[] = {
        [](Graphics& x) { x.setMode(GraphicsMode::Ega640x350); },
        [](Graphics& x) { x.setPixel(1, 1, 1); },
        [](Graphics& x) { x.line(0, 0, 5, 5, 2); },
        [](Graphics& x) { x.box(0, 0, 5, 5, 3, true); },
        [](Graphics& x) { x.fill(100, 100, 4, 15); },
        [](Graphics& x) { x.clear(1); },
        [](Graphics& x) { x.restore(x.save(0, 0, 3, 3)); },
        [](Graphics& x) { x.planeRow(0, 0, 0)[0] = 0xFF; },
        [](Graphics& x) { x.setPaletteRegister(2, 9); },
        [](Graphics& x) {
            x.setDacColour(9, {9, 9, 9});
        },
        [](Graphics& x) { x.setDisplayPage(1); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        const std::uint64_t before = g.revision();
        changes[i](g);
        EXPECT_GT(g.revision(), before) << "change " << i;
    }
}

TEST(Graphics, TextModeHasNoFramebuffer) {
    Graphics g;
    g.setPixel(0, 0, 15);
    g.line(0, 0, 10, 10, 15);
    g.fill(0, 0, 15, 1);
    g.clear(15);
    EXPECT_EQ(g.pixel(0, 0), 0);
    EXPECT_EQ(g.planeRow(0, 0, 0), nullptr);
    EXPECT_EQ(g.save(0, 0, 10, 10).width, 0);
}

}  // namespace
}  // namespace vtx
