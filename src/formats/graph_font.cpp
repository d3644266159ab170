/*
 * Loads, builds, encodes and draws a stroke font whose glyphs are lists of filled rectangles on a
 * 16 by 16 grid, two packed corner bytes per rectangle. A font comes either from a record file,
 * through LoadGraphFont, or from a text source of '#' and '.' pictures, through ParseGlyphSource,
 * which has GlyphFromPicture cut each picture into rectangles. EncodeGraphFont writes the record
 * layout that LoadGraphFont reads, so a change to one needs the same change in the other. DrawText
 * and TextWidth look characters up through glyphFor and take their advance from the same corner
 * data that DrawGlyph paints.
 */
#include "formats/graph_font.h"

#include <algorithm>
#include <cmath>

#include "support/strings.h"

namespace vtx {

namespace {

// Coordinates run from 0 to 15 so that each fits in four bits of a corner byte; a larger grid
// would not fit the packing.
constexpr int kGridSize = 16;
constexpr int kNibble = 0x0F;
// Record 1 holds the text line with the record length, so glyph 1 is in record 2.
constexpr int kFirstGlyphRecord = 2;
// A glyph's count byte holds at most 255, so 127 rectangles.
constexpr int kMostCorners = 254;
// The longest random-access record DOS BASIC opens.
constexpr long kLongestRecord = 32767;
// Room for the record length's own text line in record 1.
constexpr std::size_t kShortestRecord = 4;
// Fills record 1 after its text line, so that the glyph records start on a record boundary.
constexpr char kRecordPad = ' ';

constexpr char kSetCell = '#';
constexpr char kClearCell = '.';
constexpr std::string_view kRowsKeyword = "rows";
constexpr std::string_view kGlyphKeyword = "glyph";

int cornerX(std::uint8_t corner) {
    return corner & kNibble;
}

int cornerY(std::uint8_t corner) {
    // The shift binds tighter than the mask, so the high four bits come down first: 0xA3 gives y
    // 10, and cornerX gives x 3.
    return corner >> 4 & kNibble;
}

// Packs y in the high four bits and x in the low four: x 3 and y 10 make 0xA3. Both must be 0 to
// 15, or their bits would run into each other.
std::uint8_t cornerByte(int x, int y) {
    return static_cast<std::uint8_t>(x | y << 4);
}

// Halves go to the even neighbour, as the program rounds everywhere; that is
// the floating-point environment's default mode, which nothing changes.
int roundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// Zero, negative and tiny scales count as unset and draw at full grid size, 1.0.
double effectiveScale(double scale) {
    return scale < 0.001 ? 1.0 : scale;
}

// The extra pixels added to a rectangle's second corner so that a scaled cell reaches the next
// one. Scale 1 gives 0 and scale 2 gives 1. Bold adds one more, plus one for each whole 3 of
// scale: scale 3 gives 2 plain and 4 bold.
int strokeThickness(double scale, bool bold) {
    const int thickness = static_cast<int>(std::floor(scale - 0.1));
    return bold ? thickness + static_cast<int>(std::floor(scale)) / 3 + 1 : thickness;
}

// --- Font file ---------------------------------------------------------------

std::optional<StrokeGlyph> glyphFromRecord(const std::string& record) {
    const auto count = static_cast<std::uint8_t>(record[0]);
    // Corners come in pairs, so an odd count is corrupt, and the count byte plus its corners must
    // fit in the record. Bytes after the corners are padding and are ignored.
    if (count % 2 != 0 || count + 1u > record.size()) {
        return std::nullopt;
    }
    StrokeGlyph glyph;
    glyph.corners.assign(record.begin() + 1, record.begin() + 1 + count);
    return glyph;
}

// The first line gives the record length, which the position of every glyph record depends on. One
// unreadable or malformed record rejects the whole font, so a caller never gets a partly filled
// one.
std::optional<GraphFont> readGlyphRecords(FileServices& files, int handle) {
    std::string line;
    if (!files.ReadLine(handle, line)) {
        return std::nullopt;
    }
    const long length = DigitsToLong(line);
    // A length of at least 1 also guarantees the count byte that glyphFromRecord reads without
    // checking.
    if (length < 1 || length > kLongestRecord) {
        return std::nullopt;
    }
    GraphFont font;
    for (int number = 1; number <= GraphFont::kGlyphs; ++number) {
        std::string record(static_cast<std::size_t>(length), '\0');
        if (!files.ReadRecord(handle, number - 1 + kFirstGlyphRecord, record)) {
            return std::nullopt;
        }
        auto glyph = glyphFromRecord(record);
        if (!glyph) {
            return std::nullopt;
        }
        font.glyph(number) = std::move(*glyph);
    }
    return font;
}

// One length serves all glyphs: the longest corner list plus its count byte. If the longest has 20
// corners, each record is 21 bytes.
std::size_t recordLength(const GraphFont& font) {
    std::size_t longest = 0;
    for (int number = 1; number <= GraphFont::kGlyphs; ++number) {
        longest = std::max(longest, font.glyph(number).corners.size());
    }
    return std::max(longest + 1, kShortestRecord);
}

// --- Glyph pictures ----------------------------------------------------------

using Cells = std::array<std::array<bool, kGridSize>, kGridSize>;  // [y][x]

Cells cellsOf(const std::vector<std::string>& rows) {
    Cells cells{};
    // Rows may be short or uneven: cells they don't reach stay clear, and anything beyond the grid
    // is ignored.
    for (std::size_t y = 0; y < rows.size() && y < kGridSize; ++y) {
        for (std::size_t x = 0; x < rows[y].size() && x < kGridSize; ++x) {
            cells[y][x] = rows[y][x] == kSetCell;
        }
    }
    return cells;
}

Cells transposed(const Cells& cells) {
    Cells result{};
    for (int y = 0; y < kGridSize; ++y) {
        for (int x = 0; x < kGridSize; ++x) {
            result[x][y] = cells[y][x];
        }
    }
    return result;
}

// Both corners are inclusive, so a single cell has x1 equal to x2 and y1 equal to y2.
struct Rect {
    int x1, y1, x2, y2;
};

// Takes each uncovered set cell in reading order, runs right as far as the
// row stays set, then down as far as whole rows of that span stay set.
std::vector<Rect> rowSweep(Cells cells) {
    std::vector<Rect> rects;
    for (int y = 0; y < kGridSize; ++y) {
        for (int x = 0; x < kGridSize; ++x) {
            if (!cells[y][x]) {
                continue;
            }
            int right = x;
            while (right + 1 < kGridSize && cells[y][right + 1]) {
                ++right;
            }
            const auto spanSet = [&](int row) {
                return std::all_of(cells[row].begin() + x, cells[row].begin() + right + 1,
                                   [](bool set) { return set; });
            };
            int bottom = y;
            while (bottom + 1 < kGridSize && spanSet(bottom + 1)) {
                ++bottom;
            }
            // Clearing the covered cells keeps later rectangles from starting on them or growing
            // over them, so no two overlap. This is why the cells are taken by value.
            for (int row = y; row <= bottom; ++row) {
                std::fill(cells[row].begin() + x, cells[row].begin() + right + 1, false);
            }
            rects.push_back({x, y, right, bottom});
        }
    }
    return rects;
}

// Runs the same sweep down first and then right, by transposing the picture and swapping x and y
// back in each result.
std::vector<Rect> columnSweep(const Cells& cells) {
    std::vector<Rect> rects = rowSweep(transposed(cells));
    for (Rect& r : rects) {
        r = {r.y1, r.x1, r.y2, r.x2};
    }
    return rects;
}

StrokeGlyph glyphOf(const std::vector<Rect>& rects) {
    StrokeGlyph glyph;
    for (const Rect& r : rects) {
        glyph.corners.push_back(cornerByte(r.x1, r.y1));
        glyph.corners.push_back(cornerByte(r.x2, r.y2));
    }
    return glyph;
}

// --- Glyph source ------------------------------------------------------------

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        while (!line.empty() &&
               (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return lines;
}

// Returns what follows the keyword and its spaces, or an empty view when the line doesn't match:
// "rows 12" gives "12", while "rowset" and a bare "rows" give nothing.
std::string_view afterKeyword(std::string_view line, std::string_view keyword) {
    if (!line.starts_with(keyword) || line.size() == keyword.size() ||
        line[keyword.size()] != ' ') {
        return {};
    }
    line.remove_prefix(keyword.size());
    while (!line.empty() && line.front() == ' ') {
        line.remove_prefix(1);
    }
    return line;
}

bool isPictureRow(std::string_view row) {
    return !row.empty() && row.size() <= kGridSize &&
           row.find_first_not_of(std::string{kSetCell, kClearCell}) == std::string_view::npos;
}

// Reads the source in one pass, with next_ shared by the main loop and readGlyph, which consumes
// the picture rows itself. The first error stops the parse. The result is moved out at the end, so
// a parser serves for one parse.
class GlyphSourceParser {
  public:
    explicit GlyphSourceParser(std::string_view text) : lines_(linesOf(text)) {}

    GlyphSourceResult parse() {
        while (next_ < lines_.size() && result_.error.empty()) {
            const std::string_view line = lines_[next_++];
            // A leading '#' marks a comment here, yet picture rows may start with it too, because
            // readGlyph has already taken those. Inside a picture, blank lines and comments are
            // errors.
            if (line.empty() || line.front() == '#') {
                continue;
            }
            if (!afterKeyword(line, kRowsKeyword).empty()) {
                readRows(afterKeyword(line, kRowsKeyword));
            } else if (!afterKeyword(line, kGlyphKeyword).empty()) {
                readGlyph(afterKeyword(line, kGlyphKeyword));
            } else {
                fail("expected \"rows N\" or \"glyph 'c'\"");
            }
        }
        if (result_.error.empty()) {
            checkComplete();
        }
        if (result_.error.empty()) {
            result_.font = font_;
        }
        return std::move(result_);
    }

  private:
    void fail(std::string error) {
        // next_ has already moved past the line just read, so as a zero-based index it equals that
        // line's number counted from 1.
        result_.line = static_cast<int>(next_);
        result_.error = std::move(error);
    }

    void readRows(std::string_view value) {
        const long rows = DigitsToLong(value);
        // The digit check turns away values with trailing text, such as "12x".
        if (rows < 1 || rows > kGridSize || value.find_first_not_of("0123456789") != value.npos) {
            fail("rows must be 1 to 16");
        } else if (rows_ != 0) {
            fail("rows given twice");
        } else {
            rows_ = static_cast<int>(rows);
        }
    }

    void readGlyph(std::string_view quoted) {
        if (rows_ == 0) {
            return fail("\"rows N\" must come before the first glyph");
        }
        if (quoted.size() != 3 || quoted.front() != '\'' || quoted.back() != '\'') {
            return fail("a glyph is named by one character in single quotes");
        }
        // Unsigned, so that bytes above 127 compare as large codes and not as negative ones.
        const auto code = static_cast<unsigned char>(quoted[1]);
        if (code < GraphFont::kFirstCode || code > GraphFont::kLastCode) {
            return fail("only the characters 32 to 126 have glyphs");
        }
        // Glyph numbers start at 1, so the character kFirstCode is glyph 1 and its flag is
        // defined_[0].
        const int number = code - GraphFont::kFirstCode + 1;
        if (defined_[static_cast<std::size_t>(number - 1)]) {
            return fail(std::string("glyph '") + quoted[1] + "' given twice");
        }
        std::vector<std::string> picture;
        while (static_cast<int>(picture.size()) < rows_) {
            if (next_ >= lines_.size()) {
                return fail("the picture needs " + std::to_string(rows_) + " rows");
            }
            const std::string_view row = lines_[next_++];
            if (!isPictureRow(row)) {
                return fail("a picture row is 1 to 16 of '#' and '.'");
            }
            picture.emplace_back(row);
        }
        StrokeGlyph glyph = GlyphFromPicture(picture);
        // A full 16 by 16 checkerboard, for example, has 128 separate cells and so 256 corners,
        // too many for the count byte.
        if (glyph.corners.size() > kMostCorners) {
            return fail("the picture needs more than 127 rectangles");
        }
        font_.glyph(number) = std::move(glyph);
        defined_[static_cast<std::size_t>(number - 1)] = true;
    }

    void checkComplete() {
        const auto missing = std::find(defined_.begin(), defined_.end(), false);
        if (missing != defined_.end()) {
            next_ = 0;
            const char ch = static_cast<char>(GraphFont::kFirstCode + (missing - defined_.begin()));
            fail(std::string("no glyph for '") + ch + "'");
        }
    }

    std::vector<std::string_view> lines_;
    std::size_t next_ = 0;
    // 0 until the "rows" line is read, which lets it also detect a second one or a glyph that
    // comes too early.
    int rows_ = 0;
    GraphFont font_;
    std::array<bool, GraphFont::kGlyphs> defined_{};
    GlyphSourceResult result_;
};

}  // namespace

// The rightmost column any corner touches, not a count of columns: a glyph in columns 0 to 4 has
// width 4. A glyph without corners has width 0.
int StrokeGlyph::width() const {
    int widest = 0;
    for (const std::uint8_t corner : corners) {
        widest = std::max(widest, cornerX(corner));
    }
    return widest;
}

const StrokeGlyph& GraphFont::glyph(int number) const {
    return glyphs_.at(static_cast<std::size_t>(number - 1));
}

StrokeGlyph& GraphFont::glyph(int number) {
    return glyphs_.at(static_cast<std::size_t>(number - 1));
}

// Characters without a glyph of their own fall back to kBlankGlyph, so any byte can be measured
// and drawn.
const StrokeGlyph& GraphFont::glyphFor(char ch) const {
    const auto code = static_cast<unsigned char>(ch);
    const bool drawn = code >= kFirstCode && code <= kLastCode;
    return glyph(drawn ? code - kFirstCode + 1 : kBlankGlyph);
}

// One reference glyph stands for the whole font. As with width, this is the last row's index, not
// a row count.
int GraphFont::height() const {
    int lowest = 0;
    for (const std::uint8_t corner : glyph(kHeightGlyph).corners) {
        lowest = std::max(lowest, cornerY(corner));
    }
    return lowest;
}

// Measured in grid units before scaling, with spacing after the last character too. DrawText
// rounds each advance, so scaling this sum can differ from its result: two advances of 5 at scale
// 1.5 move 8 each, 16 in all, not 15.
int TextWidth(const GraphFont& font, std::string_view text, int spacing) {
    int width = 0;
    for (const char ch : text) {
        width += font.glyphFor(ch).width() + spacing;
    }
    return width;
}

void DrawGlyph(Graphics& graphics, const StrokeGlyph& glyph, int x, int y,
               const StrokeStyle& style) {
    const double scale = effectiveScale(style.scale);
    const int thickness = strokeThickness(scale, style.bold);
    // The remainder keeps the sign of a negative colour, so 128 is added before the second one: -1
    // becomes 127, and 130 becomes 2.
    const auto colour = static_cast<std::uint8_t>((style.colour % 128 + 128) % 128);
    // Only the offset is rounded, not origin plus offset, so a glyph keeps its shape wherever it
    // is drawn.
    const auto at = [scale](int origin, int grid) { return origin + roundHalfEven(grid * scale); };
    for (std::size_t i = 0; i + 1 < glyph.corners.size(); i += 2) {
        const std::uint8_t first = glyph.corners[i];
        const std::uint8_t second = glyph.corners[i + 1];
        graphics.box(at(x, cornerX(first)), at(y, cornerY(first)),
                     at(x, cornerX(second)) + thickness, at(y, cornerY(second)) + thickness, colour,
                     true);
    }
}

// Returns the x where the next character would start, so a caller can continue the line from
// there.
int DrawText(Graphics& graphics, const GraphFont& font, int x, int y, std::string_view text,
             const StrokeStyle& style) {
    const double scale = effectiveScale(style.scale);
    for (const char ch : text) {
        const StrokeGlyph& glyph = font.glyphFor(ch);
        DrawGlyph(graphics, glyph, x, y, style);
        x += roundHalfEven((glyph.width() + style.spacing) * scale);
    }
    return x;
}

std::optional<GraphFont> LoadGraphFont(FileServices& files, std::string_view path) {
    const int handle = files.OpenFile(path);
    if (handle < 0) {
        return std::nullopt;
    }
    auto font = readGlyphRecords(files, handle);
    // Closed before the result is examined, so a malformed font doesn't leave the handle open.
    files.CloseFile(handle);
    return font;
}

std::optional<std::string> EncodeGraphFont(const GraphFont& font) {
    for (int number = 1; number <= GraphFont::kGlyphs; ++number) {
        const std::size_t corners = font.glyph(number).corners.size();
        // A font filled through glyph() may hold any corner list, so the pairs and the count
        // byte's limit are checked before anything is written.
        if (corners % 2 != 0 || corners > kMostCorners) {
            return std::nullopt;
        }
    }
    const std::size_t length = recordLength(font);
    std::string file = std::to_string(length) + "\r\n";
    // The length line fits within the record, so this only pads: for length 21 it is 4 characters,
    // followed by 17 spaces.
    file.resize(length, kRecordPad);
    for (int number = 1; number <= GraphFont::kGlyphs; ++number) {
        const std::vector<std::uint8_t>& corners = font.glyph(number).corners;
        std::string record(length, '\0');
        record[0] = static_cast<char>(corners.size());
        std::copy(corners.begin(), corners.end(), record.begin() + 1);
        file += record;
    }
    return file;
}

GlyphSourceResult ParseGlyphSource(std::string_view text) {
    return GlyphSourceParser(text).parse();
}

// Tries both sweeps and keeps the one with fewer rectangles, or the row sweep on a tie. For the
// rows "###", ".#.", "###" the row sweep needs 4, since the stem takes the middle of the bottom
// bar, while the column sweep needs 3.
StrokeGlyph GlyphFromPicture(const std::vector<std::string>& rows) {
    const Cells cells = cellsOf(rows);
    const std::vector<Rect> byRows = rowSweep(cells);
    const std::vector<Rect> byColumns = columnSweep(cells);
    return glyphOf(byColumns.size() < byRows.size() ? byColumns : byRows);
}

}  // namespace vtx
