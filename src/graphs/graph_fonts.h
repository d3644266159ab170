#pragma once

#include <optional>

#include "formats/graph_font.h"
#include "graphs/graph_settings.h"

namespace vtx {

struct GraphParts;

// The two graph fonts a graphics screen draws with; entry 34 of the graph
// settings chooses between them.
struct GraphFonts {
    std::optional<GraphFont> first;
    std::optional<GraphFont> second;
};

// The font entry 34 names; font 1 when there is no second font, nullptr
// before any font is loaded.
const GraphFont* CurrentFont(const GraphFonts& fonts, const GraphSettings& settings);

// Starts the graph settings from their defaults and loads "Helv12" as font 1
// and "Helv8" as font 2 from the program directory on the screens that have
// room for the larger letters (adapter codes 2, 5 and above 6), else "Helv8"
// alone as font 1; font 1 becomes current, with its W width and line height
// in the settings. A font file that is missing or does not hold together
// reports GRAPH 4 and gives false, with no font loaded.
bool LoadGraphFonts(GraphParts& parts);

}  // namespace vtx
