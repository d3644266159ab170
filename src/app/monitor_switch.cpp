/*
 * Starts and stops monitoring and controls, keeping the run state, the tick's requests and the
 * status fields in step. Monitoring is handled first because startControls looks at whether it is
 * on. Each start fills in the tick's fields before runCycleNow, since the first cycle runs inside
 * that call and reads them.
 */
#include "app/monitor_switch.h"

#include <cstdint>
#include <string>

#include "acquisition/output_writes.h"
#include "acquisition/run_switch.h"
#include "app/background_tick.h"
#include "app/system.h"
#include "control/control_engine.h"
#include "control/output_channels.h"
#include "support/dates.h"
#include "support/status_line.h"

namespace vtx {

namespace {

// The first cycle runs at once, on the next whole second.
void runCycleNow(System& system) {
    std::string key;
    BackgroundTick(system, TickMode::Immediate, key);
}

void startMonitoring(System& system) {
    TickState& tick = system.tick;
    system.run.monitor = MonitorState::On;
    // Makes the cycle clear its count and gaps, so time spent switched off is not taken for a gap.
    tick.Restart = true;
    // Whichever of monitoring and controls starts first makes this request; the second does not
    // repeat it.
    if (!system.run.controlsOn()) {
        tick.PioSetupRequest = true;
    }
    // The sum may pass midnight: 86390 plus 60 gives 86450, which the cycle brings back to 50.
    tick.NextWriteTime = static_cast<std::int32_t>(SecondsOfDay(system.machine.clock.now())) +
                         system.settings.DiskWriteInterval;
    tick.NewValues = true;
    ShowMonitorField(system.machine.screen, RunMark::On);
    runCycleNow(system);
}

// No output level from before the switch comes back without a decision.
void startControls(System& system) {
    ResetControlEngine(system);
    system.tick.ControlSuspension = ControlRequest::None;
    UpdateOutputLevels(system);
    SetOutputImagesOff(system);
    system.run.control = ControlState::On;
    ShowControlField(system.machine.screen, RunMark::On);
    // With monitoring on, cycles already run and controls simply join them.
    if (!system.run.monitoring()) {
        system.tick.Restart = true;
        system.tick.PioSetupRequest = true;
        runCycleNow(system);
    }
}

}  // namespace

void SwitchMonitorControl(System& system, Switch monitor, Switch control) {
    if (monitor == Switch::On) {
        startMonitoring(system);
    } else if (monitor == Switch::Off) {
        SwitchMonitoringOff(system);
    }
    if (control == Switch::On && system.settings.ControlKey == "Y") {
        startControls(system);
    } else if (control == Switch::Off) {
        SwitchControlsOff(system);
        ResetControlEngine(system);
        system.tick.ControlSuspension = ControlRequest::None;
    }
}

}  // namespace vtx
