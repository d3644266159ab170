#pragma once

#include <string>

#include "sim/sim_cards.h"
#include "sim/sim_statements.h"

namespace vtx {

// "das8 BASE" and the statements of a simulated DAS-8:
//
//   channel 1 constant 2.5        input 1..8: volts
//   channel 2 sine 1.0 60 0.5     amplitude V, period s, mid level V
//   counter 1 rate 5              counter 1..2: events per second
//   input 2 on                    IP1..IP3: on or off
//   busy-reads 3                  status reads before a conversion ends
//   fault busy                    the busy bit never clears
//   fault stuck-high 0x001        result bits that always read 1
//   fault stuck-low 0x800         result bits that always read 0
//   fault absent                  nothing answers at the address
std::string OpenSimDas8(const SimWords& words, SimCardsConfig& config, SimCardLines& lines);

}  // namespace vtx
