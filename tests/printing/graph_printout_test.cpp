/*
 * Draws a graph on the virtual machine's screen, prints it through PrintGraph and reads the bytes
 * that reached LPT1 back into a raster, so that the checks look at dots and not only at control
 * codes. The fixture draws the graph once before each test, and a test then prints it with a
 * printer setup of its own. Printing recolours the graph for paper, so the tests also hold the
 * settings after a job, finished or given up, against a copy taken before it.
 */
#include "printing/graph_printout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphs/graph_draw.h"
#include "graphs/graph_parts_fixture.h"
#include "graphs/graph_screen.h"
#include "platform/printed_pages.h"
#include "platform/printer_port.h"
#include "platform/virtual_keyboard.h"

namespace vtx {
namespace {

namespace ge = graph_entry;

// A graph of two rising channels on a VGA screen, printed on LPT1.
class GraphPrintoutTest : public testing::GraphPartsTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(LoadGraphFonts(parts_));
        // EnterGraphics is handed no mode of its own, so the screen mode entry is set before the
        // call.
        parts_.graph.set(ge::kScreenMode, 8);
        ASSERT_TRUE(EnterGraphics(parts_));
        SetPlotArea(parts_.graph);
        parts_.graph.colours = {4, 2, 1, 5, 6, 9};
        parts_.graph.set(ge::kPoints, 10);
        for (int i = 0; i < 10; ++i) {
            // The minute is one digit put behind "10:0", so the times run from 10:00:00 to
            // 10:09:00; an eleventh point would read "10:010:00".
            points_.add({1.0 * i, 2.0 * i}, "12/24/26", "10:0" + std::to_string(i) + ":00", 10);
        }
        ScaleGraph(parts_.graph, points_);
        DrawGraph(parts_, points_, GraphRedraw::Everything);
    }

    const std::string& printed() const { return vm_.printerOutput[0]->bytes(); }

    // The graph of the job printed from byte `from` on.
    PrintedRaster printedGraph(std::size_t from = 0) const {
        const PrintedJob job = ReadPrintedJob(printed().substr(from));
        if (job.pages.size() != 1) {
            // ADD_FAILURE is used because ASSERT macros return without a value and so cannot stand
            // in a function that returns a raster.
            ADD_FAILURE() << job.pages.size() << " pages printed";
            return {};
        }
        return job.pages[0].graphics;
    }

    GraphPoints points_{2};
};

// The resolution is the setup's code, and its meaning depends on the family: 3 gives 90 dots an
// inch on an Epson and 300 on a laser printer.
struct FamilyCase {
    PrinterFamily family;
    int resolution;
    int dotsPerInch;
};

TEST_F(GraphPrintoutTest, TheGraphPrintsAtItsSizeWithTheAxesBlackAndTheScreenWhite) {
    for (const FamilyCase& family :
         {FamilyCase{PrinterFamily::Epson, 3, 90}, FamilyCase{PrinterFamily::Laser, 3, 300},
          FamilyCase{PrinterFamily::Laser, 2, 150}, FamilyCase{PrinterFamily::Laser, 0, 100}}) {
        SCOPED_TRACE(family.dotsPerInch);
        // The output of LPT1 grows with every case, so the job of this case starts where the
        // earlier ones ended.
        const std::size_t from = printed().size();
        PrinterSetup setup;
        setup.family = family.family;
        setup.graphResolution = family.resolution;
        // Shown in colour, as after the last printing.
        DrawGraph(parts_, points_, GraphRedraw::Everything);
        // The same pixel must be lit here and white on paper below; without this check an empty
        // screen would pass too.
        ASSERT_NE(vm_.graphics.pixel(8, 474), 0);
        const GraphSettings shown = parts_.graph;
        ASSERT_TRUE(PrintGraph(parts_, setup, points_));
        const PrintedRaster raster = printedGraph(from);
        // The raster has one dot for each screen pixel at every resolution, so screen positions
        // serve for it unchanged; only the size on paper differs, 640 / 300 or about 2.1 inches
        // against 640 / 90 or about 7.1.
        EXPECT_EQ(raster.width, 640);
        EXPECT_EQ(raster.height, 480);
        EXPECT_EQ(raster.dotsPerInch, family.dotsPerInch);
        const int left = shown.entry(ge::kPlotLeft);
        const int bottom = shown.entry(ge::kPlotBottom);
        const int middle = left + shown.entry(ge::kPlotWidth) / 2;
        // Rows count downwards, so half the height is taken from the bottom to reach the middle of
        // the left axis.
        EXPECT_TRUE(raster.black(left, bottom - shown.entry(ge::kPlotHeight) / 2));
        EXPECT_TRUE(raster.black(middle, bottom));
        // The screen's frame prints black, its background (colour 7 on
        // screen) white.
        EXPECT_TRUE(raster.black(2, 474));
        EXPECT_FALSE(raster.black(8, 474));
        // The graph's own colours come back for the redraw in colour.
        EXPECT_EQ(parts_.graph.colours, shown.colours);
        EXPECT_EQ(parts_.graph.entry(ge::kBackgroundColour), shown.entry(ge::kBackgroundColour));
        EXPECT_TRUE(parts_.global.ReplyFlag.empty());
    }
}

TEST_F(GraphPrintoutTest, ALaserGraphIsPlacedAtTheGraphRowAndColumnThenEjected) {
    PrinterSetup setup;
    setup.family = PrinterFamily::Laser;
    setup.graphRow = 4;
    setup.graphColumn = 12;
    ASSERT_TRUE(PrintGraph(parts_, setup, points_));
    const std::string& bytes = printed();
    EXPECT_EQ(bytes.rfind("\x1b&a4r12C\x1b*t300R\x1b*r1A", 0), 0U);
    EXPECT_EQ(bytes.substr(bytes.size() - 6),
              "\x1b*rB\x1b"
              "E");
    const PrintedRaster raster = printedGraph();
    // A column is a tenth of an inch, so column 12 at 300 dots an inch starts at dot 360.
    EXPECT_EQ(raster.left, 12 * 300 / 10);
}

// A printer at which the operator presses Esc once it has taken its first
// bytes.
class EscAfterFirstBytes : public PrinterSink {
  public:
    explicit EscAfterFirstBytes(VirtualKeyboard& keyboard) : keyboard_(keyboard) {}
    std::size_t write(std::string_view bytes) override {
        taken += bytes;
        keyboard_.stuff("\x1b");
        // The whole text is reported as taken, so the job is stopped by the waiting key and not by
        // a partial send.
        return bytes.size();
    }
    std::string taken;

  private:
    VirtualKeyboard& keyboard_;
};

TEST_F(GraphPrintoutTest, EscWhileTheGraphPrintsStopsItAndTheColoursComeBack) {
    auto printer = std::make_unique<EscAfterFirstBytes>(vm_.keyboard);
    // The reference is taken before the move, which leaves the pointer null while the sink itself
    // stays where it is.
    const EscAfterFirstBytes& taken = *printer;
    vm_.printers.port(1).attach(std::move(printer));
    const GraphSettings shown = parts_.graph;
    EXPECT_FALSE(PrintGraph(parts_, PrinterSetup{}, points_));
    EXPECT_EQ(taken.taken,
              "\x1b"
              "3\x18")
        << "the line spacing alone, no band and no eject";
    EXPECT_EQ(parts_.graph.colours, shown.colours);
    EXPECT_EQ(parts_.graph.entry(ge::kOwnDashPatterns), shown.entry(ge::kOwnDashPatterns));
    EXPECT_TRUE(parts_.global.ReplyFlag.empty());
}

// The first two lines share colour 4 and all six end at 7, so colour cannot tell them apart on
// paper; the dash pattern entry goes to -1 for that. Titles and drawing go to 7 as well, the two
// background entries to 0.
TEST(GraphPrinterColours, EveryLineIsPrintedBlackWithItsOwnDashPattern) {
    GraphSettings settings;
    settings.colours = {4, 4, 1, 5, 6, 9};
    settings.set(ge::kPlotAreaColour, 3);
    settings.set(ge::kBackgroundColour, 7);
    settings.set(ge::kDrawingColour, 0);
    SetPrinterColours(settings);
    EXPECT_EQ(settings.colours, (std::array<int, 6>{7, 7, 7, 7, 7, 7}));
    EXPECT_EQ(settings.entry(ge::kPlotAreaColour), 0);
    EXPECT_EQ(settings.entry(ge::kBackgroundColour), 0);
    EXPECT_EQ(settings.entry(ge::kDrawingColour), 7);
    EXPECT_EQ(settings.entry(ge::kTitleColour), 7);
    EXPECT_EQ(settings.entry(ge::kAxisTitleColour), 7);
    EXPECT_EQ(settings.entry(ge::kOwnDashPatterns), -1);
}

}  // namespace
}  // namespace vtx
