#pragma once

namespace vtx {

class System;
struct Machine;

// Back to the 80 x 25 text screen in grey on black, cleared.
void ReturnToPlainTextScreen(Machine& machine);

// The orderly end: outputs to their safe state, the mouse driver reset, the
// 80 x 25 text screen cleared in grey on black, every file closed. Never
// returns to its caller.
[[noreturn]] void EndProgram(System& system, int exitStatus = 0);

}  // namespace vtx
