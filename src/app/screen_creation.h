#pragma once

namespace vtx {

class System;

// Setup, Screens: with the operator's consent monitoring and controls go
// off, the outputs to their safe state, the marker "Tns" (holding
// "Transfer") is written so that the program comes back without its title,
// and the screen-creation program "SCR.EXE" of the program directory takes
// the place of this one, told to start this program again when it ends.
// Returns only when the operator declines, the program is missing, or it
// could not be started (each reported).
void LaunchScreenCreation(System& system);

}  // namespace vtx
