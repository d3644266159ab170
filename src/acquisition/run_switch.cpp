/*
 * Switches monitoring and controls off, keeping the run state, the status fields and the cards in
 * step. The CTM-05 counters serve both, so each switch disarms them only when the other side is
 * not running.
 */
#include "acquisition/run_switch.h"

#include "acquisition/acquisition_parts.h"
#include "acquisition/card_passes.h"
#include "acquisition/card_reset.h"
#include "support/status_line.h"

namespace vtx {

void SwitchMonitoringOff(AcquisitionParts& system) {
    system.run.monitor = MonitorState::Off;
    ShowMonitorField(system.machine.screen, RunMark::Off);
    if (!system.run.controlsOn()) {
        RearmCtm05Cards(system, false);
    }
}

void SwitchControlsOff(AcquisitionParts& system) {
    if (!system.run.monitoring()) {
        RearmCtm05Cards(system, false);
    }
    PutOutputsInSafeState(system);
    system.run.control = ControlState::Off;
    ShowControlField(system.machine.screen, RunMark::Off);
}

void SwitchEverythingOff(AcquisitionParts& system) {
    // With both on, this call leaves the counters armed for the controls; the next one finds
    // monitoring off and disarms them.
    SwitchMonitoringOff(system);
    SwitchControlsOff(system);
}

void DrawStatusLine(AcquisitionParts& system) {
    DrawStatusLine(system.machine.screen, system.machine.clock.now(), system.run,
                   system.settings.StatusText);
}

}  // namespace vtx
