/*
 * Checks which font files LoadGraphFonts puts into parts_.fonts and what it does to the numbered
 * settings. The monitor type decides the fonts and must be set before loading. Loading also resets
 * the font choice to 1, so a test picks another font afterwards, and CurrentFont then resolves
 * that choice.
 */
#include "graphs/graph_fonts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "graphs/graph_parts_fixture.h"

namespace vtx {
namespace {

using testing::GraphPartsTest;

class GraphFontsTest : public GraphPartsTest {
  protected:
    // A failed load is recorded and an empty font returned, so the test goes on without
    // dereferencing an empty optional.
    GraphFont fileFont(const char* name) {
        auto font = LoadGraphFont(parts_.files, std::string("C:\\") + name);
        EXPECT_TRUE(font) << name;
        return font ? *font : GraphFont{};
    }
};

TEST_F(GraphFontsTest, TheLargerScreensGetBothFontsTheOthersTheSmallOne) {
    const GraphFont large = fileFont("Helv12.GFN");
    const GraphFont small = fileFont("Helv8.GFN");
    // If both files held the same font, the comparisons below could not tell which one was loaded.
    ASSERT_NE(large, small);
    const struct {
        int code;
        bool both;
    } cases[] = {{1, false}, {2, true}, {4, false}, {5, true}, {6, false}, {7, true}, {8, true}};
    for (const auto& c : cases) {
        // The same parts_ serves all codes in turn, so code 4 also shows that the second font left
        // by code 2 is removed.
        parts_.global.MonitorType = c.code;
        ASSERT_TRUE(LoadGraphFonts(parts_)) << "code " << c.code;
        const GraphFont& first = *parts_.fonts.first;
        EXPECT_EQ(first, c.both ? large : small) << "code " << c.code;
        EXPECT_EQ(parts_.fonts.second.has_value(), c.both) << "code " << c.code;
        const GraphSettings& settings = parts_.graph;
        EXPECT_EQ(settings.entry(graph_entry::kCurrentFont), 1);
        EXPECT_EQ(settings.entry(graph_entry::kWWidth), first.wWidth());
        EXPECT_EQ(settings.entry(graph_entry::kLineHeight), 2 + first.height());
        EXPECT_EQ(settings.entry(graph_entry::kScreenMode), c.code);
    }
    EXPECT_TRUE(shown_.empty());
}

TEST_F(GraphFontsTest, LoadingStartsFromTheDefaultsAndKeepsEntry32) {
    // All three start away from their defaults: 24 must return to 90 and 60 to 0, while 32 keeps
    // its 7.
    parts_.graph.set(24, 45);
    parts_.graph.set(32, 7);
    parts_.graph.set(60, 3);
    ASSERT_TRUE(LoadGraphFonts(parts_));
    const struct {
        int number, value;
    } cases[] = {{1, -1}, {2, 3},  {7, 5},  {24, 90}, {26, 25}, {29, 30000},
                 {32, 7}, {37, 0}, {47, 2}, {55, 14}, {57, 7},  {60, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(parts_.graph.entry(c.number), c.value) << "entry " << c.number;
    }
}

TEST_F(GraphFontsTest, AMissingFontFileIsReportedAndNothingIsLoaded) {
    parts_.global.MonitorType = 5;
    ASSERT_TRUE(LoadGraphFonts(parts_));
    // The large font is still there, but one missing file is enough for the load to fail, and the
    // fonts from the successful load before are dropped as well.
    std::filesystem::remove(home_ / "Helv8.GFN");
    EXPECT_FALSE(LoadGraphFonts(parts_));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, "Font files do not exist. ");
    EXPECT_EQ(shown_[0].kind, message_kind::kNotice);
    EXPECT_FALSE(parts_.fonts.first);
    // With nothing loaded the result is null, so callers have to check it.
    EXPECT_EQ(CurrentFont(parts_.fonts, parts_.graph), nullptr);
}

TEST_F(GraphFontsTest, EntryThirtyFourChoosesTheCurrentFont) {
    parts_.global.MonitorType = 5;
    ASSERT_TRUE(LoadGraphFonts(parts_));
    // Comparing addresses shows that the pointer leads into parts_.fonts and is not a copy, so it
    // should not be kept across another load.
    EXPECT_EQ(CurrentFont(parts_.fonts, parts_.graph), &*parts_.fonts.first);
    parts_.graph.set(graph_entry::kCurrentFont, 2);
    EXPECT_EQ(CurrentFont(parts_.fonts, parts_.graph), &*parts_.fonts.second);
    parts_.global.MonitorType = 4;
    ASSERT_TRUE(LoadGraphFonts(parts_));
    parts_.graph.set(graph_entry::kCurrentFont, 2);
    // Monitor type 4 loads a single font, so choice 2 falls back to the first instead of giving
    // null.
    EXPECT_EQ(CurrentFont(parts_.fonts, parts_.graph), &*parts_.fonts.first);
}

}  // namespace
}  // namespace vtx
