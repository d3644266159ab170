/*
 * Draws code page 437 characters into a graphics framebuffer, one cell at a time. A text is split
 * into cells, each cell is checked against the grid, its glyph is painted pixel by pixel, and the
 * cell is then reported to the graphics object. Cells count from 1 and pixels from 0; cellPixels
 * converts between them.
 */
#include "platform/graphics_text.h"

namespace vtx {

namespace {

constexpr int kTextScreenRows = 25;

int textColumns(const Graphics& graphics) {
    return graphics.width() / kCellWidth;
}

bool onGrid(const Graphics& graphics, int row, int col) {
    return row >= 1 && row <= textRows(graphics) && col >= 1 && col <= textColumns(graphics);
}

bool pixelSet(const CellGlyph& glyph, int y, int x) {
    return (glyph[static_cast<std::size_t>(y)] >> (kCellWidth - 1 - x)) & 1;
}

}  // namespace

int textRows(const Graphics& graphics) {
    if (graphics.mode() == GraphicsMode::Text) {
        return kTextScreenRows;
    }
    return graphics.height() / kCellHeight;
}

void DrawCharCell(Graphics& graphics, int row, int col, std::uint8_t ch, std::uint8_t fg, int bg) {
    if (!onGrid(graphics, row, col)) {
        return;
    }
    const CellGlyph& glyph = font8x14()[ch];
    const CellRect cell = cellPixels(row, col, row, col);
    const bool opaque = bg >= 0;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            if (pixelSet(glyph, y, x)) {
                graphics.setPixel(cell.left + x, cell.top + y, fg);
            } else if (opaque) {
                graphics.setPixel(cell.left + x, cell.top + y, static_cast<std::uint8_t>(bg));
            }
        }
    }
    graphics.markTextCell(row, col, {ch, fg, bg});
}

void DrawTextCells(Graphics& graphics, int row, int col, std::string_view cp437, std::uint8_t fg,
                   int bg) {
    for (const char ch : cp437) {
        // Only the right edge ends the text. A column below 1 is skipped by DrawCharCell, so later
        // characters can still land on the grid.
        if (col > textColumns(graphics)) {
            return;
        }
        DrawCharCell(graphics, row, col, static_cast<std::uint8_t>(ch), fg, bg);
        ++col;
    }
}

// Both corners are inclusive: cell row 2, column 3 alone gives left 16, top 14, right 23, bottom
// 27.
CellRect cellPixels(int top, int left, int bottom, int right) {
    return {(left - 1) * kCellWidth, (top - 1) * kCellHeight, right * kCellWidth - 1,
            bottom * kCellHeight - 1};
}

}  // namespace vtx
