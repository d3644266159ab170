#pragma once

#include <string>

#include "sim/sim_cards.h"
#include "sim/sim_statements.h"

namespace vtx {

// "pio BASE" and the statements of a simulated PIO:
//
//   port A constant 0x5A          port A, B or C: the level of each line
//   port B square 10              every line of the port: period s
//   bit 9 constant 1              bit 1..24: level 0 or 1
//   bit 9 square 10               bit 1..24: period s
//   fault stuck-high 0x000100     lines (bit n = mask bit n - 1) that read 1
//   fault stuck-low 0x800000      lines that read 0
//   fault absent                  nothing answers at the address
std::string OpenSimPio(const SimWords& words, SimCardsConfig& config, SimCardLines& lines);

}  // namespace vtx
