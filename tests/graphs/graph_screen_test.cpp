/*
 * Enters the graphics screen for the numeric screen codes and checks the mode chosen, the entries
 * written to the settings and the messages for codes that cannot be shown. A screen is entered in
 * a fixed order: the monitor type is set, the fonts are loaded, then EnterGraphics runs. The text
 * grid is tested apart from this, since it depends on the code alone.
 */
#include "graphs/graph_screen.h"

#include <gtest/gtest.h>

#include "graphs/graph_fonts.h"
#include "graphs/graph_parts_fixture.h"

namespace vtx {
namespace {

using testing::GraphPartsTest;

class GraphScreenTest : public GraphPartsTest {
  protected:
    int entry(int number) const { return parts_.graph.entry(number); }
};

TEST_F(GraphScreenTest, EachCodeEntersItsScreenWithItsEntries) {
    const struct {
        int code;
        GraphicsMode mode;
        int width, height;
        // Code 1 ends up as 5 and code 7 as 8, both with 2 colours; the other codes keep their
        // number.
        int codeAfter;
        int colours;  // entry 50 was 99 before
        // Thousandths of the pixel aspect on a 4:3 screen, cut and not rounded: 4/3 * 200/640 =
        // 0.41667 gives 416.
        int aspect;
    } cases[] = {
        {1, GraphicsMode::Ega640x350, 640, 350, 5, 2, 729},
        {4, GraphicsMode::Cga320x200, 320, 200, 4, 4, 833},
        {5, GraphicsMode::Ega640x350, 640, 350, 5, 16, 729},
        {6, GraphicsMode::Cga640x200, 640, 200, 6, 2, 416},
        {7, GraphicsMode::Vga640x480, 640, 480, 8, 2, 1000},
        {8, GraphicsMode::Vga640x480, 640, 480, 8, 99, 1000},
        {9, GraphicsMode::Cga320x200, 320, 200, 9, 255, 833},
    };
    for (const auto& c : cases) {
        parts_.global.MonitorType = c.code;
        ASSERT_TRUE(LoadGraphFonts(parts_)) << "code " << c.code;
        // A marker value: code 8 must leave it alone, which is why its row expects 99.
        parts_.graph.set(graph_entry::kColours, 99);
        ASSERT_TRUE(EnterGraphics(parts_)) << "code " << c.code;
        EXPECT_EQ(graphics().mode(), c.mode) << "code " << c.code;
        EXPECT_EQ(entry(graph_entry::kScreenMode), c.codeAfter) << "code " << c.code;
        EXPECT_EQ(entry(graph_entry::kScreenWidth), c.width) << "code " << c.code;
        EXPECT_EQ(entry(graph_entry::kScreenHeight), c.height) << "code " << c.code;
        EXPECT_EQ(entry(graph_entry::kColours), c.colours) << "code " << c.code;
        EXPECT_EQ(entry(graph_entry::kPixelAspect), c.aspect) << "code " << c.code;
        EXPECT_EQ(entry(graph_entry::kCharacterSpacing), 4) << "code " << c.code;
        EXPECT_EQ(entry(graph_entry::kLineSpacing), 2) << "code " << c.code;
        // Line spacing of 2 plus the height of the first font, so the fonts must be loaded before
        // this is read.
        EXPECT_EQ(entry(graph_entry::kLineHeight), 2 + parts_.fonts.first->height())
            << "code " << c.code;
        EXPECT_TRUE(parts_.global.GraphicsScreen);
    }
    EXPECT_TRUE(shown_.empty());
}

TEST_F(GraphScreenTest, ScreensThisMachineCannotShowAreReported) {
    const struct {
        int code;
        std::string message;
        std::string reply;
    } cases[] = {
        {2, "Load the Hercules graphics driver before running the program. ", "Y"},
        {3, "Graphics adapter required.", ""},
        {10, "Graphics adapter required.", ""},
    };
    for (const auto& c : cases) {
        shown_.clear();
        // Only code 2 answers with "Y", and a reply left from it would spoil the rows after it.
        parts_.global.ReplyFlag.clear();
        // The code goes straight into the settings here, and no fonts are loaded first.
        parts_.graph.set(graph_entry::kScreenMode, c.code);
        EXPECT_FALSE(EnterGraphics(parts_)) << "code " << c.code;
        ASSERT_EQ(shown_.size(), 1u) << "code " << c.code;
        EXPECT_EQ(shown_[0].text, c.message);
        EXPECT_EQ(shown_[0].kind, message_kind::kNotice);
        EXPECT_EQ(parts_.global.ReplyFlag, c.reply) << "code " << c.code;
        EXPECT_EQ(graphics().mode(), GraphicsMode::Text);
        EXPECT_FALSE(parts_.global.GraphicsScreen);
    }
}

TEST(GraphScreen, TextGridOfEachCode) {
    const struct {
        // The rows follow from the height of a character cell: 350 / 14 = 25, 480 / 16 = 30 and
        // 200 / 8 = 25.
        int code, rows, columns;
    } cases[] = {{5, 25, 80}, {4, 25, 40}, {9, 25, 40}, {7, 30, 80}, {8, 30, 80}, {6, 25, 80}};
    for (const auto& c : cases) {
        const TextGrid grid = TextGridOf(c.code);
        EXPECT_EQ(grid.rows, c.rows) << "code " << c.code;
        EXPECT_EQ(grid.columns, c.columns) << "code " << c.code;
    }
}

}  // namespace
}  // namespace vtx
