#pragma once

namespace vtx {

class System;

// The main menu: the desktop with the menu bar and the status line, one menu
// step, the background tick and the dispatch of a chosen item, until End
// Program is confirmed (which ends the program in order).
void RunMainMenu(System& system);

}  // namespace vtx
