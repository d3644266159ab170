/*
 * Answers from one free-space reading kept in system.dataDriveRoom, tied to its drive letter, less
 * what BytesWritten has grown by since.
 */
#include "storage/drive_room.h"

#include <algorithm>

#include "storage/storage_parts.h"

namespace vtx {

namespace {

// The drive of the data directory, C: when it names none.
char dataDrive(const GlobalState& global) {
    const std::string& dataDir = global.DataDir;
    return dataDir.size() >= 2 && dataDir[1] == ':' ? dataDir[0] : 'C';
}

}  // namespace

std::int64_t DataDriveFreeBytes(StorageParts& system) {
    const char drive = dataDrive(system.global);
    const std::int64_t written = system.files.BytesWritten();
    std::optional<StorageParts::DriveRoom>& room = system.dataDriveRoom;
    if (!room || room->drive != drive) {
        const std::int64_t free = system.machine.disk.freeBytes(drive);
        // A failed reading is not kept, so the next call asks the host again.
        if (free < 0) {
            room.reset();
            return free;
        }
        room = StorageParts::DriveRoom{drive, free, written};
    }
    // With 1000 bytes free at the reading and 300 written since, this gives 700; it stops at 0
    // because a negative answer means failure.
    return std::max<std::int64_t>(room->freeBytes - (written - room->writtenBefore), 0);
}

void ForgetDataDriveRoom(StorageParts& system) {
    system.dataDriveRoom.reset();
}

}  // namespace vtx
