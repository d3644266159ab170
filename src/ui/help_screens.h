#pragma once

namespace vtx {

struct UiParts;

// The help screens of menu 0 (items 1..6) over the "MenuCls" backdrop; each
// waits for a key or the left button while monitoring goes on.
void ShowHelpScreen(UiParts& system, int item);

// The About screen, with the second line of "Install" at row 13, column 34.
void ShowAboutScreen(UiParts& system);

}  // namespace vtx
