#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics.h"

namespace vtx {

// One terminal cell of a graphics picture: the palette indices of its upper
// and lower half, drawn as U+2580 in the upper colour on the lower one.
struct HalfBlock {
    std::uint8_t upper = 0;
    std::uint8_t lower = 0;
    friend bool operator==(const HalfBlock&, const HalfBlock&) = default;
};

// The displayed graphics page reduced to columns x rows cells, row by row.
// Each half cell stands for a block of pixels. Graphs are thin lines and small
// letters on a plain ground, which plain sampling would lose, so a block shows
// its most frequent colour other than the ground (the page's most frequent
// colour) when it has one, and the ground otherwise.
std::vector<HalfBlock> reduceToHalfBlocks(const Graphics& graphics, int columns, int rows);

}  // namespace vtx
