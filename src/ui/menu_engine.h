#pragma once

#include <string>
#include <vector>

#include "support/screen_services.h"

namespace vtx {

struct UiParts;

// The texts of the menu bar and its pull-downs: entries[m][0] is the title of
// menu m, entries[m][1..] its items (1-based, as the operator counts them).
// An empty text ends a menu; "-" is a separator. The first character of a
// title or item is its hot letter.
struct MenuTable {
    std::vector<std::vector<std::string>> entries;
    std::vector<std::vector<bool>> disabled;  // same shape: items that cannot be chosen

    int menuCount() const { return static_cast<int>(entries.size()); }
    int itemCount(int menu) const;
    const std::string& title(int menu) const;
    const std::string& item(int menu, int index) const;
    bool selectable(int menu, int index) const;
};

// What the engine keeps between steps besides the caller's position.
struct MenuEngineState {
    bool barSaved = false;
    SavedRect underBar;
    bool pullDownOpen = false;
    int openMenu = -1;
    int boxLeft = 0;
    int boxWidth = 0;
    SavedRect underPullDown;
    bool leftHeld = false;
};

enum class MenuState {
    Start,
    Running,
    Redraw,
    Chosen,
    Close,
};

// One step of the menu bar with the key read so far: draws, moves the
// highlight, or reports a choice (state 4). Menu 0..M, item 0 (none) or 1..R.
void MenuStep(UiParts& system, MenuTable& table, int& menu, int& item, std::string& key,
              MenuState& state);

// Draws the open menu's pull-down again, after its texts changed.
void RedrawPullDown(UiParts& system, MenuTable& table, int& menu, int& item);

// Row 1: the titles from column 2, two blanks apart, hot letters of menus 1..M
// marked, the open menu's title inverted.
void DrawMenuBar(UiParts& system, const MenuTable& table, int openMenu);

// The bar with no menu open, before the first step: what lies under it is
// kept for the step that closes the menus.
void ShowMenuBar(UiParts& system, const MenuTable& table);

// The first column of a menu's title on row 1.
int MenuTitleColumn(const MenuTable& table, int menu);

}  // namespace vtx
