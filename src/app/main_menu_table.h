#pragma once

#include <string_view>

#include "ui/menu_engine.h"

namespace vtx {

// The menus of the main menu: menu 0 (≡) with the help screens and About,
// Setup, Display, Control and Utility.
MenuTable MainMenuTable();

// The help text of an item (item 0: the menu's title); "" where none.
std::string_view MainMenuHelp(int menu, int item);

namespace main_menu {
inline constexpr int kHelpMenu = 0;
inline constexpr int kSetup = 1;
inline constexpr int kDisplay = 2;
inline constexpr int kControl = 3;
inline constexpr int kUtility = 4;
}  // namespace main_menu

}  // namespace vtx
