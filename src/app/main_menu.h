#pragma once

#include <string>

#include "ui/menu_engine.h"

namespace vtx {

class System;

// The main menu: the desktop with the menu bar and the status line, one menu
// step, the background tick and the dispatch of a chosen item, until End
// Program is confirmed (which ends the program in order).
void RunMainMenu(System& system);

// One step of the menu bar with the key read, and what a choice does at once:
// the Demo item switches demo mode, and any command but Esc pauses the
// cycles for a second.
void MainMenuStep(System& system, MenuTable& table, int& menu, int& item, std::string& key,
                  MenuState& state);

}  // namespace vtx
