#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/config_parts.h"

namespace vtx {

// What the data files keep between appends.
struct StorageParts : ConfigParts {
    StorageParts(Machine& machine, std::string_view commandLine)
        : Services(machine, commandLine), ConfigParts(machine, commandLine) {}

    // The monthly directory last found or created, without its "\". It is
    // looked for again when the date gives another name, and when a data
    // file is missing from it, so that a directory removed while the program
    // runs is made again by the next record.
    std::string confirmedMonthDir;
    // The day (DayNumber) and data directory MonthDir was last resolved for.
    struct MonthDirName {
        int day = 0;
        std::string dataDir;
    };
    std::optional<MonthDirName> monthDirNamed;

    // The data drive's free bytes as the host last gave them, with the bytes
    // the file services had written by then (storage/drive_room).
    struct DriveRoom {
        char drive = 'C';
        std::int64_t freeBytes = 0;
        std::int64_t writtenBefore = 0;
    };
    std::optional<DriveRoom> dataDriveRoom;
};

}  // namespace vtx
