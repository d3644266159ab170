#include "acquisition/background_tick.h"

#include "shell/end_program.h"
#include "shell/status_line.h"
#include "shell/system.h"
#include "support/dates.h"
#include "support/keys.h"

namespace vtx {

namespace {

// The date and time on row 25, at most once a second.
void showClock(System& system, std::string_view mode) {
    if (mode == "Graph") {
        return;
    }
    const DateTime now = system.machine.clock.now();
    const int seconds = now.hour * 3600 + now.minute * 60 + now.second;
    const std::string date = DateTextLong(now);
    if (seconds == system.lastClockDisplay && mode != "SetTme" && date == system.lastDateShown) {
        return;
    }
    DrawStatusClock(system);
    system.lastClockDisplay = seconds;
    system.lastDateShown = date;
}

}  // namespace

void BackgroundTick(System& system, int, std::string_view mode, const std::string& key) {
    if (key.size() == 1 && key[0] == key::kCtrlC) {
        EndProgram(system);
    }
    showClock(system, mode);
}

}  // namespace vtx
