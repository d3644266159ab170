#include "frontend/terminal/graphics_cells.h"

#include <gtest/gtest.h>

#include "platform/graphics_text.h"

namespace vtx {
namespace {

// 640 x 350 in 80 x 25 cells: a cell is 8 x 14 pixels, a block 4 pixels
// across and 3 or 4 down (rows 0-2, 3-6, 7-9, 10-13 of the cell).
Graphics groundOf(std::uint8_t colour) {
    Graphics graphics;
    graphics.setMode(GraphicsMode::Ega640x350);
    graphics.clear(colour);
    return graphics;
}

GraphicsCell cellAt(const std::vector<GraphicsCell>& cells, int columns, int row, int col) {
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(col)];
}

TEST(GraphicsCells, ThinLinesKeepTheCellsFullResolutionInBraille) {
    Graphics graphics = groundOf(7);
    // A horizontal line through the second block row of cell row 2, and a
    // vertical one through the right block column of cell column 5.
    graphics.line(0, 2 * 14 + 4, 639, 2 * 14 + 4, 12);
    graphics.line(5 * 8 + 6, 0, 5 * 8 + 6, 349, 1);
    const auto cells = reduceToCells(graphics, 80, 25);
    ASSERT_EQ(cells.size(), 80u * 25u);
    EXPECT_EQ(cellAt(cells, 80, 2, 0), (GraphicsCell{U'\u2812', 12, 7}));  // dots 2 and 5
    EXPECT_EQ(cellAt(cells, 80, 0, 5), (GraphicsCell{U'\u258C', 7, 1}));   // left half on the right
    EXPECT_EQ(cellAt(cells, 80, 10, 0), (GraphicsCell{U' ', 7, 7}));
}

TEST(GraphicsCells, PlainHalvesAreHalfBlocksAndPlainCellsBlanks) {
    Graphics graphics = groundOf(0);
    graphics.box(0, 0, 7, 6, 4, true);     // upper half of cell (0, 0)
    graphics.box(8, 0, 11, 13, 2, true);   // left half of cell (0, 1)
    graphics.box(16, 0, 23, 13, 5, true);  // all of cell (0, 2)
    const auto cells = reduceToCells(graphics, 80, 25);
    EXPECT_EQ(cellAt(cells, 80, 0, 0), (GraphicsCell{U'\u2580', 4, 0}));
    EXPECT_EQ(cellAt(cells, 80, 0, 1), (GraphicsCell{U'\u258C', 2, 0}));
    EXPECT_EQ(cellAt(cells, 80, 0, 2), (GraphicsCell{U' ', 5, 5}));
}

TEST(GraphicsCells, TextWrittenIntoThePageStaysText) {
    Graphics graphics = groundOf(3);
    DrawTextCells(graphics, 3, 10, "OK", 15, 1);
    DrawCharCell(graphics, 5, 1, 0xCD, 14, -1);  // a frame line on the graph
    const auto same = reduceToCells(graphics, 80, 25);
    EXPECT_EQ(cellAt(same, 80, 2, 9), (GraphicsCell{U'O', 15, 1}));
    EXPECT_EQ(cellAt(same, 80, 2, 10), (GraphicsCell{U'K', 15, 1}));
    EXPECT_EQ(cellAt(same, 80, 4, 0), (GraphicsCell{U'\u2550', 14, 3}));

    // On a terminal twice as large the text starts where it starts on the
    // page and reads as one word; the rest of the cells it covers are blank.
    const auto twice = reduceToCells(graphics, 160, 50);
    EXPECT_EQ(cellAt(twice, 160, 4, 18), (GraphicsCell{U'O', 15, 1}));
    EXPECT_EQ(cellAt(twice, 160, 4, 19), (GraphicsCell{U'K', 15, 1}));
    EXPECT_EQ(cellAt(twice, 160, 4, 20), (GraphicsCell{U' ', 1, 1}));
    EXPECT_EQ(cellAt(twice, 160, 5, 19), (GraphicsCell{U' ', 1, 1}));

    // A line drawn over a character turns its cell back into pixels.
    graphics.line(9 * 8, 2 * 14 + 7, 9 * 8 + 7, 2 * 14 + 7, 12);
    const auto drawnOver = reduceToCells(graphics, 80, 25);
    EXPECT_NE(cellAt(drawnOver, 80, 2, 9).glyph, U'O');
    EXPECT_EQ(cellAt(drawnOver, 80, 2, 10).glyph, U'K');
}

TEST(GraphicsCells, TheTextScreenHasNoCells) {
    EXPECT_TRUE(reduceToCells(Graphics{}, 80, 25).empty());
    EXPECT_TRUE(reduceToCells(groundOf(1), 0, 25).empty());
}

}  // namespace
}  // namespace vtx
