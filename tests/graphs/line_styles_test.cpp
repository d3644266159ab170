/*
 * Checks the dash masks by number and the markers pixel by pixel. Markers are drawn on a fresh
 * screen and collected as offsets from their centre, so shapes compare as sets. Dash numbers
 * repeat after twelve and marker places after three, which the tests show by asking for the same
 * result under a second number.
 */
#include "graphs/line_styles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

namespace vtx {
namespace {

TEST(LineStyles, DashPatternsAreTheirBitsHighestFirst) {
    const struct {
        int number;
        std::uint16_t mask;
    } cases[] = {
        {1, 0xFFFF},  {2, 0xCCCC},  {3, 0xF0F0},  {4, 0x9249},  {5, 0xEEEE},
        {6, 0xAAAA},  {7, 0xA1A1},  {8, 0xEFEF},  {9, 0xDBDB},  {10, 0x1209},
        {11, 0x0101}, {12, 0x2222}, {13, 0xFFFF}, {24, 0x2222}, {0, 0x2222},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DashPattern(c.number), c.mask) << "pattern " << c.number;
    }
}

using Offsets = std::set<std::pair<int, int>>;

// The pixels a marker at (100, 100) sets, as offsets from its centre.
Offsets markerAt(int place, double aspect) {
    Graphics graphics;
    graphics.setMode(GraphicsMode::Ega640x350);
    DrawMarker(graphics, 100, 100, place, 12, aspect);
    Offsets offsets;
    // Only 20 pixels to each side are searched, so a marker must stay within that reach to be seen
    // whole.
    for (int y = 80; y <= 120; ++y) {
        for (int x = 80; x <= 120; ++x) {
            if (graphics.pixel(x, y) != 0) {
                EXPECT_EQ(graphics.pixel(x, y), 12);
                offsets.insert({x - 100, y - 100});
            }
        }
    }
    return offsets;
}

TEST(LineStyles, TheSquareIsFourByFourAroundThePoint) {
    Offsets square;
    // An even side has no middle pixel, so the square reaches one further up and left than down
    // and right.
    for (int dy = -2; dy <= 1; ++dy) {
        for (int dx = -2; dx <= 1; ++dx) {
            square.insert({dx, dy});
        }
    }
    EXPECT_EQ(markerAt(3, 1), square);
    // The aspect changes nothing for the square.
    EXPECT_EQ(markerAt(6, 0.729), square);
}

TEST(LineStyles, TheAsteriskHasFourStrokesThroughThePoint) {
    Offsets asterisk;
    // The centre is inserted four times at d = 0, and the set keeps it once.
    for (int d = -3; d <= 3; ++d) {
        asterisk.insert({d, 0});
        asterisk.insert({0, d});
        asterisk.insert({d, d});
        asterisk.insert({d, -d});
    }
    EXPECT_EQ(markerAt(2, 1), asterisk);
    EXPECT_EQ(markerAt(5, 1), asterisk);
}

// Concentric circles out to 3.5 pixels: filled in the middle, and as round on
// the screen as the pixel aspect makes it.
TEST(LineStyles, TheDiscIsFilledAndFollowsThePixelAspect) {
    for (const double aspect : {1.0, 0.729}) {
        const Offsets disc = markerAt(1, aspect);
        int across = 0;
        int down = 0;
        for (const auto& [dx, dy] : disc) {
            across = std::max(across, std::abs(dx));
            down = std::max(down, std::abs(dy));
        }
        EXPECT_EQ(across, 4) << "aspect " << aspect;
        // The radius of 3.5 rounds to 4 across; down it is 3.5 * 0.729 = 2.55, which rounds to 3.
        EXPECT_EQ(down, aspect == 1.0 ? 4 : 3) << "aspect " << aspect;
        for (const auto& inner : Offsets{{0, 1}, {1, 0}, {-1, 0}, {0, -1}, {1, 1}, {-2, 0}}) {
            EXPECT_TRUE(disc.count(inner))
                << "aspect " << aspect << " at " << inner.first << "," << inner.second;
        }
        EXPECT_EQ(markerAt(4, aspect), disc);
    }
}

}  // namespace
}  // namespace vtx
