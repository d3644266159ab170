#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "support/file_services.h"

namespace vtx {

// A stroke glyph: filled rectangles on a 16 x 16 grid, each given by two corner
// bytes (x in the low four bits, y in the high four bits, y counted
// downwards). Its width is the largest x of its corners, so an empty glyph is
// 0 wide and advances by the character spacing alone.
struct StrokeGlyph {
    std::vector<std::uint8_t> corners;

    int width() const;
    int rectangles() const { return static_cast<int>(corners.size() / 2); }
    friend bool operator==(const StrokeGlyph&, const StrokeGlyph&) = default;
};

// One graph font: glyphs 1..95 for the characters 32..126.
class GraphFont {
  public:
    static constexpr int kGlyphs = 95;
    static constexpr int kFirstCode = 32;
    static constexpr int kLastCode = kFirstCode + kGlyphs - 1;
    static constexpr int kHeightGlyph = 72;  // 'g': its lowest row is the font height
    static constexpr int kWidthGlyph = 56;   // 'W': the widest letter, for stacked text
    static constexpr int kBlankGlyph = 1;    // ' '

    const StrokeGlyph& glyph(int number) const;
    StrokeGlyph& glyph(int number);
    // A character outside 32..126 has no glyph of its own and shows as a blank.
    const StrokeGlyph& glyphFor(char ch) const;

    int height() const;
    int wWidth() const { return glyph(kWidthGlyph).width(); }

    friend bool operator==(const GraphFont&, const GraphFont&) = default;

  private:
    std::array<StrokeGlyph, kGlyphs> glyphs_{};
};

// The gap between characters, in font units, that entering graphics sets.
inline constexpr int kCharacterSpacing = 4;

struct StrokeStyle {
    int colour = 15;    // taken modulo 128; the screen uses it modulo 16
    double scale = 1;   // below 0.001 counts as 1
    bool bold = false;  // thicker strokes
    int spacing = kCharacterSpacing;
};

// Sum of (glyph width + spacing) over the characters, in font units.
int TextWidth(const GraphFont& font, std::string_view text, int spacing = kCharacterSpacing);

// The glyph's top-left grid corner lands on (x, y).
void DrawGlyph(Graphics& graphics, const StrokeGlyph& glyph, int x, int y,
               const StrokeStyle& style);
// Draws the characters from left to right; the x where a next character
// would start comes back.
int DrawText(Graphics& graphics, const GraphFont& font, int x, int y, std::string_view text,
             const StrokeStyle& style);

// The font file: records of one length; record 1 starts with that length as a
// decimal text line, records 2..96 hold glyphs 1..95 as a count byte n (even)
// and n corner bytes. A missing file, or one that does not hold together
// (a record length outside 1..32767, a short record, an odd or oversized
// count), gives nullopt.
std::optional<GraphFont> LoadGraphFont(FileServices& files, std::string_view path);
// The whole file, every record padded to the length the largest glyph needs;
// nullopt when a glyph has an odd number of corners or more than 254.
std::optional<std::string> EncodeGraphFont(const GraphFont& font);

// A font from its readable glyph source (the format is described at the top
// of each assets/fonts/*.glyphs file). On a fault, the line it was found on
// (0 for the file as a whole) and what is wrong.
struct GlyphSourceResult {
    std::optional<GraphFont> font;
    int line = 0;
    std::string error;
};
GlyphSourceResult ParseGlyphSource(std::string_view text);

// The rectangles that cover exactly the set cells of a glyph picture (rows
// from the top, '#' set), as few as a row-wise or a column-wise sweep gives.
StrokeGlyph GlyphFromPicture(const std::vector<std::string>& rows);

}  // namespace vtx
