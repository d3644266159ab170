/*
 * Checks stroke fonts from single glyphs up to whole font files. Glyphs built from packed corner
 * bytes or text pictures are drawn on a blank 640x350 screen, and the set of lit pixels is
 * compared with the set the expected boxes cover. Further tests parse a complete text source and
 * check which line a fault is reported on. The file tests encode a font, write it to a temporary
 * directory and load it back through the disk and file services. They also damage the encoded
 * bytes in one place at a time and expect the load to refuse them.
 */
#include "formats/graph_font.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vtx {
namespace {

namespace fs = std::filesystem;

// Packs a cell position into one byte, x in the low four bits and y in the high four, so both must
// lie in 0 to 15. The shift binds tighter than the or: corner(1, 2) is 0x21.
std::uint8_t corner(int x, int y) {
    return static_cast<std::uint8_t>(x | y << 4);
}

struct Box {
    int x1, y1, x2, y2;
};

using Pixels = std::set<std::pair<int, int>>;

// Corners are inclusive, so a box with equal corners is one pixel. The set merges overlapping
// boxes, which makes the comparison independent of how an area was divided.
Pixels pixelsOf(const std::vector<Box>& boxes) {
    Pixels pixels;
    for (const Box& b : boxes) {
        for (int y = b.y1; y <= b.y2; ++y) {
            for (int x = b.x1; x <= b.x2; ++x) {
                pixels.insert({x, y});
            }
        }
    }
    return pixels;
}

// Gathers lit pixels whatever their colour. Scanning the whole screen also catches stray pixels
// outside the expected boxes.
Pixels setPixels(const Graphics& graphics) {
    Pixels pixels;
    for (int y = 0; y < graphics.height(); ++y) {
        for (int x = 0; x < graphics.width(); ++x) {
            if (graphics.pixel(x, y) != 0) {
                pixels.insert({x, y});
            }
        }
    }
    return pixels;
}

Graphics blankScreen() {
    Graphics graphics;
    graphics.setMode(GraphicsMode::Ega640x350);
    return graphics;
}

// Two rectangles: (1,2)-(3,5) and (6,0)-(6,9).
const StrokeGlyph kTwoBoxes{{corner(1, 2), corner(3, 5), corner(6, 0), corner(6, 9)}};

struct DrawCase {
    double scale;
    bool bold;
    std::vector<Box> expected;  // drawn at (10, 20)
};

// Each box runs from the scaled first corner to the scaled second corner plus a thickness t. At
// scale 2 the corner (3,5) ends at 10 + 6 + 1 = 17 and 20 + 10 + 1 = 31.
TEST(GraphFont, GlyphOfFourCornersDrawsExactlyTwoBoxes) {
    const DrawCase cases[] = {
        {1, false, {{11, 22, 13, 25}, {16, 20, 16, 29}}},
        // t = INT(2 - 0.1) = 1
        {2, false, {{12, 24, 17, 31}, {22, 20, 23, 39}}},
        // Halves round to even: 2.5 -> 2, 7.5 -> 8, 12.5 -> 12, 22.5 -> 22.
        {2.5, false, {{12, 25, 20, 34}, {25, 20, 27, 44}}},
        // Bold adds INT(3) \ 3 + 1 to t = 2.
        {3, true, {{13, 26, 23, 39}, {28, 20, 32, 51}}},
        // A scale below 0.001 draws as 1; bold adds 1.
        {0, true, {{11, 22, 14, 26}, {16, 20, 17, 30}}},
    };
    for (const DrawCase& c : cases) {
        Graphics graphics = blankScreen();
        DrawGlyph(graphics, kTwoBoxes, 10, 20, {14, c.scale, c.bold});
        EXPECT_EQ(setPixels(graphics), pixelsOf(c.expected))
            << "scale " << c.scale << (c.bold ? " bold" : "");
    }
}

// Glyph numbers count from 1 at kFirstCode, hence the + 1. The cast keeps codes above 127 from
// turning negative where char is signed.
GraphFont fontWith(char ch, StrokeGlyph glyph) {
    GraphFont font;
    font.glyph(static_cast<unsigned char>(ch) - GraphFont::kFirstCode + 1) = std::move(glyph);
    return font;
}

// A glyph's width is its rightmost column, 6 for 'A' and 2 for 'B', and the spacing is added after
// the last character too: "AB" at 4 gives 6 + 4 + 2 + 4 = 16.
TEST(GraphFont, TextWidthSumsGlyphWidthAndSpacing) {
    GraphFont font = fontWith('A', kTwoBoxes);
    font.glyph('B' - 31) = StrokeGlyph{{corner(0, 0), corner(2, 11)}};
    const struct {
        std::string text;
        int spacing;
        int width;
    } cases[] = {
        {"", 4, 0},
        {"A", 4, 10},
        {"AB", 4, 16},
        {"AB", 0, 8},
        {" ", 4, 4},
        // No glyph of its own: counts as the blank.
        {"\xB0", 4, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextWidth(font, c.text, c.spacing), c.width) << '"' << c.text << '"';
    }
}

TEST(GraphFont, TextAdvancesByRoundedScaledWidth) {
    GraphFont font = fontWith('A', StrokeGlyph{{corner(0, 0), corner(0, 0)}});
    Graphics graphics = blankScreen();
    // Each 'A' is 0 wide and spaced 4: 4 x 1.5 = 6 pixels a character, and
    // its one cell is 2 pixels square (t = 1).
    EXPECT_EQ(DrawText(graphics, font, 100, 50, "AAA", {15, 1.5}), 118);
    // The first cell covers 100 to 101 and the next starts at 106. The value returned above is
    // where a fourth character would start, 100 + 3 x 6 = 118.
    EXPECT_EQ(setPixels(graphics),
              pixelsOf({{100, 50, 101, 51}, {106, 50, 107, 51}, {112, 50, 113, 51}}));
}

// The rectangle count matters beyond the picture's look, because two corner bytes are stored for
// each. In the fourth picture no two cells share an edge, so its five cells need five rectangles.
TEST(GraphFont, PictureBecomesRectanglesThatCoverExactlyItsCells) {
    const struct {
        std::vector<std::string> rows;
        int rectangles;
    } cases[] = {
        {{"#", "#", "#"}, 1},       {{"###", "#..", "#.."}, 2},
        {{"#.#", "#.#", "###"}, 3}, {{"..#..", ".#.#.", "#...#"}, 5},
        {{"...", "..."}, 0},
    };
    for (const auto& c : cases) {
        const StrokeGlyph glyph = GlyphFromPicture(c.rows);
        Pixels expected;
        for (std::size_t y = 0; y < c.rows.size(); ++y) {
            for (std::size_t x = 0; x < c.rows[y].size(); ++x) {
                if (c.rows[y][x] == '#') {
                    expected.insert({static_cast<int>(x), static_cast<int>(y)});
                }
            }
        }
        Graphics graphics = blankScreen();
        // With the scale left at its default, one cell must become one pixel for the sets to
        // match.
        DrawGlyph(graphics, glyph, 0, 0, {15});
        EXPECT_EQ(setPixels(graphics), expected) << c.rows[0];
        EXPECT_EQ(glyph.rectangles(), c.rectangles) << c.rows[0];
    }
}

// A complete source: every glyph a one-cell dot except those given.
std::string sourceWith(const std::string& rows, const std::string& extra) {
    std::string text = "# test font\nrows " + rows + "\n";
    for (int code = GraphFont::kFirstCode; code <= GraphFont::kLastCode; ++code) {
        text += std::string("glyph '") + static_cast<char>(code) + "'\n#\n.\n";
    }
    return text + extra;
}

TEST(GraphFont, GlyphSourceGivesEveryGlyph) {
    std::string text = sourceWith("2", "");
    const std::string g = "glyph 'g'\n#\n.\n";
    // The replacement keeps the two picture rows. Its cells reach column 2 and row 1, while the
    // other glyphs stay in row 0, so the height of 1 must come from 'g'.
    text.replace(text.find(g), g.size(), "glyph 'g'\n..#\n.##\n");
    const GlyphSourceResult result = ParseGlyphSource(text);
    ASSERT_TRUE(result.font) << result.line << ": " << result.error;
    EXPECT_EQ(result.font->height(), 1);
    EXPECT_EQ(result.font->glyphFor('g').width(), 2);
    EXPECT_EQ(result.font->glyphFor('A').rectangles(), 1);
}

TEST(GraphFont, GlyphSourceFaultsNameTheirLine) {
    const std::string complete = sourceWith("2", "");
    const struct {
        std::string text;
        int line;
    } cases[] = {
        {"glyph 'A'\n#\n.\n", 1},
        {"rows 17\n", 1},
        {"rows 2\nrows 2\n", 2},
        {"rows 2\nglyph A\n#\n.\n", 2},
        {"rows 2\nglyph 'A'\n#\n", 3},
        {"rows 2\nglyph 'A'\n#\n.x\n", 4},
        {"rows 2\nglyph 'A'\n#\n.................\n", 4},
        {"rows 2\nglyph '\t'\n#\n.\n", 2},
        {"rows 2\nfont X\n", 2},
        {sourceWith("2", "glyph 'A'\n#\n.\n"), 3 + 3 * GraphFont::kGlyphs},
        // A missing glyph is a fault of the file as a whole.
        {complete.substr(0, complete.find("glyph '~'")), 0},
        {"rows 16\nglyph 'A'\n#.#.#.#.#.#.#.#.\n.#.#.#.#.#.#.#.#\n#.#.#.#.#.#.#.#.\n"
         ".#.#.#.#.#.#.#.#\n#.#.#.#.#.#.#.#.\n.#.#.#.#.#.#.#.#\n#.#.#.#.#.#.#.#.\n"
         ".#.#.#.#.#.#.#.#\n#.#.#.#.#.#.#.#.\n.#.#.#.#.#.#.#.#\n#.#.#.#.#.#.#.#.\n"
         ".#.#.#.#.#.#.#.#\n#.#.#.#.#.#.#.#.\n.#.#.#.#.#.#.#.#\n#.#.#.#.#.#.#.#.\n"
         ".#.#.#.#.#.#.#.#\n",
         18},
    };
    for (const auto& c : cases) {
        const GlyphSourceResult result = ParseGlyphSource(c.text);
        EXPECT_FALSE(result.font) << c.text;
        EXPECT_EQ(result.line, c.line) << c.text << "\n" << result.error;
        EXPECT_FALSE(result.error.empty()) << c.text;
    }
}

class GraphFontFileTest : public ::testing::Test {
  protected:
    // Members are built in the order they are declared, not as listed here: the directory must
    // exist before disk_, and errors_ and facts_ must precede files_.
    GraphFontFileTest()
        : install_(makeInstallDir()), disk_(install_), files_(disk_, errors_, facts_) {}
    ~GraphFontFileTest() override {
        // Files are closed before their directory goes, since some systems refuse to delete an
        // open file. The error code overload keeps a failed removal from throwing out of the
        // destructor.
        disk_.closeAll();
        std::error_code ignored;
        fs::remove_all(install_, ignored);
    }

    static fs::path makeInstallDir() { return vtx::MakeTempDirectory("vtx-fonts"); }

    // Binary mode keeps the \r\n of the record length as written. The temporary stream closes at
    // the end of the statement, so the bytes are on disk before a load.
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(install_ / name, std::ios::binary) << bytes;
    }

    // The height glyph reaches row 14, which gives height() 14. The 40 corners of the width glyph
    // run over columns 0 to 15, which gives wWidth() 15 and makes it the longest glyph.
    static GraphFont sampleFont() {
        GraphFont font = fontWith('A', kTwoBoxes);
        font.glyph(GraphFont::kHeightGlyph) = StrokeGlyph{{corner(0, 4), corner(5, 14)}};
        std::vector<std::uint8_t> many;
        for (int i = 0; i < 40; ++i) {
            many.push_back(corner(i % 16, i / 16));
        }
        font.glyph(GraphFont::kWidthGlyph) = StrokeGlyph{many};
        return font;
    }

    fs::path install_;
    Disk disk_;
    FileErrors errors_;
    HostFacts facts_{0, 0, 500, "C:\\VANTRIX.EXE", 7};
    FileServices files_;
};

TEST_F(GraphFontFileTest, WrittenFontLoadsAsItWas) {
    const GraphFont font = sampleFont();
    const auto file = EncodeGraphFont(font);
    ASSERT_TRUE(file);
    // 40 corners of 'W' and the count byte.
    EXPECT_EQ(file->substr(0, 4), "41\r\n");
    // Record 0 holds the length and the glyphs follow by number. Codes 32 to 126 make 95 glyphs,
    // so 96 records of 41 bytes.
    EXPECT_EQ(file->size(), 96u * 41);
    put("Helv12.GFN", *file);
    const auto loaded = LoadGraphFont(files_, "C:\\HELV12.GFN");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, font);
    EXPECT_EQ(loaded->height(), 14);
    EXPECT_EQ(loaded->wWidth(), 15);
    EXPECT_EQ(disk_.openCount(), 0);
}

TEST_F(GraphFontFileTest, FileThatDoesNotHoldTogetherIsRefused) {
    const std::string good = *EncodeGraphFont(sampleFont());
    // 'A' is glyph 34, so its record starts at byte 41 x 34 = 1394 with the count byte. A count of
    // 3 leaves half a box, and 0x2A is 42 where the record has room for 40 corners.
    const std::size_t glyphA = 41 * ('A' - 31);  // record of glyph 'A'
    const struct {
        const char* fault;
        std::string file;
    } cases[] = {
        {"odd count", good.substr(0, glyphA) + '\x03' + good.substr(glyphA + 1)},
        {"count past the record", good.substr(0, glyphA) + '\x2A' + good.substr(glyphA + 1)},
        {"last record short", good.substr(0, good.size() - 1)},
        {"no record length", "\r\n" + good.substr(4)},
        {"record length 0", "0\r\n" + good.substr(3)},
        {"record length too long", "40000\r\n" + good},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        put("Bad.GFN", c.file);
        EXPECT_FALSE(LoadGraphFont(files_, "C:\\BAD.GFN")) << c.fault;
        EXPECT_EQ(disk_.openCount(), 0) << c.fault;
    }
    EXPECT_FALSE(LoadGraphFont(files_, "C:\\MISSING.GFN"));
}

// A count byte ends at 255, so 256 corners cannot be stored. A single corner is half a box.
TEST(GraphFont, GlyphTooLargeForItsCountByteIsNotEncoded) {
    EXPECT_FALSE(EncodeGraphFont(fontWith('A', StrokeGlyph{std::vector<std::uint8_t>(256)})));
    EXPECT_FALSE(EncodeGraphFont(fontWith('A', StrokeGlyph{{corner(1, 1)}})));
}

TEST(GraphFont, BuiltFontsLoad) {
    Disk disk(VANTRIX_HOME_DIR);
    FileErrors errors;
    const HostFacts facts;
    FileServices files(disk, errors, facts);
    const struct {
        const char* path;
        int height;
    } fonts[] = {{"C:\\Helv12.GFN", 14}, {"C:\\Helv8.GFN", 8}};
    for (const auto& f : fonts) {
        const auto font = LoadGraphFont(files, f.path);
        ASSERT_TRUE(font) << f.path;
        EXPECT_EQ(font->height(), f.height) << f.path;
        // Glyph 1 is the blank, which has no rectangles, so the check starts at 2. A glyph wider
        // than 'W' would break code that takes wWidth() as the widest.
        for (int number = 2; number <= GraphFont::kGlyphs; ++number) {
            EXPECT_GT(font->glyph(number).rectangles(), 0) << f.path << " glyph " << number;
            EXPECT_LE(font->glyph(number).width(), font->wWidth()) << f.path << " glyph " << number;
        }
    }
}

}  // namespace
}  // namespace vtx
