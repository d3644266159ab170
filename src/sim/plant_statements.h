#pragma once

#include <string>

#include "sim/sim_cards.h"
#include "sim/sim_statements.h"

namespace vtx {

// "plant NAME" and the statements of a simulated process, which an input
// then measures with the signal "plant NAME" (a DAS-8 channel in volts, an
// EXP-16 or MTHERM-20 temperature in degrees C):
//
//   drive mao8 0x330 32 1         MetraBus base, MAO-8 bus address, output 1..8
//   drive pio 0x310 11            PIO base, bit 1..24
//   drive das8 0x300 2            DAS-8 base, OP1..OP4
//   gain 80                       the change at full drive; below 0 it cools
//   time-constant 600             s
//   dead-time 20                  s
//   ambient 20                    the value without drive
//   noise 0.2                     standard deviation of each reading
//
// A plant is named before an input measures it.
std::string OpenSimPlant(const SimWords& words, SimCardsConfig& config, SimCardLines& lines);

}  // namespace vtx
