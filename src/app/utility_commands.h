#pragma once

#include "app/menu_commands.h"

namespace vtx {

// The Utility items after End Program: the operator's shell, the clock and
// the transfer of stored data.
void OsShellItem(System& system, MenuChoice& choice);
void SetClockItem(System& system, MenuChoice& choice);
void DataTransferItem(System& system, MenuChoice& choice);

}  // namespace vtx
