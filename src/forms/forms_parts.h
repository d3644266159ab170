#pragma once

#include <string_view>

#include "control/control_parts.h"
#include "ui/ui_parts.h"

namespace vtx {

// The forms edit the tables of every layer below them through the widgets.
struct FormsParts : ControlParts, UiParts {
    FormsParts(Machine& machine, std::string_view commandLine)
        : Services(machine, commandLine),
          ControlParts(machine, commandLine),
          UiParts(machine, commandLine) {}
};

}  // namespace vtx
