#include "support/error_log.h"

#include <string>

#include "support/dates.h"
#include "support/services.h"

namespace vtx {

namespace {

constexpr std::int64_t kLogSpaceNeeded = 2000;

}  // namespace

bool DataDriveHasLogRoom(Services& system) {
    const std::string& dataDir = system.global.DataDir;
    const char drive =
        dataDir.size() >= 2 && dataDir[1] == ':' ? dataDir[0] : system.files.CurrentDrive();
    return system.files.DiskFree(drive) > kLogSpaceNeeded;
}

void AppendErrorLog(Services& system, std::string_view text) {
    const std::string& dataDir = system.global.DataDir;
    // The caller may be reporting a file error: the log must not change the
    // error number it looks at afterwards.
    const int callersError = system.fileErrors.FileErrorNumber();
    if (DataDriveHasLogRoom(system)) {
        const DateTime now = system.machine.clock.now();
        system.files.AppendText(dataDir + "Error.Mes",
                                DateTextLong(now) + TimeText(now) + std::string(text) + "\r\n");
    }
    system.fileErrors.SetFileErrorNumber(callersError);
}

}  // namespace vtx
