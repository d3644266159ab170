#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/graphics.h"

namespace vtx {

// In the graph modes the video BIOS writes characters into the framebuffer in
// cells of 8 x 14 pixels: 80 columns, and as many rows as the screen height
// holds whole (25 in 640 x 350, 34 in 640 x 480).
inline constexpr int kCellWidth = Graphics::kTextCellWidth;
inline constexpr int kCellHeight = Graphics::kTextCellHeight;
inline constexpr int kCellGlyphs = 256;

// One glyph, a byte per pixel row from the top, bit 7 the leftmost pixel.
using CellGlyph = std::array<std::uint8_t, kCellHeight>;
// Text art of one glyph: a row of kCellWidth characters per pixel row, '#'
// for a set pixel and '.' for a clear one.
using CellGlyphArt = std::array<std::string_view, kCellHeight>;

// The 8 x 14 character set, indexed by code page 437 code.
const std::array<CellGlyph, kCellGlyphs>& font8x14();
// The art font8x14() is built from.
const CellGlyphArt& font8x14Art(std::uint8_t code);

// Rows of character cells on the screen; 25 on the text screen.
int textRows(const Graphics& graphics);

// Rows and columns are 1-based cells. A cell off the grid is not drawn, and a
// text is cut off at the right edge. The foreground colour draws the set pixels;
// a background of -1 (any negative value) leaves the clear pixels as they are.
void DrawCharCell(Graphics& graphics, int row, int col, std::uint8_t ch, std::uint8_t fg, int bg);
void DrawTextCells(Graphics& graphics, int row, int col, std::string_view cp437, std::uint8_t fg,
                   int bg);

// The pixels covered by a range of cells, corners included, for area saves.
struct CellRect {
    int left, top, right, bottom;
};
CellRect cellPixels(int top, int left, int bottom, int right);

}  // namespace vtx
