#pragma once

#include <string>

#include "platform/machine.h"

namespace vtx {

// Runs the whole program on a machine, from start-up to the orderly end, with
// the program's own command line (switches such as "/HO"). Returns the exit
// status.
int runProgram(Machine& machine, const std::string& commandLine);

}  // namespace vtx
