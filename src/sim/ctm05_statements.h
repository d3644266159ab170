#pragma once

#include <string>

#include "sim/sim_cards.h"
#include "sim/sim_statements.h"

namespace vtx {

// "ctm05 BASE" and the statements of a simulated CTM-05:
//
//   counter 2 rate 12.5           counter 1..5: events per second
//   fault stuck 3                 counter 1..5 never moves
//   fault absent                  nothing answers at the address
std::string OpenSimCtm05(const SimWords& words, SimCardsConfig& config, SimCardLines& lines);

}  // namespace vtx
