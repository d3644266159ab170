#include "shell/monitor_switch.h"

#include <string>

#include "shell/system.h"

namespace vtx {

void SwitchMonitorControl(System& system, std::string_view monitor, std::string_view control) {
    if (monitor == "Y") {
        system.Monitoring = true;
    } else if (monitor == "N") {
        system.Monitoring = false;
    }
    if (control == "Y") {
        system.ControlState = std::string(control);
    } else if (control == "N") {
        system.ControlState.clear();
    }
}

}  // namespace vtx
