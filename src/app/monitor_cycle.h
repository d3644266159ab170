#pragma once

#include <cstdint>

namespace vtx {

class System;

// One pass over every card, the resultant values and the data files; called
// only by the background tick. `nextWriteTime` is when the next data-file
// write becomes due, in seconds since midnight; the cycle moves it on past
// each write and brings it back below 86400 at midnight.
void RunAcquisitionCycle(System& system, std::int32_t& nextWriteTime);

}  // namespace vtx
