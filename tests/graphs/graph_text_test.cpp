/*
 * Draws text from a tiny two-letter font and compares every pixel that is set with boxes worked
 * out by hand. Each glyph is a single filled box, so position, scale, stroke thickness and colour
 * can all be read off its corners. The helpers turn a screen and an expected drawing into the same
 * map from position to colour, which lets one comparison catch missing, misplaced and surplus
 * pixels alike.
 */
#include "graphs/graph_text.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace vtx {
namespace {

// Packs x into the low four bits and y into the high four, so each must lie within 0 to 15:
// corner(2, 5) is 0x52.
std::uint8_t corner(int x, int y) {
    return static_cast<std::uint8_t>(x | y << 4);
}

using Pixels = std::map<std::pair<int, int>, int>;  // set pixels and their colours

Pixels pixelsOf(const Graphics& graphics) {
    Pixels pixels;
    for (int y = 0; y < graphics.height(); ++y) {
        for (int x = 0; x < graphics.width(); ++x) {
            // Colour 0 is the background and is left out, so a box drawn in 0 would not appear in
            // the map.
            if (graphics.pixel(x, y) != 0) {
                pixels[{x, y}] = graphics.pixel(x, y);
            }
        }
    }
    return pixels;
}

Pixels box(int x1, int y1, int x2, int y2, int colour) {
    Pixels pixels;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            pixels[{x, y}] = colour;
        }
    }
    return pixels;
}

// Where both maps hold a position the colour of over wins, as with something drawn later.
Pixels joined(Pixels under, const Pixels& over) {
    for (const auto& [at, colour] : over) {
        under[at] = colour;
    }
    return under;
}

// 'W' is 10 wide, 'I' a bar 2 wide and 5 high.
GraphFont testFont() {
    GraphFont font;
    // Glyphs are indexed from character code 31, so 'W' (87) is glyph 56 and 'I' (73) glyph 42.
    font.glyph('W' - 31) = StrokeGlyph{{corner(0, 0), corner(10, 1)}};
    font.glyph('I' - 31) = StrokeGlyph{{corner(0, 0), corner(2, 5)}};
    return font;
}

GraphSettings settings(bool bold) {
    GraphSettings s;
    // True is stored as -1, not 1.
    s.set(graph_entry::kBold, bold ? -1 : 0);
    s.set(graph_entry::kCharacterSpacing, 4);
    s.set(graph_entry::kLineHeight, 8);
    s.set(graph_entry::kDrawingColour, 1);
    return s;
}

Graphics screen() {
    Graphics graphics;
    graphics.setMode(GraphicsMode::Ega640x350);
    return graphics;
}

TEST(GraphText, WidthCountsTheSpacingOfTheSettings) {
    const GraphFont font = testFont();
    GraphSettings s = settings(false);
    EXPECT_EQ(GraphTextWidth(font, s, ""), 0);
    EXPECT_EQ(GraphTextWidth(font, s, "WI"), 10 + 4 + 2 + 4);
    s.set(graph_entry::kCharacterSpacing, 0);
    EXPECT_EQ(GraphTextWidth(font, s, "WI"), 12);
}

TEST(GraphText, BoldFollowsEntry23) {
    const GraphFont font = testFont();
    for (const bool bold : {false, true}) {
        Graphics graphics = screen();
        const int next = DrawGraphText(graphics, font, settings(bold), 10, 20, "I", 14 + 128, 2);
        // The advance is (2 wide + 4 spacing) * scale 2 = 12, and bold does not change it.
        EXPECT_EQ(next, 10 + 12);
        // t = INT(2 - 0.1) = 1, bold adds INT(2) \ 3 + 1; the colour is taken modulo 128.
        const int t = bold ? 2 : 1;
        EXPECT_EQ(pixelsOf(graphics), box(10, 20, 14 + t, 30 + t, 14)) << (bold ? "bold" : "");
    }
}

TEST(GraphText, AtNinetyDegreesCharactersStackDownCentredInTheW) {
    const GraphFont font = testFont();
    const struct {
        double scale;
        // The second letter repeats the first one line height further down; x stays the same.
        Pixels expected;
    } cases[] = {
        // (10 - 2) / 2 = 4 across; one line height of 8 down.
        {1, joined(box(14, 20, 16, 25, 14), box(14, 28, 16, 33, 14))},
        // At scale 2: 8 across, 16 down, strokes 1 thicker.
        {2, joined(box(18, 20, 23, 31, 14), box(18, 36, 23, 47, 14))},
    };
    for (const auto& c : cases) {
        Graphics graphics = screen();
        DrawGraphTextAtAngle(graphics, font, settings(false), 10, 20, "II", 14, c.scale, 90);
        EXPECT_EQ(pixelsOf(graphics), c.expected) << "scale " << c.scale;
    }
}

TEST(GraphText, ColoursFrom128DrawAShadowFirst) {
    const GraphFont font = testFont();
    Graphics graphics = screen();
    DrawGraphTextAtAngle(graphics, font, settings(false), 10, 20, "I", 128 + 14, 1, 90);
    // The shadow in the drawing colour one pixel down and right, the text over it.
    EXPECT_EQ(pixelsOf(graphics), joined(box(15, 21, 17, 26, 1), box(14, 20, 16, 25, 14)));
}

TEST(GraphText, AtNoAngleItIsTheHorizontalText) {
    const GraphFont font = testFont();
    Graphics across = screen();
    Graphics angled = screen();
    // Bold, a fractional scale and letters of different widths make any difference in rounding or
    // advance between the two paths visible.
    DrawGraphText(across, font, settings(true), 30, 40, "WIW", 12, 1.5);
    DrawGraphTextAtAngle(angled, font, settings(true), 30, 40, "WIW", 12, 1.5, 0);
    EXPECT_EQ(pixelsOf(angled), pixelsOf(across));
}

}  // namespace
}  // namespace vtx
