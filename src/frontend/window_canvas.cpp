/*
 * Turns a text screen or a graphics page into 32-bit pixels and reports the rectangle that
 * changed. Text is compared cell by cell with a copy of the last frame and the blink phase it was
 * painted in; graphics are compared as a whole, by revision and mode. Painting one kind drops the
 * memory of the other and a change of size drops both, so the first paint after a switch covers
 * everything.
 */
#include "frontend/window_canvas.h"

#include <algorithm>
#include <array>

#include "platform/graphics_text.h"

namespace vtx {

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;
constexpr int kInkMask = 0x0F;
constexpr int kPaperMask = 0x07;
// The cursor's scan lines in the 14 of a cell: the two bottom ones to
// overwrite, the lower half to insert.
constexpr int kUnderlineTop = kCellHeight - 2;
constexpr int kHalfBlockTop = kCellHeight / 2;

std::uint32_t packed(Rgb colour) {
    return (static_cast<std::uint32_t>(colour.r) << 16) |
           (static_cast<std::uint32_t>(colour.g) << 8) | colour.b;
}

bool blinks(Cell cell) {
    return (cell.attr & kBlinkBit) != 0;
}

bool isCursorCell(const TextScreen& frame, int row, int col) {
    return frame.cursorVisible() && frame.cursorRow() == row && frame.cursorCol() == col;
}

int cursorTop(CursorShape shape) {
    return shape == CursorShape::HalfBlock ? kHalfBlockTop : kUnderlineTop;
}

// The rectangle from the first to the last changed row of cells, the whole
// width: the window sends it in one piece.
struct RowSpan {
    // A last below first means empty. After rows 3 and 7 are added the span is 3 to 7, unchanged
    // rows between them included.
    int first = 0;
    int last = -1;
    void add(int row) {
        // This must come before last is updated, because the test for an empty span reads the old
        // last.
        first = last < first ? row : std::min(first, row);
        last = std::max(last, row);
    }
    bool empty() const { return last < first; }
};

}  // namespace

// The table is built once, from a default Graphics, so palette changes in the program's own
// Graphics leave text colours alone. The mask keeps the index in 0 to 15: 17 gives colour 1.
std::uint32_t WindowCanvas::textColour(int index) {
    static const std::array<std::uint32_t, Graphics::kColours> colours = [] {
        const Graphics defaults;
        std::array<std::uint32_t, Graphics::kColours> table{};
        for (int i = 0; i < Graphics::kColours; ++i) {
            table[static_cast<std::size_t>(i)] = packed(defaults.displayColour(i));
        }
        return table;
    }();
    return colours[static_cast<std::size_t>(index & kInkMask)];
}

void WindowCanvas::forget() {
    textShown_.reset();
    graphicsShown_.reset();
}

void WindowCanvas::resize(int width, int height) {
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        forget();
    }
}

std::optional<WindowCanvas::Rect> WindowCanvas::paintText(const TextScreen& frame,
                                                          BlinkPhase phase) {
    resize(frame.columns() * kCellWidth, frame.rows() * kCellHeight);
    graphicsShown_.reset();
    RowSpan rows;
    for (int row = 1; row <= frame.rows(); ++row) {
        for (int col = 1; col <= frame.columns(); ++col) {
            if (cellChanged(frame, phase, row, col)) {
                paintCell(frame, phase, row, col);
                rows.add(row);
            }
        }
    }
    textShown_ = frame;
    phaseShown_ = phase;
    if (rows.empty()) {
        return std::nullopt;
    }
    // Rows count from 1 and pixels from 0: with 14 scan lines to a cell, rows 3 to 5 give top 28
    // and height 42.
    return Rect{0, (rows.first - 1) * kCellHeight, width_,
                (rows.last - rows.first + 1) * kCellHeight};
}

bool WindowCanvas::cellChanged(const TextScreen& frame, BlinkPhase phase, int row, int col) const {
    if (!textShown_) {
        return true;
    }
    // The kept frame has the same rows and columns as the new one, since resize forgets it
    // otherwise; the same row and column can be read from both.
    const TextScreen& shown = *textShown_;
    const Cell cell = frame.cell(row, col);
    if (cell != shown.cell(row, col)) {
        return true;
    }
    if (blinks(cell) && phase.textShown != phaseShown_.textShown) {
        return true;
    }
    const bool cursorNow = isCursorCell(frame, row, col);
    const bool cursorBefore = isCursorCell(shown, row, col);
    // A moved cursor makes both cells differ here, the one it left and the one it entered, so the
    // old cursor is painted away.
    if (cursorNow != cursorBefore) {
        return true;
    }
    return cursorNow && (phase.cursorShown != phaseShown_.cursorShown ||
                         frame.cursorShape() != shown.cursorShape());
}

void WindowCanvas::paintCell(const TextScreen& frame, BlinkPhase phase, int row, int col) {
    const Cell cell = frame.cell(row, col);
    // Bit 7 is the blink bit and is masked out of the paper: 0x9E gives paper 1 and ink 14, just
    // as 0x1E does.
    const std::uint32_t paper = textColour((cell.attr >> 4) & kPaperMask);
    const std::uint32_t ink = textColour(cell.attr & kInkMask);
    const bool glyphShown = !blinks(cell) || phase.textShown;
    // Without a cursor to show, the start is kCellHeight, which y never reaches, so no scan line
    // is forced to ink.
    const int cursorFrom = isCursorCell(frame, row, col) && phase.cursorShown
                               ? cursorTop(frame.cursorShape())
                               : kCellHeight;
    const CellGlyph& glyph = font8x14()[cell.ch];
    const int left = (col - 1) * kCellWidth;
    const int top = (row - 1) * kCellHeight;
    for (int y = 0; y < kCellHeight; ++y) {
        const std::uint8_t bits = glyphShown ? glyph[static_cast<std::size_t>(y)] : 0;
        std::uint32_t* out = &pixels_[static_cast<std::size_t>(top + y) * width_ + left];
        for (int x = 0; x < kCellWidth; ++x) {
            const bool set = y >= cursorFrom || ((bits >> (kCellWidth - 1 - x)) & 1) != 0;
            out[x] = set ? ink : paper;
        }
    }
}

std::optional<WindowCanvas::Rect> WindowCanvas::paintGraphics(const Graphics& graphics) {
    resize(graphics.width(), graphics.height());
    textShown_.reset();
    // Only the revision and the mode decide whether to repaint; a change that left both alone
    // would not show until forget is called.
    const GraphicsFrame frame{graphics.revision(), graphics.mode()};
    if (graphicsShown_ == frame) {
        return std::nullopt;
    }
    std::array<std::uint32_t, Graphics::kColours> colours{};
    for (int index = 0; index < Graphics::kColours; ++index) {
        colours[static_cast<std::size_t>(index)] = packed(graphics.displayColour(index));
    }
    const int page = graphics.displayPage();
    for (int y = 0; y < height_; ++y) {
        std::array<const std::uint8_t*, Graphics::kPlanes> planes{};
        for (int plane = 0; plane < Graphics::kPlanes; ++plane) {
            planes[static_cast<std::size_t>(plane)] = graphics.planeRow(page, plane, y);
        }
        std::uint32_t* out = &pixels_[static_cast<std::size_t>(y) * width_];
        for (int x = 0; x < width_; ++x) {
            const int byte = x / 8;
            const int bit = 7 - x % 8;
            int index = 0;
            for (int plane = 0; plane < Graphics::kPlanes; ++plane) {
                // Each plane gives one bit of the colour index, the leftmost pixel being a byte's
                // highest bit. For x = 10 that is byte 1, bit 5; set in planes 0 and 2 only, it
                // gives index 5.
                index |= ((planes[static_cast<std::size_t>(plane)][byte] >> bit) & 1) << plane;
            }
            out[x] = colours[static_cast<std::size_t>(index)];
        }
    }
    graphicsShown_ = frame;
    return Rect{0, 0, width_, height_};
}

}  // namespace vtx
