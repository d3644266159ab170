#pragma once

#include <optional>

#include "platform/graphics.h"

namespace vtx {

struct GraphParts;

// What entering graphics does for a screen mode code (the display adapter
// code start-up found, kept in graph settings entry 31).
struct ScreenModeRow {
    int code;
    GraphicsMode mode;
    int colours;    // into entry 50; 0 leaves it as it is
    int codeAfter;  // the code the graph goes on with
};

// The row of a code; none for a code without a graphics screen (3, and any
// code the adapter probe does not give).
std::optional<ScreenModeRow> ScreenModeOf(int code);

// The text grid a screen mode code writes characters in: 25 x 80, 40
// columns for codes 4 and 9, 30 rows for codes 7 and 8.
struct TextGrid {
    int rows;
    int columns;
};
TextGrid TextGridOf(int code);

// Sets the graphics screen of the code in entry 31 and the entries that go
// with it: the code the graph goes on with, screen width and height, colours,
// pixel aspect, character and line spacing, and the line height of the
// current font. No Hercules graphics driver can be loaded here, so code 2
// reports GRAPH 2 and leaves "Y" in ReplyFlag; a code without graphics
// reports GRAPH 3. Either way the screen stays as it was and false comes back.
bool EnterGraphics(GraphParts& parts);

}  // namespace vtx
