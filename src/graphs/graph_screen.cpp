/*
 * Switches the machine to the graphics mode named in the settings and writes back what that mode
 * implies. EnterGraphics looks the code up in the mode table, sets the mode, then stores size,
 * colours, pixel aspect and spacing for the drawing code. The line height comes from the current
 * font, so fonts are best loaded beforehand. TextGridOf works from the code alone and changes
 * nothing.
 */
#include "graphs/graph_screen.h"

#include <algorithm>
#include <iterator>

#include "graphs/graph_messages.h"
#include "graphs/graph_parts.h"

namespace vtx {

namespace {

constexpr int kHercules = 2;
constexpr int kLineSpacing = 2;

// The Hercules screen (code 2) needs a driver this machine cannot load.
// Codes 1 and 7 are the monochrome screens of their adapters: they go on as
// the colour screen of the same size. Codes 4 and 9 share the 320 x 200
// screen, which here holds 16 colours whatever the count says.
constexpr ScreenModeRow kScreenModes[] = {
    {1, GraphicsMode::Ega640x350, 2, 5},   {4, GraphicsMode::Cga320x200, 4, 4},
    {5, GraphicsMode::Ega640x350, 16, 5},  {6, GraphicsMode::Cga640x200, 2, 6},
    {7, GraphicsMode::Vga640x480, 2, 8},   {8, GraphicsMode::Vga640x480, 0, 8},
    {9, GraphicsMode::Cga320x200, 255, 9},
};

// 640 x 480 gives 480 / 1920 * 4000 = 1000, and 320 x 200 gives 833, the fraction being cut off.
int pixelAspect(int width, int height) {
    return static_cast<int>(static_cast<double>(height) / (width * 3.0) * 4000.0);
}

}  // namespace

std::optional<ScreenModeRow> ScreenModeOf(int code) {
    const auto* found = std::find_if(std::begin(kScreenModes), std::end(kScreenModes),
                                     [code](const ScreenModeRow& row) { return row.code == code; });
    if (found == std::end(kScreenModes)) {
        return std::nullopt;
    }
    return *found;
}

TextGrid TextGridOf(int code) {
    TextGrid grid{25, 80};
    if (code == 4 || code == 9) {
        grid.columns = 40;
    }
    if (code == 7 || code == 8) {
        grid.rows = 30;
    }
    return grid;
}

bool EnterGraphics(GraphParts& parts) {
    GraphSettings& settings = parts.graph;
    const int code = settings.entry(graph_entry::kScreenMode);
    // Code 2 has no row in the table, so it must be caught before the lookup to get its own
    // message.
    if (code == kHercules) {
        ReportGraphMessage(parts, graph_message::kHerculesDriverMissing);
        parts.global.ReplyFlag.assign(1, 'Y');
        return false;
    }
    const std::optional<ScreenModeRow> row = ScreenModeOf(code);
    if (!row) {
        ReportGraphMessage(parts, graph_message::kAdapterRequired);
        return false;
    }
    Graphics& graphics = parts.machine.graphics;
    // The mode must be set before width and height are read below.
    graphics.setMode(row->mode);
    parts.global.GraphicsScreen = true;
    // Codes 1 and 7 are stored as 5 and 8, so later readers do not find the code that was asked
    // for.
    settings.set(graph_entry::kScreenMode, row->codeAfter);
    settings.set(graph_entry::kScreenWidth, graphics.width());
    settings.set(graph_entry::kScreenHeight, graphics.height());
    // A count of 0, as for code 8, leaves the colours already in the settings.
    if (row->colours != 0) {
        settings.set(graph_entry::kColours, row->colours);
    }
    settings.set(graph_entry::kPixelAspect, pixelAspect(graphics.width(), graphics.height()));
    settings.set(graph_entry::kCharacterSpacing, kCharacterSpacing);
    settings.set(graph_entry::kLineSpacing, kLineSpacing);
    const GraphFont* font = CurrentFont(parts.fonts, settings);
    settings.set(graph_entry::kLineHeight, kLineSpacing + (font != nullptr ? font->height() : 0));
    return true;
}

}  // namespace vtx
