/*
 * Shrinks or stretches the displayed graphics page to a grid of terminal cells. The bit planes are
 * first merged into one colour per pixel, and the page's most frequent colour becomes the ground.
 * Each cell then gets eight block colours, which cellOf turns into a blank, a half block or a
 * braille glyph. Last, runs of text cells are laid over the finished picture, which supplies the
 * background where a character has none of its own.
 */
#include "frontend/terminal/graphics_cells.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "platform/cp437.h"

namespace vtx {

namespace {

constexpr int kPixelsPerByte = 8;
constexpr int kBlocksAcross = 2;
constexpr int kBlocksDown = 4;
constexpr int kBlocks = kBlocksAcross * kBlocksDown;

constexpr char32_t kUpperHalf = U'\u2580';
constexpr char32_t kLeftHalf = U'\u258C';
// The empty braille pattern; the eight dots are its low eight bits, so dots can be or'ed in.
constexpr char32_t kBraille = U'\u2800';
// The braille dot of each block, [down][across].
constexpr std::uint8_t kBrailleDots[kBlocksDown][kBlocksAcross] = {
    {0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

using Histogram = std::array<int, Graphics::kColours>;
using Blocks = std::array<std::uint8_t, kBlocks>;  // [down * 2 + across]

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
            // A plane without a row adds no bits, which leaves its bit of the colour 0.
            if (bits == nullptr) {
                continue;
            }
            for (int x = 0; x < width; ++x) {
                // Pixel 10 is in byte 1 and is shifted down by 7 - 2 = 5. Bits set in planes 0 and
                // 2 add up to colour 5.
                const int bit = (bits[x / kPixelsPerByte] >> (7 - x % kPixelsPerByte)) & 1;
                row[x] = static_cast<std::uint8_t>(row[x] | (bit << plane));
            }
        }
    }
    return pixels;
}

// The most frequent colour but except; except itself when there is none. Ties
// go to the lower colour number.
std::uint8_t mostFrequent(const Histogram& counts, int except) {
    int best = -1;
    for (int colour = 0; colour < Graphics::kColours; ++colour) {
        const int count = counts[static_cast<std::size_t>(colour)];
        if (colour != except && count > 0 &&
            (best < 0 || count > counts[static_cast<std::size_t>(best)])) {
            best = colour;
        }
    }
    // With except -1 no colour is left out; callers then pass counts that are not all zero, as -1
    // is no colour to fall back on.
    return static_cast<std::uint8_t>(best < 0 ? except : best);
}

// The pixels [first, last) that part `index` of `parts` covers along a side of
// `size` pixels; at least one pixel, so that enlarging works too.
struct Span {
    int first;
    int last;
};
Span spanOf(int index, int parts, int size) {
    // 640 pixels in 160 parts give part 3 the pixels [12, 16). Enlarging 4 pixels to 8 parts gives
    // parts 2 and 3 both [1, 2), where the plain quotient would leave part 2 empty.
    const int first = std::min(index * size / parts, size - 1);
    return {first, std::max(first + 1, (index + 1) * size / parts)};
}

// True when the listed blocks all have one colour. The list must not be empty, as its first entry
// is the one compared with.
bool plain(const Blocks& blocks, std::initializer_list<int> indices) {
    const std::uint8_t first = blocks[static_cast<std::size_t>(*indices.begin())];
    return std::all_of(indices.begin(), indices.end(),
                       [&](int i) { return blocks[static_cast<std::size_t>(i)] == first; });
}

GraphicsCell cellOf(const Blocks& blocks, std::uint8_t ground) {
    // This test comes first because a cell of one colour would pass both half tests below as well.
    if (plain(blocks, {0, 1, 2, 3, 4, 5, 6, 7})) {
        return {U' ', blocks[0], blocks[0]};
    }
    if (plain(blocks, {0, 1, 2, 3}) && plain(blocks, {4, 5, 6, 7})) {
        return {kUpperHalf, blocks[0], blocks[4]};
    }
    if (plain(blocks, {0, 2, 4, 6}) && plain(blocks, {1, 3, 5, 7})) {
        return {kLeftHalf, blocks[0], blocks[1]};
    }
    Histogram counts{};
    for (const std::uint8_t colour : blocks) {
        ++counts[colour];
    }
    // The ground wins a tie for the background, so a line over the ground
    // stays a line.
    const int most = *std::max_element(counts.begin(), counts.end());
    // With ground 7 and four blocks each of 2 and 7, mostFrequent alone would choose 2, the lower
    // number, and draw the ground as the figure.
    const std::uint8_t bg = counts[ground] == most ? ground : mostFrequent(counts, -1);
    // Some other colour exists here, since cells of one colour have returned already. A third
    // colour in the cell is drawn in this one too, as a glyph has a single foreground.
    const std::uint8_t fg = mostFrequent(counts, bg);
    char32_t glyph = kBraille;
    for (int down = 0; down < kBlocksDown; ++down) {
        for (int across = 0; across < kBlocksAcross; ++across) {
            // Blocks 0 and 3 differing from the background give dots 0x01 and 0x10, so U+2811.
            if (blocks[static_cast<std::size_t>(down * kBlocksAcross + across)] != bg) {
                glyph |= kBrailleDots[down][across];
            }
        }
    }
    return {glyph, fg, bg};
}

// The terminal cell where a pixel lies.
int cellAlong(int pixel, int pixels, int cells) {
    // A pixel position equal to the side's length, where the last text cell ends, would give index
    // `cells`, one too far.
    return std::min(cells - 1, pixel * cells / pixels);
}

// The terminal cells a text cell of the page covers.
struct CellSpan {
    // Zero-based and inclusive at both ends, unlike Span.
    int firstColumn, lastColumn, firstRow, lastRow;
};

CellSpan spanOfTextCell(const Graphics& graphics, int columns, int rows, int row, int col) {
    // Text rows and columns count from 1. The span ends before the cell where the next text cell
    // starts, but holds at least one cell, so in a small window neighbouring text cells can share
    // a terminal cell.
    const int left = (col - 1) * Graphics::kTextCellWidth;
    const int top = (row - 1) * Graphics::kTextCellHeight;
    const int firstColumn = cellAlong(left, graphics.width(), columns);
    const int firstRow = cellAlong(top, graphics.height(), rows);
    return {firstColumn,
            std::max(firstColumn,
                     cellAlong(left + Graphics::kTextCellWidth, graphics.width(), columns) - 1),
            firstRow,
            std::max(firstRow,
                     cellAlong(top + Graphics::kTextCellHeight, graphics.height(), rows) - 1)};
}

// A run of text cells side by side on one row of the page is written as
// consecutive characters from where the run starts, so that a scaled window
// shows "Press any key" and not "Pre ss a ny k ey".
void overlayRun(const Graphics& graphics, int columns, int rows, int row, int firstCol, int lastCol,
                std::vector<GraphicsCell>& cells) {
    // Works in two passes: the first blanks what the run covers, the second writes the characters.
    // In one pass, blanking a later text cell could wipe a character already written.
    const CellSpan first = spanOfTextCell(graphics, columns, rows, row, firstCol);
    const CellSpan last = spanOfTextCell(graphics, columns, rows, row, lastCol);
    for (int col = firstCol; col <= lastCol; ++col) {
        // The caller passes runs in which each column has a mark, so the optional can be
        // dereferenced unchecked.
        const TextCellMark mark = *graphics.textCell(graphics.displayPage(), row, col);
        const CellSpan span = spanOfTextCell(graphics, columns, rows, row, col);
        GraphicsCell& under =
            cells[static_cast<std::size_t>(span.firstRow) * columns + span.firstColumn];
        // A negative background means the mark has none, and the picture's shows through. It is
        // copied before the loop, which overwrites the cell it comes from.
        const std::uint8_t bg = mark.bg >= 0 ? static_cast<std::uint8_t>(mark.bg) : under.bg;
        for (int y = span.firstRow; y <= span.lastRow; ++y) {
            for (int x = span.firstColumn; x <= span.lastColumn; ++x) {
                cells[static_cast<std::size_t>(y) * columns + x] = {U' ', bg, bg};
            }
        }
    }
    for (int col = firstCol; col <= lastCol; ++col) {
        const int x = first.firstColumn + (col - firstCol);
        // A run never writes past the cells it covers. In a window with half as many columns as
        // the page has text cells, ten characters from column 1 cover five cells, and the last
        // five characters are dropped.
        if (x > last.lastColumn) {
            break;
        }
        const TextCellMark mark = *graphics.textCell(graphics.displayPage(), row, col);
        GraphicsCell& cell = cells[static_cast<std::size_t>(first.firstRow) * columns + x];
        // Without a background of its own the character keeps the one the first pass left in this
        // cell.
        cell = {cp437ToUnicode(mark.ch), static_cast<std::uint8_t>(mark.fg & 0x0F),
                mark.bg >= 0 ? static_cast<std::uint8_t>(mark.bg) : cell.bg};
    }
}

// Splits each text row into unbroken runs. Marks in columns 3, 4, 5 and 8 make the runs 3 to 5 and
// 8 to 8, so text after a gap is placed by its own position and doesn't drift with the run before
// it.
void overlayText(const Graphics& graphics, int columns, int rows,
                 std::vector<GraphicsCell>& cells) {
    const int page = graphics.displayPage();
    for (int row = 1; row <= graphics.textCellRows(); ++row) {
        int col = 1;
        while (col <= graphics.textCellColumns()) {
            if (!graphics.textCell(page, row, col)) {
                ++col;
                continue;
            }
            int end = col;
            // The bound is tested first, so no column past the last is asked for.
            while (end < graphics.textCellColumns() && graphics.textCell(page, row, end + 1)) {
                ++end;
            }
            overlayRun(graphics, columns, rows, row, col, end, cells);
            col = end + 1;
        }
    }
}

}  // namespace

std::vector<GraphicsCell> reduceToCells(const Graphics& graphics, int columns, int rows) {
    const int width = graphics.width();
    const int height = graphics.height();
    // The spans divide by these sizes, so an empty window or page ends here with no cells.
    if (columns <= 0 || rows <= 0 || width <= 0 || height <= 0) {
        return {};
    }
    const std::vector<std::uint8_t> pixels = displayedPixels(graphics);
    Histogram page{};
    for (const std::uint8_t colour : pixels) {
        ++page[colour];
    }
    const std::uint8_t ground = mostFrequent(page, -1);
    // For 80 x 25 cells and a 640 x 350 page this is 160 x 100 blocks, each 4 pixels wide and 3 or
    // 4 high.
    const int blockColumns = columns * kBlocksAcross;
    const int blockRows = rows * kBlocksDown;
    std::vector<GraphicsCell> cells(static_cast<std::size_t>(columns) * rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            Blocks blocks{};
            for (int down = 0; down < kBlocksDown; ++down) {
                const Span ys = spanOf(row * kBlocksDown + down, blockRows, height);
                for (int across = 0; across < kBlocksAcross; ++across) {
                    const Span xs = spanOf(column * kBlocksAcross + across, blockColumns, width);
                    Histogram block{};
                    for (int y = ys.first; y < ys.last; ++y) {
                        const std::uint8_t* line =
                            pixels.data() + static_cast<std::size_t>(y) * width;
                        for (int x = xs.first; x < xs.last; ++x) {
                            ++block[line[x]];
                        }
                    }
                    // A single line pixel among ground pixels is enough to colour the block; a
                    // block of nothing but ground comes back as ground.
                    blocks[static_cast<std::size_t>(down * kBlocksAcross + across)] =
                        mostFrequent(block, ground);
                }
            }
            cells[static_cast<std::size_t>(row) * columns + column] = cellOf(blocks, ground);
        }
    }
    // Must follow the loop, because it replaces finished cells and reads their backgrounds.
    overlayText(graphics, columns, rows, cells);
    return cells;
}

}  // namespace vtx
