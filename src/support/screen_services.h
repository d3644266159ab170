#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host_facts.h"
#include "platform/text_screen.h"

namespace vtx {

// Direct text-screen output and capture. Rows and columns are 1-based; an
// attribute is foreground + 16 x background (+128 blink), and -1 keeps the
// colours already on the screen. Characters past the right edge or the bottom
// are dropped, so a write never runs on into the next row. The mouse pointer
// is drawn by the frontend over the screen value, so these services need not
// hide it while they touch the cells.

inline constexpr int kKeepAttribute = -1;

// Writes at the cursor; the cursor does not move.
void WriteAtCursor(TextScreen& screen, std::string_view text, int attribute);
void WriteAt(TextScreen& screen, std::string_view text, int row, int col, int attribute);
// Sets the attribute of every cell of the rectangle; -1 leaves it as it is.
void PaintRect(TextScreen& screen, int top, int left, int bottom, int right, int attribute);

// Cells needed to save the rectangle; 0 for an empty one.
int ScreenRectSize(int top, int left, int bottom, int right);

// A rectangle of cells taken from the screen, row by row.
struct SavedRect {
    int top = 1, left = 1, bottom = 0, right = 0;
    std::vector<Cell> cells;
};
SavedRect SaveRect(const TextScreen& screen, int top, int left, int bottom, int right);
void RestoreRect(TextScreen& screen, const SavedRect& saved);

// Reads length characters from row, col. Text mode has one display page,
// page 0; -1 names the active page, which is that one. Cells of another page
// or beyond the screen read as blanks.
inline constexpr int kActivePage = -1;
std::string ReadScreenText(const TextScreen& screen, int row, int col, int length,
                           int page = kActivePage);

// The display adapter code: 1 MDA, 2 Hercules, 3 CGA, 4 EGA monochrome, 5 EGA
// colour, 6 VGA on the monochrome controller, 7 VGA colour, 8 MCGA with display
// code 0Bh, 9 other MCGA, 10 EGA colour with switch setting 6, 11 VGA
// monochrome display on the colour controller. On the PC the probe reads the
// CRT controller port, the retrace bit of a Hercules card, the
// display-combination and EGA-information video functions; here the machine
// answers that probe itself (HostFacts::videoAdapter).
int VideoAdapter(const HostFacts& facts);
// Adapter codes whose CRT controller is the monochrome one (port 3B4h): the
// monochrome adapter, Hercules, EGA in monochrome mode, VGA on that controller.
bool OnMonochromeController(int adapterCode);

}  // namespace vtx
