/*
 * Draws strings in a stroke font with spacing, boldness and line height read from the graph
 * settings at each call. Level text goes to the font's own text routine in one piece, while angled
 * text is placed glyph by glyph. The shadow is the same drawing done once more, shifted and in
 * another colour, before the text itself.
 */
#include "graphs/graph_text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vtx {

namespace {

constexpr int kShadowColour = 128;

// A scale of 0, a negative one or one below 0.001 is drawn as 1; only DrawGraphTextAtAngle applies
// this.
double effectiveScale(double scale) {
    return scale < 0.001 ? 1.0 : scale;
}

StrokeStyle styleOf(const GraphSettings& settings, int colour, double scale) {
    return {colour, scale, settings.isSet(graph_entry::kBold),
            settings.entry(graph_entry::kCharacterSpacing)};
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int rounded(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// Steps right by the glyph's own width plus spacing times the cosine, and down by the line height
// times the sine. At 90 the cosine is practically 0, so the characters stack in one column.
void drawAlong(Graphics& graphics, const GraphFont& font, const GraphSettings& settings, int x,
               int y, std::string_view text, int colour, double scale, int angle) {
    const StrokeStyle style = styleOf(settings, colour, scale);
    const double radians = angle * std::numbers::pi / 180.0;
    const double across = std::cos(radians);
    const double down = std::sin(radians);
    const int wWidth = font.wWidth();
    const double lineHeight = settings.entry(graph_entry::kLineHeight) * scale;
    // Kept as fractions and rounded only for each glyph, so rounding errors do not add up along
    // the text.
    double atX = x;
    double atY = y;
    for (const char ch : text) {
        const StrokeGlyph& glyph = font.glyphFor(ch);
        // With a W 20 units wide, a glyph of 10 at scale 2 moves 10 pixels right.
        const double centring = (wWidth - glyph.width()) * scale / 2.0;
        DrawGlyph(graphics, glyph, rounded(atX + centring), rounded(atY), style);
        const double advance = (glyph.width() + style.spacing) * scale;
        atX += across * advance;
        atY += down * lineHeight;
    }
}

}  // namespace

int GraphTextWidth(const GraphFont& font, const GraphSettings& settings, std::string_view text) {
    return TextWidth(font, text, settings.entry(graph_entry::kCharacterSpacing));
}

int DrawGraphText(Graphics& graphics, const GraphFont& font, const GraphSettings& settings, int x,
                  int y, std::string_view text, int colour, double scale) {
    return DrawText(graphics, font, x, y, text, styleOf(settings, colour, scale));
}

void DrawGraphTextAtAngle(Graphics& graphics, const GraphFont& font, const GraphSettings& settings,
                          int x, int y, std::string_view text, int colour, double scale,
                          int angle) {
    scale = effectiveScale(scale);
    const auto draw = [&](int atX, int atY, int inColour) {
        // Whole turns such as 360 or -360 count as level too.
        if (angle % 360 == 0) {
            DrawGraphText(graphics, font, settings, atX, atY, text, inColour, scale);
        } else {
            drawAlong(graphics, font, settings, atX, atY, text, inColour, scale, angle);
        }
    };
    // Colour 130 draws the shadow first, then the text over it in colour 2.
    if (colour >= kShadowColour) {
        const int offset = std::max(1, rounded(scale));
        draw(x + offset, y + offset, settings.entry(graph_entry::kDrawingColour));
    }
    draw(x, y, colour % kShadowColour);
}

}  // namespace vtx
