#pragma once

#include <cstdint>

namespace vtx {

struct StorageParts;

// The free bytes of the data directory's drive. The host is asked once; after
// it the bytes the program writes are taken off its answer, until
// ForgetDataDriveRoom, so that the acquisition cycle checks the room after
// every card at the cost of one reading. -1 when the drive cannot tell.
std::int64_t DataDriveFreeBytes(StorageParts& system);

// The next DataDriveFreeBytes asks the host again: the start of every
// acquisition cycle, so that what others write to the drive is seen within
// a cycle.
void ForgetDataDriveRoom(StorageParts& system);

}  // namespace vtx
