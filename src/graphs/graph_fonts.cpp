/*
 * Fills the two font slots of the graph parts from files in the program directory and answers
 * which one to draw with. Fonts are collected in a local pair and moved into the parts only when
 * those the adapter calls for have loaded.
 */
#include "graphs/graph_fonts.h"

#include <string>
#include <string_view>

#include "graphs/graph_messages.h"
#include "graphs/graph_parts.h"

namespace vtx {

namespace {

constexpr std::string_view kLargeFont = "Helv12.GFN";
constexpr std::string_view kSmallFont = "Helv8.GFN";

bool hasRoomForLargeFont(int adapterCode) {
    return adapterCode == 2 || adapterCode == 5 || adapterCode > 6;
}

std::optional<GraphFont> loadFont(GraphParts& parts, std::string_view name) {
    return LoadGraphFont(parts.files, parts.global.ProgramDir + std::string(name));
}

}  // namespace

const GraphFont* CurrentFont(const GraphFonts& fonts, const GraphSettings& settings) {
    // The pointer returned leads into the fonts passed in, so it must not be kept across another
    // LoadGraphFonts.
    if (settings.entry(graph_entry::kCurrentFont) == 2 && fonts.second) {
        return &*fonts.second;
    }
    return fonts.first ? &*fonts.first : nullptr;
}

bool LoadGraphFonts(GraphParts& parts) {
    GraphSettings& settings = parts.graph;
    const int adapter = parts.global.MonitorType;
    // Runs first, so that the defaults cannot overwrite the current font, W width and line height
    // set below.
    SetDefaultGraphSettings(settings, adapter);
    settings.set(graph_entry::kCurrentFont, 1);
    parts.fonts = {};

    GraphFonts fonts;
    if (hasRoomForLargeFont(adapter)) {
        fonts.first = loadFont(parts, kLargeFont);
        fonts.second = loadFont(parts, kSmallFont);
    } else {
        fonts.first = loadFont(parts, kSmallFont);
    }
    // Adapter 5 needs both files; for adapter 6 an empty second slot is normal.
    if (!fonts.first || (hasRoomForLargeFont(adapter) && !fonts.second)) {
        ReportGraphMessage(parts, graph_message::kNoFontFiles);
        return false;
    }
    parts.fonts = std::move(fonts);
    settings.set(graph_entry::kWWidth, parts.fonts.first->wWidth());
    settings.set(graph_entry::kLineHeight,
                 settings.entry(graph_entry::kLineSpacing) + parts.fonts.first->height());
    return true;
}

}  // namespace vtx
