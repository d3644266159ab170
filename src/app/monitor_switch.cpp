#include "app/monitor_switch.h"

#include <string>

#include "acquisition/card_passes.h"
#include "acquisition/card_reset.h"
#include "app/background_tick.h"
#include "app/system.h"
#include "support/dates.h"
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

// The first cycle runs at once, on the next whole second.
void runCycleNow(System& system) {
    std::string key;
    BackgroundTick(system, system.settings.AcquisitionInterval, "Immed", key);
}

void startMonitoring(System& system) {
    TickState& tick = system.tick;
    system.Monitoring = true;
    tick.Restart = true;
    if (system.ControlState != "Y") {
        tick.PioSetupRequest = true;
    }
    tick.NextWriteTime = static_cast<std::int32_t>(SecondsOfDay(system.machine.clock.now())) +
                         system.settings.DiskWriteInterval;
    tick.NewValues = true;
    showField(system, kMonitorColumn, true);
    runCycleNow(system);
}

void startControls(System& system) {
    system.ControlState = std::string(1, 'Y');
    showField(system, kControlColumn, true);
    if (!system.Monitoring) {
        system.tick.Restart = true;
        system.tick.PioSetupRequest = true;
        runCycleNow(system);
    }
}

}  // namespace

void SwitchMonitorControl(System& system, std::string_view monitor, std::string_view control) {
    if (monitor == "Y") {
        startMonitoring(system);
    } else if (monitor == "N") {
        system.Monitoring = false;
        showField(system, kMonitorColumn, false);
        if (system.ControlState != "Y") {
            RearmCtm05Cards(system, false);
        }
    }
    if (control == "Y" && system.settings.ControlKey == "Y") {
        startControls(system);
    } else if (control == "N") {
        if (!system.Monitoring) {
            RearmCtm05Cards(system, false);
        }
        PutOutputsInSafeState(system);
        system.ControlState.clear();
        showField(system, kControlColumn, false);
    }
}

}  // namespace vtx
