/*
 * Draws graphs on the virtual machine's screen and reads back single pixels or counts of a colour.
 * A drawing test fills a GraphPoints, lets ScaleGraph settle the y limits in parts_.graph and then
 * calls DrawGraph, which relies on those limits. Messages land in shown_. The other tests check
 * the choice of time labels, the scrolling and memory limit of the point tables, and the redraw
 * codes.
 */
#include "graphs/graph_draw.h"

#include <gtest/gtest.h>

#include "graph_parts_fixture.h"
#include "graphs/graph_screen.h"
#include "graphs/line_styles.h"

namespace vtx {
namespace {

namespace ge = graph_entry;

class GraphDrawTest : public testing::GraphPartsTest {
  protected:
    // An EGA screen of the defaults: plot area 103..583 across, 40..260 down.
    void SetUp() override {
        // Loading the fonts puts the numbered entries back to their defaults and writes the screen
        // mode itself, so it has to come before the settings below or they would be lost. The mode
        // must in turn be set before the screen is entered and the plot area derived from it.
        ASSERT_TRUE(LoadGraphFonts(parts_));
        parts_.graph.set(ge::kScreenMode, 5);
        ASSERT_TRUE(EnterGraphics(parts_));
        SetPlotArea(parts_.graph);
        // Channels 1, 2 and 3 draw in 4, 2 and 1, the colours that the pixel checks look for.
        parts_.graph.colours = {4, 2, 1, 5, 6, 9};
        parts_.graph.set(ge::kXAxisFormat, 3);
    }

    // Gives every channel the same values, point i having the value i, so the expected row of a
    // point follows from its index.
    GraphPoints rising(int channels, int count) {
        GraphPoints points(channels);
        for (int k = 0; k < channels; ++k) {
            points.names[static_cast<std::size_t>(k)] = "CH" + std::to_string(k + 1);
        }
        for (int i = 0; i < count; ++i) {
            std::vector<double> point(static_cast<std::size_t>(channels), static_cast<double>(i));
            // The index becomes the minutes, padded to two digits: point 7 is at 10:07:00, so
            // count may not exceed 60. The last argument is the most points kept, and passing
            // count means that none scroll out.
            points.add(point, "12/24/26",
                       "10:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ":00", count);
        }
        return points;
    }

    // Both corners belong to the rectangle.
    int pixelsOfColour(int left, int top, int right, int bottom, int colour) {
        int found = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                found += graphics().pixel(x, y) == colour ? 1 : 0;
            }
        }
        return found;
    }
};

TEST_F(GraphDrawTest, PlotAreaFollowsTheScreenModeCode) {
    EXPECT_EQ(parts_.graph.entry(ge::kPlotLeft), 103);
    EXPECT_EQ(parts_.graph.entry(ge::kPlotBottom), 260);
    EXPECT_EQ(parts_.graph.entry(ge::kPlotWidth), 480);
    EXPECT_EQ(parts_.graph.entry(ge::kPlotHeight), 220);
}

TEST_F(GraphDrawTest, PointsLieOnTheirRowsInTheChannelColour) {
    // With the range fixed, ScaleGraph leaves the limits set here alone and returns false. The 220
    // rows then hold 10 units, 22 rows each, so value 5 lies 110 rows up.
    parts_.graph.set(ge::kFixedYRange, -1);
    parts_.graph.yMinimum = 0;
    parts_.graph.yMaximum = 10;
    parts_.graph.set(ge::kMarkers, 0);
    // Eleven points make ten steps across 480 pixels, 48 each.
    parts_.graph.set(ge::kPoints, 11);
    const GraphPoints points = rising(1, 11);
    ASSERT_FALSE(ScaleGraph(parts_.graph, points));
    DrawGraph(parts_, points, GraphRedraw::Everything);
    // Point 5 (value 5) sits at x = 103 + 5 x 48 + 1, y = 260 - 110.
    EXPECT_EQ(graphics().pixel(103 + 240 + 1, 150), 4);
    // The last point has the value 10 and so reaches the top row, one pixel to the right of the
    // frame at 583.
    EXPECT_EQ(graphics().pixel(103 + 480 + 1, 40), 4);
    // The axes' frame in the drawing colour, the screen in the background.
    EXPECT_EQ(graphics().pixel(103, 200), 0);
    EXPECT_EQ(graphics().pixel(583, 100), 0);
    // Value 0 falls on the axis row, where the line's 14 must win over the frame's 0.
    EXPECT_EQ(graphics().pixel(300, 260), 14);  // the zero line over the axis
    EXPECT_EQ(graphics().pixel(20, 300), 7);
    EXPECT_TRUE(shown_.empty());
}

TEST_F(GraphDrawTest, PointsFillTheAxisFromTheLeftUntilItHoldsThemAll) {
    parts_.graph.set(ge::kFixedYRange, -1);
    parts_.graph.yMinimum = 0;
    parts_.graph.yMaximum = 10;
    parts_.graph.set(ge::kMarkers, 0);
    // The spacing comes from this entry and not from the three points present: four steps of 480 /
    // 4 = 120 pixels.
    parts_.graph.set(ge::kPoints, 5);
    const GraphPoints points = rising(1, 3);
    ScaleGraph(parts_.graph, points);
    DrawGraph(parts_, points, GraphRedraw::Everything);
    // Point 2 of 5 across: x = 103 + 2 x 120 + 1, value 2 at y = 260 - 44.
    EXPECT_EQ(graphics().pixel(103 + 240 + 1, 216), 4);
    // One step further on, where a point of value 3 would lie, the curve must not continue.
    EXPECT_NE(graphics().pixel(103 + 360 + 1, 216 - 22), 4);
}

TEST_F(GraphDrawTest, AutoscaledLimitsAreRoundedAndTheZeroLineDrawn) {
    GraphPoints points(1);
    points.names[0] = "T1";
    points.add({-4}, "12/24/26", "10:00:00", 3);
    points.add({12}, "12/24/26", "10:00:10", 3);
    // Without a fixed range the limits move outward, -4 to -5 and 12 to 15. The span of 20 units
    // over 220 rows gives 11 rows a unit, which puts 0 at 5 x 11 = 55 rows above the bottom.
    ASSERT_TRUE(ScaleGraph(parts_.graph, points));
    EXPECT_DOUBLE_EQ(parts_.graph.yMinimum, -5);
    EXPECT_DOUBLE_EQ(parts_.graph.yMaximum, 15);
    DrawGraph(parts_, points, GraphRedraw::Everything);
    // 0 is a quarter of the way up: row 260 - 55.
    EXPECT_EQ(graphics().pixel(150, 205), 14);
}

TEST_F(GraphDrawTest, LegendNamesEveryChannelInItsColour) {
    parts_.graph.set(ge::kChannels, 3);
    const GraphPoints points = rising(3, 5);
    ScaleGraph(parts_.graph, points);
    DrawGraph(parts_, points, GraphRedraw::Everything);
    for (const int colour : {4, 2, 1}) {
        // The channels have equal values, so their curves share one path. The check therefore
        // counts each colour in the upper right corner, with a low threshold that does not depend
        // on exact letter shapes.
        EXPECT_GT(pixelsOfColour(480, 40, 625, 100, colour), 15) << colour;
    }
}

TEST_F(GraphDrawTest, SevenChannelsHaveNoLegend) {
    const GraphPoints points = rising(7, 5);
    ScaleGraph(parts_.graph, points);
    DrawGraph(parts_, points, GraphRedraw::Everything);
    // Too many channels is reported with a single message, and DrawGraph still returns normally.
    ASSERT_EQ(shown_.size(), 1U);
    EXPECT_EQ(shown_[0].text, "There are too many lines. ");
}

TEST_F(GraphDrawTest, TitleLinesSplitAtUnderscoresAndLongLinesAreCut) {
    const GraphPoints points = rising(1, 5);
    ScaleGraph(parts_.graph, points);
    parts_.graph.title = "Boiler_Temperatures";
    DrawGraph(parts_, points, GraphRedraw::Everything);
    // At scale 2 a title line takes 2 x lineHeight rows, so the first starts at row 5 and the
    // second at 5 + 2 x lineHeight.
    const int lineHeight = parts_.fonts.first->height() + 2;
    // Title colour 9 on both lines, at scale 2.
    EXPECT_GT(pixelsOfColour(0, 5, 639, 5 + 2 * lineHeight - 1, 9), 0);
    EXPECT_GT(pixelsOfColour(0, 5 + 2 * lineHeight, 639, 5 + 4 * lineHeight - 2, 9), 0);
    EXPECT_TRUE(shown_.empty());
    // These 24 characters have no underscore to split them and are too long for one line, whereas
    // the pieces of the title before, 6 and 12 characters, fit.
    parts_.graph.title = "A title of twenty-four c";
    DrawGraph(parts_, points, GraphRedraw::Everything);
    ASSERT_EQ(shown_.size(), 1U);
    EXPECT_EQ(shown_[0].text, "Length of Title is too long. ");
}

TEST_F(GraphDrawTest, XAxisFormatFollowsTheFirstAndLastPoints) {
    // The largest unit that differs decides: the date gives 0, the hour 1, the minute or second 2.
    // Two equal times fall back to 1.
    const struct {
        const char *firstDate, *first, *lastDate, *last;
        int format;
    } cases[] = {
        {"12/24/26", "10:00:00", "12/25/26", "10:00:00", 0},
        {"12/24/26", "10:00:00", "01/24/26", "10:00:00", 0},  // whole dates
        {"12/24/26", "10:00:00", "12/24/26", "11:00:00", 1},
        {"12/24/26", "10:00:00", "12/24/26", "10:01:00", 2},
        {"12/24/26", "10:00:00", "12/24/26", "10:00:05", 2},
        {"12/24/26", "10:00:00", "12/24/26", "10:00:00", 1},
    };
    for (const auto& c : cases) {
        GraphPoints points(1);
        points.add({1}, c.firstDate, c.first, 2);
        points.add({1}, c.lastDate, c.last, 2);
        EXPECT_EQ(XAxisFormatOf(parts_.graph, points), c.format) << c.lastDate << " " << c.last;
    }
    // Format 0 joins the day of the month and the hour, 1 the hour and minute, 2 the minute and
    // second.
    EXPECT_EQ(ShortTimeLabel(0, "12/24/26", "10:20:30"), "24:10");
    EXPECT_EQ(ShortTimeLabel(1, "12/24/26", "10:20:30"), "10:20");
    EXPECT_EQ(ShortTimeLabel(2, "12/24/26", "10:20:30"), "20:30");
}

TEST(GraphPoints, ScrollWhenFull) {
    GraphPoints points(2);
    for (int i = 1; i <= 4; ++i) {
        // At most 3 points are kept, so the fourth drops the oldest value of each channel together
        // with its time, and the same index still means the same point in all tables.
        points.add({double(i), double(-i)}, "d", std::to_string(i), 3);
    }
    ASSERT_EQ(points.count(), 3);
    EXPECT_EQ(points.values[0], (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(points.values[1], (std::vector<double>{-2, -3, -4}));
    EXPECT_EQ(points.times.front(), "2");
}

TEST(GraphPoints, TablesMustFitBesideTheReserve) {
    // 100 points of 6 channels: 2400 + 80 bytes of tables and
    // (600 + 5 + 1) x 7 + 90 of descriptors beside the 12000 reserved.
    EXPECT_TRUE(GraphPointsFit(100, 6, 12000 + 4333));
    // 606 x 7 + 90 is 4332. Exactly that much beyond the reserve is refused, so the free memory
    // has to be larger by at least one byte.
    EXPECT_FALSE(GraphPointsFit(100, 6, 12000 + 4332));
    // By the same sum 1000 points need 6006 x 7 + 90 = 42132 bytes, far more than the 8000 beyond
    // the reserve.
    EXPECT_FALSE(GraphPointsFit(1000, 6, 20000));
}

TEST(GraphRedraw, CodesChooseWhatIsDrawn) {
    // The size of a code says nothing about how much is drawn: -600 redraws the data alone, but
    // -1600 everything.
    const struct {
        int code;
        GraphRedraw redraw;
    } cases[] = {{-1, GraphRedraw::Everything},    {-3, GraphRedraw::Everything},
                 {-2, GraphRedraw::Data},          {-4, GraphRedraw::Data},
                 {-5, GraphRedraw::DataAndLegend}, {-7, GraphRedraw::DataAndLegend},
                 {-600, GraphRedraw::Data},        {-1600, GraphRedraw::Everything}};
    for (const auto& c : cases) {
        EXPECT_EQ(RedrawOfCode(c.code), c.redraw) << c.code;
    }
}

}  // namespace
}  // namespace vtx
