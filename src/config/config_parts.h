#pragma once

#include <string_view>

#include "config/general_settings.h"
#include "support/services.h"

namespace vtx {

// The configuration of the loaded test as the program reads it.
struct ConfigParts : virtual Services {
    ConfigParts(Machine& machine, std::string_view commandLine) : Services(machine, commandLine) {}

    // The General Information table's settings of the current test.
    GeneralSettings settings;
};

}  // namespace vtx
