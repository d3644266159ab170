#pragma once

#include <string>

#include "ui/wait.h"

namespace vtx {

class System;

// The idle hook of every wait for a key (see WaitKey), with the wait's mode
// and the key just read: the suspension of cycles, the scheduled cycle at
// the acquisition interval, Ctrl+F1..F6, F10, the menu hot keys and the
// clock. Ctrl+C ends the program in order from any wait.
void BackgroundTick(System& system, TickMode mode, std::string& key);

}  // namespace vtx
