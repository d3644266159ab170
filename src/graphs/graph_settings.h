#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vtx {

// The entries of the graph settings record that the graphics screen, the
// fonts and the text read and write.
namespace graph_entry {
inline constexpr int kBold = 23;              // -1: thicker strokes
inline constexpr int kTextAngle = 24;         // of the Y-axis title, in degrees
inline constexpr int kScreenMode = 31;        // the display adapter code, then the mode's
inline constexpr int kCurrentFont = 34;       // 1 or 2
inline constexpr int kWWidth = 35;            // of the current font, in font units
inline constexpr int kLineHeight = 36;        // line spacing + the current font's height
inline constexpr int kScreenWidth = 43;       // pixels
inline constexpr int kScreenHeight = 44;      // pixels
inline constexpr int kCharacterSpacing = 47;  // font units between characters
inline constexpr int kLineSpacing = 48;       // pixels between lines
inline constexpr int kPixelAspect = 49;       // pixel height / width x 1000
inline constexpr int kColours = 50;
inline constexpr int kDrawingColour = 56;
// What the graph logic reads beside the screen's own entries.
inline constexpr int kTimeLabels = 1;      // -1: the X-axis time labels
inline constexpr int kPlotAreaColour = 2;  // and the legend box's fill
inline constexpr int kTicks = 3;           // -1: ticks on both axes, and grid lines may show
inline constexpr int kMarkers = 5;         // -1: a marker at every point
inline constexpr int kPointsOnly = 6;      // -1: markers without lines
inline constexpr int kYDivisions = 7;
inline constexpr int kGridLines = 8;
inline constexpr int kTitleColour = 9;
inline constexpr int kTitleShown = 12;
inline constexpr int kOwnDashPatterns = 13;  // -1: every channel its next pattern
inline constexpr int kYLabelStyle = 15;      // labels only for 0 and 2
inline constexpr int kPlotNotPositive = 16;  // 0: values not above 0 are left out
inline constexpr int kFixedYRange = 18;
inline constexpr int kPointsDrawn = 19;    // above 0: instead of the table's own
inline constexpr int kChannelsDrawn = 20;  // above 0: instead of the table's own
inline constexpr int kOnePixelOffset = 21;
inline constexpr int kChannels = 22;
inline constexpr int kTitleAlignment = 25;
inline constexpr int kPoints = 26;
inline constexpr int kTitleScale = 27;  // tenths; 0 gives 2
inline constexpr int kPlotLeft = 37;
inline constexpr int kPlotBottom = 38;
inline constexpr int kPlotWidth = 39;
inline constexpr int kPlotHeight = 40;
inline constexpr int kHalfOffset = 41;
inline constexpr int kZeroLine = 54;
inline constexpr int kZeroLineColour = 55;
inline constexpr int kBackgroundColour = 57;
inline constexpr int kAxisTitleColour = 58;
inline constexpr int kXAxisFormat =
    59;  // 0 day:hour, 1 hour:minute, 2 minute:second, else from the data
}  // namespace graph_entry

// The graph settings record of the graph shown: 16-bit entries numbered from
// 1, with the Y limits and the title beside them.
class GraphSettings {
  public:
    static constexpr int kEntries = 63;

    // 0 for a number the record does not have.
    int entry(int number) const;
    // A number the record does not have is ignored; a value beyond 16 bits
    // is held at the nearest limit.
    void set(int number, int value);
    bool isSet(int number) const { return entry(number) != 0; }

    double yMinimum = 0;
    double yMaximum = 0;
    std::string title;
    std::string yTitle;
    // The channel colours (the forms' line styles), channel k taking
    // colour (k - 1) mod 6 + 1.
    std::array<int, 6> colours{};
    // The digit position the Y labels are written by, from the rounding.
    int labelDigits = 0;

  private:
    std::array<std::int16_t, kEntries> entries_{};
};

// The values every graph starts from before its own settings are applied.
// Entry 31 takes the display adapter code; entry 32 is kept as it was.
void SetDefaultGraphSettings(GraphSettings& settings, int adapterCode);

}  // namespace vtx
