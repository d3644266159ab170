#pragma once

#include <string>

#include "sim/sim_cards.h"
#include "sim/sim_statements.h"

namespace vtx {

// "exp16 BASE INPUT" (behind the DAS-8 at BASE, wired to its input 1..8)
// and the statements of a simulated EXP-16:
//
//   type K                                  thermocouple type letter
//   gain 100
//   cold-junction constant 22               degrees C
//   channel 1 temperature sine 20 600 100   channel 1..16: degrees C
//   channel 9 volts constant 0.005          V at the input, before the gain
//   fault absent                            nothing drives the DAS-8
std::string OpenSimExp16(const SimWords& words, SimCardsConfig& config, SimCardLines& lines);

}  // namespace vtx
