/*
 * Checks text drawn as 8 by 14 pixel glyphs into a graphics framebuffer, and the font behind it.
 * The fixture gives its tests a fresh Graphics 640 x 350 pixels in size, a grid of 80 columns by
 * 25 rows. Cells count from 1 but pixels from 0. The font is read in two forms, art made of '#'
 * and '.' and packed bytes with the leftmost pixel in bit 7, and drawn glyphs are compared with
 * both.
 */
#include "platform/graphics_text.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace vtx {
namespace {

class GraphicsTextTest : public ::testing::Test {
  protected:
    void SetUp() override { graphics.setMode(GraphicsMode::Ega640x350); }

    // The pixel rows of a cell whose pixel in column x of the cell is set.
    std::vector<int> litRowsAt(int row, int col, int x) const {
        // Any colour but 0 counts as lit, so callers draw on background 0. The rows returned count
        // from the top of the cell, not of the screen.
        const CellRect cell = cellPixels(row, col, row, col);
        std::vector<int> rows;
        for (int y = 0; y < kCellHeight; ++y) {
            if (graphics.pixel(cell.left + x, cell.top + y) != 0) {
                rows.push_back(y);
            }
        }
        return rows;
    }

    Graphics graphics;
};

TEST_F(GraphicsTextTest, DrawnGlyphMatchesItsArt) {
    DrawCharCell(graphics, 3, 5, 'A', 14, 1);
    const CellGlyphArt& art = font8x14Art('A');
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            const bool set = art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#';
            // Cell (3, 5) starts at pixel (32, 28), four cells across and two down, because cells
            // count from 1.
            EXPECT_EQ(graphics.pixel(4 * kCellWidth + x, 2 * kCellHeight + y), set ? 14 : 1)
                << "pixel " << x << "," << y << " of the cell";
        }
    }
}

TEST_F(GraphicsTextTest, DoubleFrameJoinsAcrossCells) {
    // Left corner, bar and right corner go in columns 2 to 4. Pixel column 7 of one cell touches
    // column 0 of the next, so the frame is unbroken only if both light the same rows.
    DrawTextCells(graphics, 2, 2, "\xC9\xCD\xBB", 7, 0);
    const std::vector<int> doubleLine{5, 7};
    EXPECT_EQ(litRowsAt(2, 2, kCellWidth - 1), doubleLine);
    EXPECT_EQ(litRowsAt(2, 3, 0), doubleLine);
    EXPECT_EQ(litRowsAt(2, 3, kCellWidth - 1), doubleLine);
    EXPECT_EQ(litRowsAt(2, 4, 0), doubleLine);
}

// The pixels on each edge of a box glyph depend only on the kind of line that
// leaves it there, so any two such glyphs side by side or stacked join.
TEST(Font8x14Test, BoxGlyphEdgesMatchTheirLines) {
    // The values index kAcross and kDown below, so their order must match those tables.
    enum Line { None, Single, Double };
    struct Box {
        std::uint8_t code;
        Line up, down, left, right;
    };
    constexpr Box kBoxes[] = {
        {0xB3, Single, Single, None, None},     {0xB4, Single, Single, Single, None},
        {0xB5, Single, Single, Double, None},   {0xB6, Double, Double, Single, None},
        {0xB7, None, Double, Single, None},     {0xB8, None, Single, Double, None},
        {0xB9, Double, Double, Double, None},   {0xBA, Double, Double, None, None},
        {0xBB, None, Double, Double, None},     {0xBC, Double, None, Double, None},
        {0xBD, Double, None, Single, None},     {0xBE, Single, None, Double, None},
        {0xBF, None, Single, Single, None},     {0xC0, Single, None, None, Single},
        {0xC1, Single, None, Single, Single},   {0xC2, None, Single, Single, Single},
        {0xC3, Single, Single, None, Single},   {0xC4, None, None, Single, Single},
        {0xC5, Single, Single, Single, Single}, {0xC6, Single, Single, None, Double},
        {0xC7, Double, Double, None, Single},   {0xC8, Double, None, None, Double},
        {0xC9, None, Double, None, Double},     {0xCA, Double, None, Double, Double},
        {0xCB, None, Double, Double, Double},   {0xCC, Double, Double, None, Double},
        {0xCD, None, None, Double, Double},     {0xCE, Double, Double, Double, Double},
        {0xCF, Single, None, Double, Double},   {0xD0, Double, None, Single, Single},
        {0xD1, None, Single, Double, Double},   {0xD2, None, Double, Single, Single},
        {0xD3, Double, None, None, Single},     {0xD4, Single, None, None, Double},
        {0xD5, None, Single, None, Double},     {0xD6, None, Double, None, Single},
        {0xD7, Double, Double, Single, Single}, {0xD8, Single, Single, Double, Double},
        {0xD9, Single, None, Single, None},     {0xDA, None, Single, None, Single},
    };
    // Bits of a top or bottom pixel row: the vertical lines crossing it.
    constexpr std::uint8_t kAcross[] = {0x00, 0x10, 0x28};
    // Pixel rows of a left or right edge: the horizontal lines crossing it.
    const std::vector<int> kDown[] = {{}, {6}, {5, 7}};
    const auto edgeRows = [](const CellGlyph& glyph, std::uint8_t bit) {
        std::vector<int> rows;
        for (int y = 0; y < kCellHeight; ++y) {
            if (glyph[static_cast<std::size_t>(y)] & bit) {
                rows.push_back(y);
            }
        }
        return rows;
    };
    for (const Box& box : kBoxes) {
        const CellGlyph& glyph = font8x14()[box.code];
        SCOPED_TRACE(::testing::Message() << "glyph 0x" << std::hex << int{box.code});
        // For 0xC9, with double lines down and right, the top row must be 0x00, the bottom row
        // 0x28 (x = 2 and 4), the left edge empty and the right edge lit in rows 5 and 7.
        EXPECT_EQ(glyph.front(), kAcross[box.up]);
        EXPECT_EQ(glyph.back(), kAcross[box.down]);
        EXPECT_EQ(edgeRows(glyph, 0x80), kDown[box.left]);
        EXPECT_EQ(edgeRows(glyph, 0x01), kDown[box.right]);
    }
}

TEST_F(GraphicsTextTest, TransparentBackgroundKeepsPixels) {
    graphics.clear(5);
    // Background -1 writes only the set pixels of the glyph, so the 5 from clear must remain
    // around them.
    DrawCharCell(graphics, 1, 1, 'A', 14, -1);
    const CellGlyph& glyph = font8x14()['A'];
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            // Column 0 is bit 7, so x = 0 shifts by 7 and x = 7 by 0.
            const bool set = (glyph[static_cast<std::size_t>(y)] >> (kCellWidth - 1 - x)) & 1;
            EXPECT_EQ(graphics.pixel(x, y), set ? 14 : 5) << "pixel " << x << "," << y;
        }
    }
}

TEST_F(GraphicsTextTest, TextStopsAtTheRightEdge) {
    // Columns 79 and 80 fit, and the third character would need column 81. If it wrapped, it would
    // light row 2, column 1, which is looked at last.
    DrawTextCells(graphics, 1, 79, "\xDB\xDB\xDB", 15, 0);
    EXPECT_EQ(graphics.pixel(78 * kCellWidth, 0), 15);
    EXPECT_EQ(graphics.pixel(640 - 1, kCellHeight - 1), 15);
    EXPECT_EQ(litRowsAt(2, 1, 0), std::vector<int>{}) << "text wrapped to the next row";
}

TEST_F(GraphicsTextTest, RowsBelowTheGridAreNotDrawn) {
    graphics.setMode(GraphicsMode::Vga640x480);
    // 480 / 14 gives 34 whole rows, 476 pixels high, with 4 pixel rows left over. Row 34 ends at y
    // = 475; row 35 would start at 476 and not fit.
    ASSERT_EQ(textRows(graphics), 34);
    DrawCharCell(graphics, 34, 1, 0xDB, 15, 0);
    EXPECT_EQ(graphics.pixel(0, 34 * kCellHeight - 1), 15);
    DrawCharCell(graphics, 35, 1, 0xDB, 15, 0);
    EXPECT_EQ(graphics.pixel(0, 34 * kCellHeight), 0) << "a part cell was drawn at row 35";
}

TEST_F(GraphicsTextTest, CellRangeCoversWholeCells) {
    // Both ends are inclusive: left is (3 - 1) * 8 = 16, right is 5 * 8 - 1 = 39, top is (2 - 1) *
    // 14 = 14 and bottom is 4 * 14 - 1 = 55.
    const CellRect rect = cellPixels(2, 3, 4, 5);
    EXPECT_EQ(rect.left, 16);
    EXPECT_EQ(rect.top, 14);
    EXPECT_EQ(rect.right, 39);
    EXPECT_EQ(rect.bottom, 55);
}

TEST(Font8x14Test, EveryGlyphIsFourteenRowsOfEight) {
    for (int code = 0; code < kCellGlyphs; ++code) {
        const CellGlyphArt& art = font8x14Art(static_cast<std::uint8_t>(code));
        for (int y = 0; y < kCellHeight; ++y) {
            const std::string_view row = art[static_cast<std::size_t>(y)];
            EXPECT_EQ(row.size(), std::size_t{kCellWidth})
                << "glyph 0x" << std::hex << code << std::dec << " row " << y;
            EXPECT_EQ(row.find_first_not_of("#."), std::string_view::npos)
                << "glyph 0x" << std::hex << code << std::dec << " row " << y << ": " << row;
        }
    }
}

TEST(GraphicsTextCells, WrittenCellsAreMarkedUntilDrawnOver) {
    Graphics graphics;
    graphics.setMode(GraphicsMode::Ega640x350);
    DrawTextCells(graphics, 3, 10, "OK", 15, 1);
    DrawCharCell(graphics, 25, 80, 'x', 14, -1);
    // A mark keeps the character and both colours as passed, including -1 for a background left as
    // it was.
    EXPECT_EQ(graphics.textCell(0, 3, 10), (TextCellMark{'O', 15, 1}));
    EXPECT_EQ(graphics.textCell(0, 3, 11), (TextCellMark{'K', 15, 1}));
    EXPECT_EQ(graphics.textCell(0, 25, 80), (TextCellMark{'x', 14, -1}));
    EXPECT_FALSE(graphics.textCell(0, 3, 12));
    EXPECT_FALSE(graphics.textCell(1, 3, 10)) << "the other page holds no text";
    EXPECT_FALSE(graphics.textCell(0, 26, 1));

    // One pixel of the second cell (columns 80..87, rows 28..41) drawn over.
    graphics.setPixel(87, 41, 2);
    // Pixel (87, 41) is the last one of cell (3, 11); the cell before it ends at x = 79 and keeps
    // its mark.
    EXPECT_TRUE(graphics.textCell(0, 3, 10));
    EXPECT_FALSE(graphics.textCell(0, 3, 11));
    graphics.clear();
    EXPECT_FALSE(graphics.textCell(0, 3, 10));
    EXPECT_FALSE(graphics.textCell(0, 25, 80));

    // Text is written again because clear has removed the earlier marks; without it the check
    // after the mode set would pass whatever setMode did.
    DrawTextCells(graphics, 1, 1, "A", 15, 0);
    graphics.setMode(GraphicsMode::Vga640x480);
    EXPECT_FALSE(graphics.textCell(0, 1, 1)) << "a mode set clears the text";
    EXPECT_EQ(graphics.textCellRows(), 34);
}

}  // namespace
}  // namespace vtx
