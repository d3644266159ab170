#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "storage/record_window.h"
#include "ui/wait.h"

namespace vtx {

struct UiParts;

// One pass of a display's wait: the background tick with the display's mode
// ("On" for tables and screens, "Graph" for graphs) and the key, where a
// press of the right mouse button counts as Esc.
std::string WaitDisplayKey(UiParts& system, TickMode mode = TickMode::On);

// The key words that move a record window: tables move towards later
// records with Up and PgUp, graphs by channel with PgUp and PgDn. None for
// a key that moves nothing.
std::optional<WindowMove> TableKeyWord(std::string_view key);
std::optional<WindowMove> GraphKeyWord(std::string_view key);

}  // namespace vtx
