#pragma once

#include <string_view>

#include "calc/calc_parts.h"
#include "control/control_engine.h"
#include "control/control_table.h"

namespace vtx {

// The Control Operation Table of the loaded test with its settings and
// compiled equations.
struct ControlParts : CalcParts {
    ControlParts(Machine& machine, std::string_view commandLine)
        : Services(machine, commandLine), CalcParts(machine, commandLine) {}

    ControlTables control;
    ControlEngineState engine;
};

}  // namespace vtx
