#pragma once

#include <string_view>

#include "acquisition/acquisition_parts.h"
#include "calc/resultants.h"

namespace vtx {

// The resultant input table of the loaded test, its computed values and the
// evaluator state shared by every equation.
struct CalcParts : AcquisitionParts {
    CalcParts(Machine& machine, std::string_view commandLine)
        : Services(machine, commandLine), AcquisitionParts(machine, commandLine) {}

    ResultantTables resultants;
};

}  // namespace vtx
