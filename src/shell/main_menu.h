#pragma once

namespace vtx {

class System;

// The desktop with the status line. The menu bar and its dispatch arrive with
// the menu engine; until then the desktop waits for Esc, which ends the run.
void RunMainMenu(System& system);

}  // namespace vtx
