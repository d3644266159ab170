#pragma once

#include <cstdint>

namespace vtx {

class System;

// Free bytes below which the data drive counts as full.
inline constexpr std::int64_t kMinimumFreeBytes = 2000;

// One pass over every card, the resultant values and the data files; called
// only by the background tick. `nextWriteTime` is when the next data-file
// write becomes due, in seconds since midnight; the cycle moves it on past
// each write and brings it back below 86400 at midnight.
void RunAcquisitionCycle(System& system, std::int32_t& nextWriteTime);

// False when the data drive is full: monitoring has been switched off and
// the operator told, and the cycle must end at once.
bool CheckDiskSpace(System& system);

}  // namespace vtx
