#pragma once

#include <span>
#include <string_view>

#include "app/menu_commands.h"
#include "ui/menu_engine.h"

namespace vtx {

namespace main_menu {
inline constexpr int kHelpMenu = 0;
inline constexpr int kSetup = 1;
inline constexpr int kDisplay = 2;
inline constexpr int kControl = 3;
inline constexpr int kUtility = 4;
}  // namespace main_menu

// One item of the main menu (item 0: the menu's title), its help text and the
// command that runs when it is chosen; no command where the item has nothing
// to open yet.
struct MainMenuRow {
    int menu;
    int item;
    std::string_view label;
    std::string_view help;
    MenuCommand command;
};

// Every row, menu by menu, each menu's title first: menu 0 (≡) with the help
// screens and About, Setup, Display, Control and Utility.
std::span<const MainMenuRow> MainMenuRows();
// The row of an item; nullptr for a position the menus do not have.
const MainMenuRow* FindMainMenuRow(int menu, int item);

// The menu bar's texts, from the rows.
MenuTable MainMenuTable();
// The help text of an item (item 0: the menu's title); "" where none.
std::string_view MainMenuHelp(int menu, int item);

}  // namespace vtx
