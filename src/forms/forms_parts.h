#pragma once

#include <string_view>

#include "calc/calc_parts.h"
#include "ui/ui_parts.h"

namespace vtx {

// The forms edit the tables of every layer below them through the widgets.
struct FormsParts : CalcParts, UiParts {
    FormsParts(Machine& machine, std::string_view commandLine)
        : Services(machine, commandLine),
          CalcParts(machine, commandLine),
          UiParts(machine, commandLine) {}
};

}  // namespace vtx
