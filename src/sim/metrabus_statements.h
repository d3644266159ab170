#pragma once

#include <string>

#include "sim/sim_cards.h"
#include "sim/sim_statements.h"

namespace vtx {

// "metrabus BASE" (an interface card) and the statements of its boards. A
// board line opens a board; the lines after it set that board:
//
//   fault absent                      before any board: no interface card
//   mtherm20 16                       an MTHERM-20 at bus address 0..253
//     channel 3 temperature sine 5 600 25   input 1..20: degrees C
//     channel 4 volts constant 1.5    input 1..20: volts
//     busy-reads 3                    status reads before a conversion ends
//     fault busy                      the busy bit never clears
//   mao8 32                           an MAO-8 at bus address 0..248
//   fault wrong-echo                  the echo has bit 0 inverted
//   fault absent                      the board does not answer
std::string OpenSimMetraBus(const SimWords& words, SimCardsConfig& config, SimCardLines& lines);

}  // namespace vtx
