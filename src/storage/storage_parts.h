#pragma once

#include <string>
#include <string_view>

#include "config/config_parts.h"

namespace vtx {

// What the data files keep between appends.
struct StorageParts : ConfigParts {
    StorageParts(Machine& machine, std::string_view commandLine)
        : Services(machine, commandLine), ConfigParts(machine, commandLine) {}

    // The monthly directory last found or created, without its "\"; the
    // acquisition cycle forgets it at its start, so that a directory removed
    // while the program runs is made again by the next cycle.
    std::string confirmedMonthDir;
};

}  // namespace vtx
