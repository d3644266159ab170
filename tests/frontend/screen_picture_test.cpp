/*
 * Compares the pixels of the picture made from the screen with colours worked out separately. In
 * text mode the expected pixel comes from the font and the cell's attribute; in a graphics mode it
 * comes from the displayed page and its palette.
 */
#include "frontend/screen_picture.h"

#include <gtest/gtest.h>

#include "platform/graphics_text.h"

namespace vtx {
namespace {

Rgb pixelAt(const ScreenPicture& picture, int x, int y) {
    return picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                          static_cast<std::size_t>(x)];
}

// Every pixel of a cell is its glyph's, in the cell's colours; bit 7 of the
// attribute (blink) leaves the background its low three bits.
TEST(ScreenPicture, TextCellsShowTheirGlyphsInTheTextColours) {
    TextScreen screen;
    const Graphics colours;
    // The first and last cells catch offsets at the edges. Attribute 0xCF splits into foreground
    // 15 and background 12, which loses its blink bit and becomes 4.
    const struct {
        int row, col;
        std::uint8_t ch, attr;
        int fg, bg;
    } cases[] = {
        {1, 1, 'A', 0x07, 7, 0},
        {25, 80, 0xDB, 0x1E, 14, 1},
        {12, 40, 'g', 0xCF, 15, 4},
    };
    for (const auto& c : cases) {
        screen.setCell(c.row, c.col, Cell{c.ch, c.attr});
    }
    const ScreenPicture picture = PictureOfScreen(screen, Graphics{});
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 350);
    for (const auto& c : cases) {
        const CellGlyph& glyph = font8x14()[c.ch];
        int wrong = 0;
        for (int line = 0; line < kCellHeight; ++line) {
            for (int bit = 0; bit < kCellWidth; ++bit) {
                const bool set = glyph[static_cast<std::size_t>(line)] & (0x80 >> bit);
                const Rgb expected = colours.displayColour(set ? c.fg : c.bg);
                // Mismatches are counted, so a bad cell gives one message and not up to 112.
                wrong +=
                    pixelAt(picture, (c.col - 1) * 8 + bit, (c.row - 1) * 14 + line) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "cell " << c.row << "," << c.col;
    }
}

TEST(ScreenPicture, GraphicsShowTheDisplayedPageInItsPalette) {
    TextScreen screen;
    // This letter must not show, because a graphics mode is on.
    screen.setCell(1, 1, Cell{'X', 0x0F});
    Graphics graphics;
    graphics.setMode(GraphicsMode::Ega640x350);
    graphics.setPaletteRegister(3, 36);
    // Page 0 stays undrawn, so a picture of the wrong page would miss the box.
    graphics.setDrawPage(1);
    graphics.box(0, 0, 20, 20, 3, true);
    graphics.setDisplayPage(1);
    const ScreenPicture picture = PictureOfScreen(screen, graphics);
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 350);
    EXPECT_EQ(pixelAt(picture, 5, 5), graphics.displayColour(3));
    // Makes sure the new palette value changes the colour; otherwise the check above would also
    // pass with the default palette.
    EXPECT_NE(graphics.displayColour(3), Graphics{}.displayColour(3));
    EXPECT_EQ(pixelAt(picture, 30, 5), graphics.displayColour(0));
}

}  // namespace
}  // namespace vtx
