/*
 * Maps PC colours and arbitrary RGB values to a terminal's colour numbers. The constructor reduces
 * the reported colour count to a depth, and text() and nearest() both branch on it. At full depth
 * they search the fixed part of the 256-colour palette by squared RGB distance; at 8 or 16 colours
 * they settle on a PC index and renumber it to ANSI order. Without colour both answer 0, though
 * text() still reports brightness as bold.
 */
#include "frontend/terminal/terminal_palette.h"

#include <array>
#include <limits>

namespace vtx {

namespace {

// The sixteen colours of the PC text display.
constexpr std::array<Rgb, 16> kPcColours = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// ANSI numbers red 1 and blue 4, the PC blue 1 and red 4.
constexpr std::array<short, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kBright = 8;

// The 256-colour palette beyond its first sixteen (which themes change): a
// 6 x 6 x 6 cube from 16, then 24 greys from 232.
constexpr int kCubeStart = 16;
constexpr int kGreyStart = 232;
constexpr int kFullColours = 256;
constexpr std::array<int, 6> kCubeLevels = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};

// Takes 16..255 only, as a smaller index makes the cube offset negative. Index 196 has offset 180,
// which is 5, 0, 0 in base 6 and so FF 00 00; the greys run from 8 to 238.
Rgb fullPaletteColour(int index) {
    if (index >= kGreyStart) {
        const auto level = static_cast<std::uint8_t>(8 + 10 * (index - kGreyStart));
        return {level, level, level};
    }
    const int cube = index - kCubeStart;
    return {static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(cube / 36)]),
            static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(cube / 6 % 6)]),
            static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(cube % 6)])};
}

int distance(Rgb a, Rgb b) {
    const int dr = a.r - b.r;
    const int dg = a.g - b.g;
    const int db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The PC's AA AA AA (170) becomes grey 248 (168, distance 12), not the cube's AF AF AF (distance
// 75). On a tie the lower index wins.
short nearestFull(Rgb rgb) {
    int best = kCubeStart;
    int bestDistance = std::numeric_limits<int>::max();
    for (int index = kCubeStart; index < kFullColours; ++index) {
        const int d = distance(rgb, fullPaletteColour(index));
        if (d < bestDistance) {
            best = index;
            bestDistance = d;
        }
    }
    return static_cast<short>(best);
}

// A count of 8 confines the search to the dark half of the table, so the result never needs a
// bright ANSI number.
int nearestPc(Rgb rgb, int count) {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int index = 0; index < count; ++index) {
        const int d = distance(rgb, kPcColours[static_cast<std::size_t>(index)]);
        if (d < bestDistance) {
            best = index;
            bestDistance = d;
        }
    }
    return best;
}

// PC 12 (bright red) has base 4, which is ANSI 1, and the bright bit makes it 9.
short ansiOf(int pcColour) {
    const short base = kAnsiOfPc[static_cast<std::size_t>(pcColour & 7)];
    return static_cast<short>((pcColour & kBright) != 0 ? base + kBright : base);
}

}  // namespace

// In-between counts round down: 88 colours are treated as sixteen, and anything below 8 as none.
TerminalPalette::TerminalPalette(int colours)
    : depth_(colours >= kFullColours ? Depth::Full
             : colours >= 16         ? Depth::Sixteen
             : colours >= 8          ? Depth::Eight
                                     : Depth::None) {}

TerminalPalette::Ink TerminalPalette::text(int pcColour) const {
    const int colour = pcColour & 15;
    switch (depth_) {
        case Depth::Full:
            return {nearestFull(kPcColours[static_cast<std::size_t>(colour)]), false};
        case Depth::Sixteen:
            return {ansiOf(colour), false};
        case Depth::Eight:
            // Bold stands in for the bright bit: 14 gives ANSI 3 with bold.
            return {ansiOf(colour & 7), (colour & kBright) != 0};
        case Depth::None:
            break;
    }
    return {0, (colour & kBright) != 0};
}

short TerminalPalette::nearest(Rgb rgb) const {
    switch (depth_) {
        case Depth::Full:
            return nearestFull(rgb);
        case Depth::Sixteen:
            return ansiOf(nearestPc(rgb, 16));
        case Depth::Eight:
            return ansiOf(nearestPc(rgb, 8));
        case Depth::None:
            break;
    }
    return 0;
}

}  // namespace vtx
