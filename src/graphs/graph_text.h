#pragma once

#include <string_view>

#include "formats/graph_font.h"
#include "graphs/graph_settings.h"
#include "platform/graphics.h"

namespace vtx {

// Text in a graph font as the graph settings have it: the character spacing
// of entry 47 and bold strokes while entry 23 is set.

// In font units; multiply by the scale for pixels.
int GraphTextWidth(const GraphFont& font, const GraphSettings& settings, std::string_view text);

// Left to right from (x, y), the top-left corner of the first glyph; the
// colour is taken modulo 128. The x where a next character would start
// comes back.
int DrawGraphText(Graphics& graphics, const GraphFont& font, const GraphSettings& settings, int x,
                  int y, std::string_view text, int colour, double scale);

// Along a direction of angle degrees, clockwise from the horizontal, so 90
// stacks the characters downwards, one line height (entry 36) x scale apart,
// each centred in the width of the letter W. At 0 it is DrawGraphText. A
// colour of 128 and above first draws a shadow copy in the drawing colour
// (entry 56), down and to the right by the scale rounded, at least a pixel.
void DrawGraphTextAtAngle(Graphics& graphics, const GraphFont& font, const GraphSettings& settings,
                          int x, int y, std::string_view text, int colour, double scale, int angle);

}  // namespace vtx
