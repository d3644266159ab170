#pragma once

#include <cstdint>

#include "platform/graphics.h"

namespace vtx {

inline constexpr int kDashPatterns = 12;

// The 16-bit line style mask of a dash pattern 1..12, the first pixel in the
// highest bit; numbers beyond go round the patterns again (13 is 1).
std::uint16_t DashPattern(int number);

// The marker of a plotted point, by the channel's place in the graph from 1:
// a filled circle (place 1, 4, ...), a six-pixel asterisk (2, 5, ...), a
// filled 4 x 4 square (3, 6, ...), centred on (x, y). Circles are drawn round
// on the screen: aspect is the pixel aspect of graph settings entry 49 / 1000.
void DrawMarker(Graphics& graphics, int x, int y, int place, std::uint8_t colour, double aspect);

// The outline of an ellipse of radius pixels across and radius x aspect
// down, as the screen's circles are.
void DrawCircle(Graphics& graphics, int x, int y, double radius, std::uint8_t colour,
                double aspect);

}  // namespace vtx
