/*
 * Keeps a screen of 16 colour numbers as bit planes in memory and draws on it in software. The
 * shapes and restore() reach the planes through put(), which clips to the screen, drops the text
 * mark of the cell it touches and sets one bit in each plane of the draw page; clear() fills whole
 * planes instead. Reading goes through pixelOn(), for the draw page or the displayed one. Colours
 * stay palette numbers until displayColour() turns them into RGB. setMode() sizes the planes and
 * the text cells; until it selects a graph mode there are no pages, and drawing has no effect.
 */
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace vtx {

namespace {

struct ModeGeometry {
    GraphicsMode mode;
    int width;
    int height;
    int pages;
};
// Text must stay first: geometryOf() falls back on entry 0, whose zero pages make hasPage() refuse
// every page.
constexpr ModeGeometry kModes[] = {
    {GraphicsMode::Text, 0, 0, 0},           {GraphicsMode::Ega640x350, 640, 350, 2},
    {GraphicsMode::Vga640x480, 640, 480, 1}, {GraphicsMode::Cga320x200, 320, 200, 1},
    {GraphicsMode::Cga640x200, 640, 200, 1},
};

constexpr std::uint8_t kColourMask = 0x0F;
constexpr std::uint8_t kEgaColourMask = 0x3F;
constexpr int kStyleBits = 16;

const ModeGeometry& geometryOf(GraphicsMode mode) {
    for (const ModeGeometry& geometry : kModes) {
        if (geometry.mode == mode) {
            return geometry;
        }
    }
    return kModes[0];
}

// EGA colour bits rgbRGB: the upper-case bits (0..2) give two thirds of a
// gun's full strength, the lower-case bits (3..5) one third.
std::uint8_t egaGun(std::uint8_t colour, int strongBit) {
    const bool strong = (colour >> strongBit) & 1;
    const bool weak = (colour >> (strongBit + 3)) & 1;
    // The two parts add up to exactly 0xFF when both bits are set, so the sum cannot overflow the
    // byte.
    return static_cast<std::uint8_t>((strong ? 0xAA : 0) + (weak ? 0x55 : 0));
}

// Colour 20 is binary 010100: bit 2 gives red 0xAA, bit 4 gives green 0x55 and blue gets nothing,
// which makes brown.
Rgb egaRgb(std::uint8_t colour) {
    return {egaGun(colour, 2), egaGun(colour, 1), egaGun(colour, 0)};
}

// The mask of a pixel within its byte: x = 10 gives 0x80 >> 2 = 0x20. x must not be negative, so
// callers test inside() first.
std::uint8_t leftmostFirst(int x) {
    return static_cast<std::uint8_t>(0x80 >> (x % 8));
}

// Step 0 reads bit 15, step 15 reads bit 0 and step 16 starts again at bit 15. The step must not
// be negative.
bool styleBitSet(std::uint16_t style, int step) {
    return (style >> (kStyleBits - 1 - step % kStyleBits)) & 1;
}

struct VisibleLine {
    int x1, y1, x2, y2;
    int skippedSteps;  // pixels of the whole line before (x1, y1)
};

// The part of a line on a width x height screen (Liang-Barsky), its ends
// rounded to pixels; nullopt when none of it is on the screen.
std::optional<VisibleLine> visiblePart(int x1, int y1, int x2, int y2, int width, int height) {
    const auto onScreen = [&](int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; };
    // A line wholly on the screen keeps its exact integer ends and starts the style at its first
    // bit.
    if (onScreen(x1, y1) && onScreen(x2, y2)) {
        return VisibleLine{x1, y1, x2, y2, 0};
    }
    // Widened before subtracting, since the difference of two far-apart ints could overflow an
    // int.
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    double enter = 0.0;
    double leave = 1.0;
    // Narrows the visible stretch enter..leave, as fractions of the line, against one edge.
    // `towards` is the movement towards that edge over the whole line and `room` the first end's
    // distance from it, negative when beyond it. From x = -10 to 30 the left edge gives -10 / -40,
    // so the line enters at 0.25, which is x = 0.
    const auto clip = [&](double towards, double room) {
        // A line parallel to the edge never crosses it, so the side it lies on decides; this also
        // avoids dividing by zero.
        if (towards == 0.0) {
            return room >= 0.0;
        }
        const double t = room / towards;
        if (towards < 0.0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
        return enter <= leave;
    };
    if (!clip(-dx, x1) || !clip(dx, width - 1.0 - x1) || !clip(-dy, y1) ||
        !clip(dy, height - 1.0 - y1)) {
        return std::nullopt;
    }
    const auto at = [](int from, double delta, double t) {
        return static_cast<int>(std::lround(from + delta * t));
    };
    // One step is one pixel along the longer axis. Only the remainder by 16 is kept, which is all
    // the style needs and always fits an int. From (-100, 0) to (100, 0) the line enters at 0.5,
    // 100 steps in, so drawing starts at step 4, style bit 11.
    const double steps = std::max(std::abs(dx), std::abs(dy));
    return VisibleLine{at(x1, dx, enter), at(y1, dy, enter), at(x1, dx, leave), at(y1, dy, leave),
                       static_cast<int>(std::fmod(std::round(enter * steps), kStyleBits))};
}

}  // namespace

void Graphics::setMode(GraphicsMode mode) {
    // Has to come before the text cells are sized, because textCellRows() and textCellColumns()
    // work from mode_.
    mode_ = mode;
    const ModeGeometry& geometry = geometryOf(mode);
    const std::size_t planeBytes =
        static_cast<std::size_t>(geometry.width / 8) * static_cast<std::size_t>(geometry.height);
    // The planes of all pages lie in one list, four to a page; the two-page EGA mode gets 8 planes
    // of 80 * 350 = 28000 bytes.
    planes_.assign(static_cast<std::size_t>(geometry.pages * kPlanes),
                   std::vector<std::uint8_t>(planeBytes, 0));
    textCells_.assign(static_cast<std::size_t>(geometry.pages),
                      std::vector<std::optional<TextCellMark>>(
                          static_cast<std::size_t>(textCellRows() * textCellColumns())));
    marks_ = 0;
    drawPage_ = 0;
    displayPage_ = 0;
    palette_ = kDefaultPalette;
    // The old DAC colours stay in dac_, but displayColour() ignores an entry until its bit is set
    // again.
    dacSet_.reset();
    changed();
}

int Graphics::width() const {
    return geometryOf(mode_).width;
}
int Graphics::height() const {
    return geometryOf(mode_).height;
}
int Graphics::pages() const {
    return geometryOf(mode_).pages;
}

// Counts no change, since the picture shown depends on the display page.
void Graphics::setDrawPage(int page) {
    if (hasPage(page)) {
        drawPage_ = page;
    }
}

void Graphics::setDisplayPage(int page) {
    if (hasPage(page)) {
        displayPage_ = page;
        changed();
    }
}

void Graphics::setPaletteRegister(int index, std::uint8_t egaColour) {
    if (index >= 0 && index < kColours) {
        // Six bits are kept, so a register holds 0..63 and can index the DAC and its flags without
        // a further check.
        palette_[static_cast<std::size_t>(index)] = egaColour & kEgaColourMask;
        changed();
    }
}

std::uint8_t Graphics::paletteRegister(int index) const {
    return index >= 0 && index < kColours ? palette_[static_cast<std::size_t>(index)] : 0;
}

Rgb Graphics::displayColour(int index) const {
    // Two lookups: by default colour 6 selects register value 20, so it shows DAC entry 20 if that
    // was set, else EGA brown.
    const std::uint8_t selected = paletteRegister(index & kColourMask);
    return dacSet_[selected] ? dac_[selected] : egaRgb(selected);
}

void Graphics::setDacColour(int index, Rgb colour) {
    if (index >= 0 && index < static_cast<int>(dac_.size())) {
        dac_[static_cast<std::size_t>(index)] = colour;
        dacSet_.set(static_cast<std::size_t>(index));
        changed();
    }
}

std::uint8_t Graphics::pixel(int x, int y) const {
    return pixelOn(drawPage_, x, y);
}

std::uint8_t Graphics::displayedPixel(int x, int y) const {
    return pixelOn(displayPage_, x, y);
}

void Graphics::setPixel(int x, int y, std::uint8_t colour) {
    put(x, y, colour);
    changed();
}

// Bresenham's line, one step along the major axis per pixel; the style mask
// advances one bit per pixel from the first end. A line reaching off the
// screen is first cut to it, so a far-off end point costs no time; the cut
// start keeps the style phase it has on the whole line.
void Graphics::line(int x1, int y1, int x2, int y2, std::uint8_t colour, std::uint16_t style) {
    const std::optional<VisibleLine> visible = visiblePart(x1, y1, x2, y2, width(), height());
    if (!visible) {
        return;
    }
    int x = visible->x1;
    int y = visible->y1;
    const int dx = std::abs(visible->x2 - x);
    const int dy = -std::abs(visible->y2 - y);
    const int stepX = x < visible->x2 ? 1 : -1;
    const int stepY = y < visible->y2 ? 1 : -1;
    // dy is held negative, so this one error term serves every slope. From (0, 0) to (3, 1) it
    // starts at 3 - 1 = 2, and the pixels are (0, 0), (1, 0), (2, 1) and (3, 1).
    int error = dx + dy;
    for (int step = visible->skippedSteps;; ++step) {
        // Where the style bit is clear the pixel keeps its old colour; no background is painted.
        if (styleBitSet(style, step)) {
            put(x, y, colour);
        }
        // Tested after drawing, so the last pixel is included and a line of one point still draws
        // it.
        if (x == visible->x2 && y == visible->y2) {
            break;
        }
        // Both tests below use this one value, taken before the error changes, so a single pass
        // may step in x and y together, as a diagonal needs.
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
    changed();
}

void Graphics::box(int x1, int y1, int x2, int y2, std::uint8_t colour, bool filled) {
    // The bindings refer to the parameters themselves, so x1 to y2 must not be changed below.
    const auto [left, right] = std::minmax(x1, x2);
    const auto [top, bottom] = std::minmax(y1, y2);
    for (int y = std::max(top, 0); y <= std::min(bottom, height() - 1); ++y) {
        // Edges are compared with the unclipped corners. A box from x = -5 to 10 therefore gets no
        // false left side at column 0.
        const bool edgeRow = y == top || y == bottom;
        for (int x = std::max(left, 0); x <= std::min(right, width() - 1); ++x) {
            if (filled || edgeRow || x == left || x == right) {
                put(x, y, colour);
            }
        }
    }
    changed();
}

// A span fill with an explicit stack of seeds, so the depth of the shape can
// never exhaust the program's stack. Pixels already filled are remembered
// apart from their colour, so a region that holds the fill colour is still
// filled right through.
void Graphics::fill(int x, int y, std::uint8_t colour, std::uint8_t border) {
    // pixel() returns 0..15, so an unmasked border such as 17 would never match; it becomes 1.
    border &= kColourMask;
    std::vector<bool> filledAlready(static_cast<std::size_t>(width()) *
                                    static_cast<std::size_t>(height()));
    // inside() must be tested first, as it keeps the index within filledAlready.
    const auto fillable = [&](int px, int py) {
        return inside(px, py) &&
               !filledAlready[static_cast<std::size_t>(py) * static_cast<std::size_t>(width()) +
                              static_cast<std::size_t>(px)] &&
               pixel(px, py) != border;
    };
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        const auto [seedX, seedY] = seeds.back();
        seeds.pop_back();
        // A seed may lie in a span filled since it was pushed, and the starting point may be off
        // the screen or on the border.
        if (!fillable(seedX, seedY)) {
            continue;
        }
        int left = seedX;
        while (fillable(left - 1, seedY)) {
            --left;
        }
        int right = seedX;
        while (fillable(right + 1, seedY)) {
            ++right;
        }
        for (int px = left; px <= right; ++px) {
            // Marking is what lets the loop end: a pixel painted in a colour other than the
            // border's would otherwise still count as fillable.
            filledAlready[static_cast<std::size_t>(seedY) * static_cast<std::size_t>(width()) +
                          static_cast<std::size_t>(px)] = true;
            put(px, seedY, colour);
        }
        for (const int row : {seedY - 1, seedY + 1}) {
            for (int px = left; px <= right; ++px) {
                if (fillable(px, row) && !fillable(px - 1, row)) {
                    seeds.emplace_back(px, row);
                }
            }
        }
    }
    changed();
}

void Graphics::clear(std::uint8_t colour) {
    // Needed because the planes and cells are indexed directly below, without the checks put()
    // makes.
    if (!hasPage(drawPage_)) {
        return;
    }
    forgetTextCells(drawPage_);
    for (int plane = 0; plane < kPlanes; ++plane) {
        // One byte covers eight pixels of one plane. Colour 5, binary 0101, fills planes 0 and 2
        // with 0xFF and planes 1 and 3 with 0; higher colour bits drop out.
        const std::uint8_t bits = (colour >> plane) & 1 ? 0xFF : 0x00;
        std::ranges::fill(planes_[static_cast<std::size_t>(drawPage_ * kPlanes + plane)], bits);
    }
    changed();
}

PixelArea Graphics::save(int left, int top, int right, int bottom) const {
    const auto [x1, x2] = std::minmax(left, right);
    const auto [y1, y2] = std::minmax(top, bottom);
    PixelArea area;
    area.left = std::max(x1, 0);
    area.top = std::max(y1, 0);
    // The corners are inclusive, hence the + 1: from -5 to 10 leaves left 0 and width 11. A
    // rectangle wholly off the screen would come out negative and is held at 0, giving an empty
    // area.
    area.width = std::max(std::min(x2, width() - 1) - area.left + 1, 0);
    area.height = std::max(std::min(y2, height() - 1) - area.top + 1, 0);
    area.colours.reserve(static_cast<std::size_t>(area.width) *
                         static_cast<std::size_t>(area.height));
    for (int y = area.top; y < area.top + area.height; ++y) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            area.colours.push_back(pixel(x, y));
        }
    }
    return area;
}

void Graphics::restore(const PixelArea& area) {
    // The signs are tested first because two negative sizes, such as -2 and -3, would multiply to
    // a matching count of 6. The count itself keeps the iterator below from running past the end.
    if (area.width < 0 || area.height < 0 ||
        area.colours.size() !=
            static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height)) {
        return;
    }
    auto colour = area.colours.begin();
    for (int y = area.top; y < area.top + area.height; ++y) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            // The iterator moves on even when put() clips the pixel, so the following colours stay
            // in their places.
            put(x, y, *colour++);
        }
    }
    changed();
}

const std::uint8_t* Graphics::planeRow(int page, int plane, int y) const {
    if (!hasPage(page) || plane < 0 || plane >= kPlanes || y < 0 || y >= height()) {
        return nullptr;
    }
    // The pointer covers bytesPerPlaneRow() bytes of this row and must not be kept across
    // setMode(), which replaces the planes.
    return planes_[static_cast<std::size_t>(page * kPlanes + plane)].data() + byteOffset(0, y);
}

std::uint8_t* Graphics::planeRow(int page, int plane, int y) {
    // as_const selects the const overload; a plain call would call this method again without end.
    const std::uint8_t* row = std::as_const(*this).planeRow(page, plane, y);
    if (row == nullptr) {
        return nullptr;
    }
    // Counted when the row is handed out, so later writes through a kept pointer do not raise the
    // revision.
    changed();
    return const_cast<std::uint8_t*>(row);
}

void Graphics::markTextCell(int row, int col, const TextCellMark& mark) {
    std::optional<TextCellMark>* cell = textCellAt(drawPage_, row, col);
    if (cell == nullptr) {
        return;
    }
    // Only a cell that was empty adds to the count, so marking one twice keeps marks_ equal to the
    // number of marked cells over all pages.
    marks_ += cell->has_value() ? 0 : 1;
    *cell = mark;
}

std::optional<TextCellMark> Graphics::textCell(int page, int row, int col) const {
    // The cast only shares the lookup; the cell is read here and not changed.
    const std::optional<TextCellMark>* cell =
        const_cast<Graphics&>(*this).textCellAt(page, row, col);
    return cell != nullptr ? *cell : std::nullopt;
}

std::optional<TextCellMark>* Graphics::textCellAt(int page, int row, int col) {
    if (!hasPage(page) || row < 1 || row > textCellRows() || col < 1 || col > textCellColumns()) {
        return nullptr;
    }
    // Rows and columns count from 1: with 80 columns, row 2, column 3 is cell 80 + 2 = 82.
    return &textCells_[static_cast<std::size_t>(page)]
                      [static_cast<std::size_t>((row - 1) * textCellColumns() + col - 1)];
}

// The page is not checked here, so the caller must have done so, as clear() does.
void Graphics::forgetTextCells(int page) {
    for (std::optional<TextCellMark>& cell : textCells_[static_cast<std::size_t>(page)]) {
        marks_ -= cell.has_value() ? 1 : 0;
        cell.reset();
    }
}

std::uint8_t Graphics::pixelOn(int page, int x, int y) const {
    if (!hasPage(page) || !inside(x, y)) {
        return 0;
    }
    const std::size_t offset = byteOffset(x, y);
    const std::uint8_t bit = leftmostFirst(x);
    std::uint8_t colour = 0;
    for (int plane = 0; plane < kPlanes; ++plane) {
        // Plane 0 supplies the lowest bit of the colour and plane 3 the highest.
        if (planes_[static_cast<std::size_t>(page * kPlanes + plane)][offset] & bit) {
            colour |= static_cast<std::uint8_t>(1 << plane);
        }
    }
    return colour;
}

void Graphics::put(int x, int y, std::uint8_t colour) {
    if (!hasPage(drawPage_) || !inside(x, y)) {
        return;
    }
    if (marks_ > 0) {
        std::optional<TextCellMark>* cell =
            textCellAt(drawPage_, y / kTextCellHeight + 1, x / kTextCellWidth + 1);
        if (cell != nullptr && cell->has_value()) {
            cell->reset();
            --marks_;
        }
    }
    const std::size_t offset = byteOffset(x, y);
    const std::uint8_t bit = leftmostFirst(x);
    for (int plane = 0; plane < kPlanes; ++plane) {
        std::uint8_t& byte = planes_[static_cast<std::size_t>(drawPage_ * kPlanes + plane)][offset];
        // Each plane's bit is set or cleared, so nothing of the old colour remains, while the
        // byte's other seven pixels are kept.
        byte = (colour >> plane) & 1 ? byte | bit : byte & static_cast<std::uint8_t>(~bit);
    }
}

// In Text mode the width and height are 0, so no point is inside.
bool Graphics::inside(int x, int y) const {
    return x >= 0 && x < width() && y >= 0 && y < height();
}

// At 640 pixels a row takes 80 bytes, so pixel (10, 2) lies in byte 2 * 80 + 1 = 161.
std::size_t Graphics::byteOffset(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(bytesPerPlaneRow()) +
           static_cast<std::size_t>(x / 8);
}

}  // namespace vtx
