#include "shell/monitor_switch.h"

#include <string>

#include "acquisition/card_reset.h"
#include "shell/system.h"
#include "support/screen_services.h"

namespace vtx {

namespace {

constexpr int kStatusRow = 25;
constexpr int kMonitorColumn = 9;
constexpr int kControlColumn = 22;
constexpr int kOnAttribute = 0x47;   // white on red
constexpr int kOffAttribute = 0x70;  // black on grey

void showField(System& system, int column, bool on) {
    WriteAt(system.machine.screen, on ? " ON " : " OFF", kStatusRow, column,
            on ? kOnAttribute : kOffAttribute);
}

}  // namespace

void SwitchMonitorControl(System& system, std::string_view monitor, std::string_view control) {
    if (monitor == "Y") {
        system.Monitoring = true;
        showField(system, kMonitorColumn, true);
    } else if (monitor == "N") {
        system.Monitoring = false;
        showField(system, kMonitorColumn, false);
    }
    if (control == "Y" && system.settings.ControlKey == "Y") {
        system.ControlState = std::string(control);
        showField(system, kControlColumn, true);
    } else if (control == "N") {
        PutOutputsInSafeState(system);
        system.ControlState.clear();
        showField(system, kControlColumn, false);
    }
}

}  // namespace vtx
