#pragma once

#include <string_view>

namespace vtx {

class System;

// Switches monitoring and controls: each argument is "Y" (on), "N" (off) or
// "" (leave as it is).
void SwitchMonitorControl(System& system, std::string_view monitor, std::string_view control);

}  // namespace vtx
