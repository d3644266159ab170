/*
 * Paints a TextScreen or a Graphics into a WindowCanvas and compares the canvas's pixels with font
 * glyphs and RGB values. Both paint calls return the area they repainted, which tests as false
 * when nothing changed since the last paint, so the order of paints within a test matters. Screen
 * rows and columns count from 1, canvas pixels from 0.
 */
#include "frontend/window_canvas.h"

#include <gtest/gtest.h>

#include "platform/graphics_text.h"

namespace vtx {
namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000AA;
constexpr std::uint32_t kBrown = 0xAA5500;
constexpr std::uint32_t kLightGrey = 0xAAAAAA;
constexpr std::uint32_t kYellow = 0xFFFF55;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The cell's pixels as glyph rows: a bit set where the pixel has `ink`.
CellGlyph inkOf(const WindowCanvas& canvas, int row, int col, std::uint32_t ink) {
    CellGlyph rows{};
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            // Turns the 1-based cell into 0-based pixels: with 8 by 14 cells, row 3, column 5
            // starts at x = 32, y = 28.
            const std::uint32_t pixel =
                canvas.pixel((col - 1) * kCellWidth + x, (row - 1) * kCellHeight + y);
            if (pixel == ink) {
                // The leftmost pixel is the high bit, x = 0 giving 0x80 and x = 7 giving 0x01, so
                // the rows compare directly with those of font8x14.
                rows[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
            }
        }
    }
    return rows;
}

TEST(WindowCanvas, TheSixteenColoursAreThePcs) {
    EXPECT_EQ(WindowCanvas::textColour(0), kBlack);
    EXPECT_EQ(WindowCanvas::textColour(1), kBlue);
    EXPECT_EQ(WindowCanvas::textColour(6), kBrown);
    EXPECT_EQ(WindowCanvas::textColour(7), kLightGrey);
    EXPECT_EQ(WindowCanvas::textColour(14), kYellow);
    EXPECT_EQ(WindowCanvas::textColour(15), kWhite);
}

TEST(WindowCanvas, ACellIsItsGlyphInInkOnPaper) {
    TextScreen screen;
    screen.setCursorVisible(false);
    screen.setCell(3, 5, {'A', 0x1E});  // yellow on blue
    WindowCanvas canvas;
    ASSERT_TRUE(canvas.paintText(screen, {}));
    EXPECT_EQ(canvas.width(), 640);
    EXPECT_EQ(canvas.height(), 350);
    EXPECT_EQ(inkOf(canvas, 3, 5, kYellow), font8x14()['A']);
    const CellGlyph glyph = font8x14()['A'];
    CellGlyph paper{};
    for (std::size_t y = 0; y < paper.size(); ++y) {
        // Every pixel that is not ink must be paper, so the two comparisons together account for
        // the whole cell. The cast drops the high bits that ~ sets when it widens the byte to int.
        paper[y] = static_cast<std::uint8_t>(~glyph[y]);
    }
    EXPECT_EQ(inkOf(canvas, 3, 5, kBlue), paper);
}

TEST(WindowCanvas, PaintsOnlyTheRowsThatChanged) {
    TextScreen screen;
    screen.setCursorVisible(false);
    WindowCanvas canvas;
    ASSERT_TRUE(canvas.paintText(screen, {}));
    EXPECT_FALSE(canvas.paintText(screen, {}));
    screen.setCell(2, 1, {'x', 0x07});
    screen.setCell(4, 80, {'y', 0x07});
    // Changes in rows 2 and 4 come back as one full-width band from y = 14, three rows high, with
    // the unchanged row 3 inside it.
    EXPECT_EQ(canvas.paintText(screen, {}), (WindowCanvas::Rect{0, 14, 640, 3 * 14}));
    screen.setRows(43);
    // A new row count changes the canvas height, here to 43 x 14 = 602, so everything is painted
    // again.
    EXPECT_EQ(canvas.paintText(screen, {}), (WindowCanvas::Rect{0, 0, 640, 43 * 14}));
}

TEST(WindowCanvas, BlinkingCharactersAndTheCursorFollowTheirPhase) {
    TextScreen screen;
    screen.setCell(1, 1, {'B', 0x8F});  // blinking white on black
    // The cell under the cursor is a space, so light grey pixels found there belong to the cursor.
    screen.setCell(2, 2, {' ', 0x07});
    screen.setCursor(2, 2);
    screen.setCursorVisible(true);
    WindowCanvas canvas;
    // The first flag shows blinking characters and the second the cursor, as the paints below
    // prove by switching them off one at a time.
    canvas.paintText(screen, {true, true});
    EXPECT_EQ(inkOf(canvas, 1, 1, kWhite), font8x14()['B']);
    const CellGlyph underline{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    EXPECT_EQ(inkOf(canvas, 2, 2, kLightGrey), underline);

    EXPECT_EQ(canvas.paintText(screen, {false, true}), (WindowCanvas::Rect{0, 0, 640, 14}));
    EXPECT_EQ(inkOf(canvas, 1, 1, kWhite), CellGlyph{});
    EXPECT_EQ(canvas.paintText(screen, {false, false}), (WindowCanvas::Rect{0, 14, 640, 14}));
    EXPECT_EQ(inkOf(canvas, 2, 2, kLightGrey), CellGlyph{});

    screen.setCursorShape(CursorShape::HalfBlock);
    canvas.paintText(screen, {false, true});
    // The lower seven of the fourteen rows, 7 to 13.
    const CellGlyph halfBlock{0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(inkOf(canvas, 2, 2, kLightGrey), halfBlock);
}

TEST(WindowCanvas, GraphicsShowTheDisplayedPageInItsColours) {
    Graphics graphics;
    graphics.setMode(GraphicsMode::Vga640x480);
    graphics.setPixel(10, 20, 14);
    graphics.setPaletteRegister(2, 0x3F);  // colour 2 shown white
    graphics.setPixel(639, 479, 2);
    WindowCanvas canvas;
    ASSERT_TRUE(canvas.paintGraphics(graphics));
    EXPECT_EQ(canvas.width(), 640);
    EXPECT_EQ(canvas.height(), 480);
    EXPECT_EQ(canvas.pixel(10, 20), kYellow);
    EXPECT_EQ(canvas.pixel(639, 479), kWhite);
    EXPECT_EQ(canvas.pixel(0, 0), kBlack);
    EXPECT_FALSE(canvas.paintGraphics(graphics));

    graphics.setMode(GraphicsMode::Ega640x350);
    // Drawing goes to page 1 while another page is displayed, so the pixel stays black on the
    // canvas until setDisplayPage(1).
    graphics.setDrawPage(1);
    graphics.setPixel(1, 1, 15);
    ASSERT_TRUE(canvas.paintGraphics(graphics));
    EXPECT_EQ(canvas.pixel(1, 1), kBlack);
    graphics.setDisplayPage(1);
    ASSERT_TRUE(canvas.paintGraphics(graphics));
    EXPECT_EQ(canvas.pixel(1, 1), kWhite);
}

}  // namespace
}  // namespace vtx
