#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace vtx {

// The BIOS timer tick: the counter starts at 0 at midnight and counts
// 1573040 ticks a day (about 18.2 a second), one every 54.9 ms.
inline constexpr std::int64_t kTicksPerDay = 1'573'040;

// The tick count at a time, counted on across midnights so that the reset of
// the BIOS counter still counts as a change.
std::int64_t TickCount(const DateTime& when);

// Waits for that many changes of the tick counter; a count of 0 or below
// returns at once. The first change can come after less than a full tick, as
// on the PC.
void PauseTicks(Clock& clock, int count);

}  // namespace vtx
