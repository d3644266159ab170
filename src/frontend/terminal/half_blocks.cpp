/*
 * Reduces the displayed graphics page to terminal cells of two stacked colours. The planes are
 * merged into one colour per pixel, the page's most frequent colour is taken as the ground, and
 * each half cell gets the colour that stands out from it. The halves are worked out as a grid of
 * twice the cell rows and then joined in pairs.
 */
#include "frontend/terminal/half_blocks.h"

#include <algorithm>
#include <array>

namespace vtx {

namespace {

constexpr int kPixelsPerByte = 8;

using Histogram = std::array<int, Graphics::kColours>;

// The colour of every pixel of the displayed page, row by row, from its bit
// planes (plane p gives bit p of the colour, bit 7 of a byte is the leftmost
// pixel).
std::vector<std::uint8_t> displayedPixels(const Graphics& graphics) {
    const int width = graphics.width();
    const int height = graphics.height();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
        for (int plane = 0; plane < Graphics::kPlanes; ++plane) {
            const std::uint8_t* bits = graphics.planeRow(graphics.displayPage(), plane, y);
            // A missing plane row leaves its bit 0 in the row's pixels.
            if (bits == nullptr) {
                continue;
            }
            for (int x = 0; x < width; ++x) {
                // For pixel 10 this reads byte 1 and shifts by 5; plane 2 then contributes 4 to
                // the colour.
                const int bit = (bits[x / kPixelsPerByte] >> (7 - x % kPixelsPerByte)) & 1;
                row[x] = static_cast<std::uint8_t>(row[x] | (bit << plane));
            }
        }
    }
    return pixels;
}

// The colour counted most often, leaving out except, which is returned when nothing else was
// counted. The strict comparison keeps the lower number on a tie. With -1 nothing is left out, and
// the counts must not be all zero.
std::uint8_t mostFrequent(const Histogram& counts, int except) {
    int best = -1;
    for (int colour = 0; colour < Graphics::kColours; ++colour) {
        const int count = counts[static_cast<std::size_t>(colour)];
        if (colour != except && count > 0 &&
            (best < 0 || count > counts[static_cast<std::size_t>(best)])) {
            best = colour;
        }
    }
    return static_cast<std::uint8_t>(best < 0 ? except : best);
}

// The pixels [first, last) that part `index` of `parts` covers along a side of
// `size` pixels; at least one pixel, so that enlarging works too.
struct Span {
    int first;
    int last;
};
Span spanOf(int index, int parts, int size) {
    // 350 pixels in 50 parts give part 1 the pixels [7, 14). Where there are more parts than
    // pixels, neighbouring parts repeat a pixel.
    const int first = std::min(index * size / parts, size - 1);
    return {first, std::max(first + 1, (index + 1) * size / parts)};
}

}  // namespace

std::vector<HalfBlock> reduceToHalfBlocks(const Graphics& graphics, int columns, int rows) {
    const int width = graphics.width();
    const int height = graphics.height();
    // Ends before spanOf could divide by zero.
    if (columns <= 0 || rows <= 0 || width <= 0 || height <= 0) {
        return {};
    }
    const std::vector<std::uint8_t> pixels = displayedPixels(graphics);
    Histogram page{};
    for (const std::uint8_t colour : pixels) {
        ++page[colour];
    }
    const int ground = mostFrequent(page, -1);
    const int halfRows = rows * 2;
    std::vector<std::uint8_t> halves(static_cast<std::size_t>(columns) * halfRows);
    for (int half = 0; half < halfRows; ++half) {
        const Span ys = spanOf(half, halfRows, height);
        for (int column = 0; column < columns; ++column) {
            const Span xs = spanOf(column, columns, width);
            Histogram block{};
            for (int y = ys.first; y < ys.last; ++y) {
                const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
                for (int x = xs.first; x < xs.last; ++x) {
                    ++block[row[x]];
                }
            }
            // Passing the ground as the exception lets one pixel of a thin line win over all the
            // ground pixels around it.
            halves[static_cast<std::size_t>(half) * columns + column] = mostFrequent(block, ground);
        }
    }
    std::vector<HalfBlock> cells(static_cast<std::size_t>(columns) * rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Cell row 3 takes half rows 6 and 7, the upper one first.
            cells[static_cast<std::size_t>(row) * columns + column] = {
                halves[static_cast<std::size_t>(2 * row) * columns + column],
                halves[static_cast<std::size_t>(2 * row + 1) * columns + column]};
        }
    }
    return cells;
}

}  // namespace vtx
