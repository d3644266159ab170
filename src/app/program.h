#pragma once

#include <string>

#include "platform/machine.h"

namespace vtx {

class SimOutputLog;

// Runs the whole program on a machine, from start-up to the orderly end, with
// the program's own command line (switches such as "/HO"). Returns the exit
// status. The simulated cards record their outputs in `simulatedOutputs`
// when one is given.
int runProgram(Machine& machine, const std::string& commandLine,
               SimOutputLog* simulatedOutputs = nullptr);

}  // namespace vtx
