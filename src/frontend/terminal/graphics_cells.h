#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics.h"

namespace vtx {

// One terminal cell of a graphics picture: a glyph in the foreground colour
// on the background colour, both palette indices.
struct GraphicsCell {
    char32_t glyph = U' ';
    std::uint8_t fg = 0;
    std::uint8_t bg = 0;
    friend bool operator==(const GraphicsCell&, const GraphicsCell&) = default;
};

// The displayed graphics page reduced to columns x rows cells, row by row.
// Each cell stands for 2 x 4 blocks of pixels, and each block shows one
// colour: graphs are thin lines and small letters on a plain ground, which
// plain sampling would lose, so a block shows its most frequent colour other
// than the ground (the page's most frequent colour) when it has one. A cell
// of one colour is a blank, one whose upper and lower (or left and right)
// halves are plain is a half block, and any other a braille pattern of the
// blocks that differ from the cell's most frequent colour, in the most
// frequent of the others, so a line keeps the cell's full resolution.
//
// The characters written into the page as text are drawn as text: the cells
// a run of text covers are blanked in its background, and its characters are
// written side by side from the terminal cell where the run starts, so that
// text stays readable on a terminal of any size.
std::vector<GraphicsCell> reduceToCells(const Graphics& graphics, int columns, int rows);

}  // namespace vtx
