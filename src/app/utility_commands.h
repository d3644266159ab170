#pragma once

#include "app/menu_commands.h"

namespace vtx {

// The Utility items after End Program: the operator's shell and the clock.
void OsShellItem(System& system, MenuChoice& choice);
void SetClockItem(System& system, MenuChoice& choice);

}  // namespace vtx
