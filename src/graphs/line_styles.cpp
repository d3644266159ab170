/*
 * Turns small numbers into line styles and point markers. A pattern number picks a 16-bit mask and
 * a channel's place picks one of three shapes; both go round their lists, so zero and negative
 * numbers also find an entry. Nothing is kept between calls: markers draw straight to the graphics
 * they are given, the round one through DrawCircle.
 */
#include "graphs/line_styles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

namespace vtx {

namespace {

constexpr std::array<std::string_view, kDashPatterns> kPatternBits = {
    "1111111111111111", "1100110011001100", "1111000011110000", "1001001001001001",
    "1110111011101110", "1010101010101010", "1010000110100001", "1110111111101111",
    "1101101111011011", "0001001000001001", "0000000100000001", "0010001000100010",
};

// Shifts the digits in from the left, so the first character ends in bit 15: "1100110011001100"
// becomes 0xCCCC. A string must have 16 digits to fill the mask.
constexpr std::uint16_t maskOf(std::string_view bits) {
    std::uint16_t mask = 0;
    for (const char bit : bits) {
        mask = static_cast<std::uint16_t>(mask << 1 | (bit == '1' ? 1 : 0));
    }
    return mask;
}

// The filled circle is the circles of these radii drawn one inside the other.
constexpr double kDiscRadii[] = {1.5, 2, 2.5, 3, 3.5};
constexpr int kAsteriskReach = 3;
constexpr int kSquareSide = 4;

// The order matters, since DrawMarker casts the remainder straight to this type: place 3 leaves 0,
// the square.
enum class MarkerShape { Square, Disc, Asterisk };  // by place modulo 3

void drawDisc(Graphics& graphics, int x, int y, std::uint8_t colour, double aspect) {
    for (const double radius : kDiscRadii) {
        DrawCircle(graphics, x, y, radius, colour, aspect);
    }
}

// Two straight and two diagonal strokes through the centre; the pixel aspect is not applied here
// or to the square.
void drawAsterisk(Graphics& graphics, int x, int y, std::uint8_t colour) {
    const int r = kAsteriskReach;
    graphics.line(x - r, y, x + r, y, colour);
    graphics.line(x, y - r, x, y + r, colour);
    graphics.line(x - r, y - r, x + r, y + r, colour);
    graphics.line(x - r, y + r, x + r, y - r, colour);
}

void drawSquare(Graphics& graphics, int x, int y, std::uint8_t colour) {
    const int half = kSquareSide / 2;
    // An even side has no middle pixel, so the box runs from x - 2 to x + 1; without the - 1 it
    // would be 5 pixels wide.
    graphics.box(x - half, y - half, x + half - 1, y + half - 1, colour, true);
}

}  // namespace

std::uint16_t DashPattern(int number) {
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again: 0 gives index 11, the last pattern, and 13 gives index 0.
    const int index = ((number - 1) % kDashPatterns + kDashPatterns) % kDashPatterns;
    return maskOf(kPatternBits[static_cast<std::size_t>(index)]);
}

void DrawCircle(Graphics& graphics, int x, int y, double radius, std::uint8_t colour,
                double aspect) {
    // Enough steps that neighbouring points touch on the larger axis.
    const double reach = radius * std::max(1.0, aspect);
    // Two steps for each pixel of circumference: radius 1.5 at aspect 1 gives 18.85, so 19 steps.
    // Very small circles still get 8.
    const int steps = std::max(8, static_cast<int>(std::ceil(2 * std::numbers::pi * reach * 2)));
    for (int step = 0; step < steps; ++step) {
        const double angle = 2 * std::numbers::pi * step / steps;
        graphics.setPixel(x + static_cast<int>(std::lround(radius * std::cos(angle))),
                          y + static_cast<int>(std::lround(radius * aspect * std::sin(angle))),
                          colour);
    }
}

void DrawMarker(Graphics& graphics, int x, int y, int place, std::uint8_t colour, double aspect) {
    switch (static_cast<MarkerShape>((place % 3 + 3) % 3)) {
        case MarkerShape::Disc:
            drawDisc(graphics, x, y, colour, aspect);
            break;
        case MarkerShape::Asterisk:
            drawAsterisk(graphics, x, y, colour);
            break;
        case MarkerShape::Square:
            drawSquare(graphics, x, y, colour);
            break;
    }
}

}  // namespace vtx
