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

  private:
    std::array<std::int16_t, kEntries> entries_{};
};

// The values every graph starts from before its own settings are applied.
// Entry 31 takes the display adapter code; entry 32 is kept as it was.
void SetDefaultGraphSettings(GraphSettings& settings, int adapterCode);

}  // namespace vtx
