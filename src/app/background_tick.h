#pragma once

#include <string>
#include <string_view>

namespace vtx {

class System;

// Called by every loop that waits for a key, with the acquisition interval, the
// loop's mode word ("ON", "Mon", "Graph", ...) and the key just read. Ctrl+C
// ends the program in order from any wait loop.
void BackgroundTick(System& system, int interval, std::string_view mode, std::string& key);

}  // namespace vtx
