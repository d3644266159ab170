#include "storage/month_dir.h"

#include "storage/record_layout.h"
#include "storage/storage_parts.h"
#include "support/dates.h"
#include "support/messages/message_table.h"
#include "support/services.h"

namespace vtx {

namespace {

// Whether the directory is there, made now when it was not. A directory
// once found is not looked for again until the name changes or an append
// misses its file (RecheckMonthDir).
bool monthDirReady(StorageParts& system, const std::string& dir) {
    if (dir == system.confirmedMonthDir) {
        return true;
    }
    FileServices& files = system.files;
    if (files.CountDirs(dir) == 0 && !files.MakeDir(dir)) {
        return false;
    }
    system.confirmedMonthDir = dir;
    return true;
}

// Whether MonthDir is the month's directory as ResolveMonthDir last named
// and found it, on the same day for the same data directory: the checks
// after every card of every cycle then have nothing to do.
bool stillResolved(const StorageParts& system, int day) {
    const std::optional<StorageParts::MonthDirName>& named = system.monthDirNamed;
    const std::string& dir = system.global.MonthDir;
    const std::string& found = system.confirmedMonthDir;
    return day != kInvalidDay && named && named->day == day &&
           named->dataDir == system.global.DataDir && !found.empty() &&
           dir.size() == found.size() + 1 && dir.starts_with(found) && dir.ends_with('\\');
}

}  // namespace

void NameMonthDir(StorageParts& system) {
    GlobalState& global = system.global;
    const DateTime today = system.machine.clock.now();
    const std::string date = DateTextLong(today);  // mm-dd-yyyy
    const std::string yy = date.substr(8, 2);
    const std::string mm = date.substr(0, 2);
    global.TodayCode = yy + mm + "mo";
    global.TodayText = mm + "/" + date.substr(3, 2) + "/" + yy;
    global.MonthDir = MonthDirOfCode(global.DataDir, global.TodayCode);
}

bool ResolveMonthDir(StorageParts& system) {
    GlobalState& global = system.global;
    const int day = DayNumber(system.machine.clock.now());
    if (stillResolved(system, day)) {
        return true;
    }
    NameMonthDir(system);
    global.MonthDir.pop_back();
    if (!monthDirReady(system, global.MonthDir)) {
        if (ShowMessage(system,
                        MessageText(MessageModule::Acquire, 6) + global.MonthDir +
                            MessageText(MessageModule::Acquire, 7),
                        message_kind::kNotice)
                .abandon) {
            EndProgramInOrder(system);
        }
        global.MonthDir = "C:\\";
        return !system.files.DriveValid('C');
    }
    global.MonthDir += "\\";
    system.monthDirNamed = StorageParts::MonthDirName{day, global.DataDir};
    return true;
}

void RecheckMonthDir(StorageParts& system) {
    std::string dir = system.global.MonthDir;
    if (dir.ends_with('\\')) {
        dir.pop_back();
    }
    if (dir.empty() || dir != system.confirmedMonthDir) {
        return;
    }
    system.confirmedMonthDir.clear();
    static_cast<void>(monthDirReady(system, dir));
}

}  // namespace vtx
