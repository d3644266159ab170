#pragma once

namespace vtx {

struct AcquisitionParts;

// Stops monitoring: the monitor field shows " OFF"; unless controls are on,
// the CTM-05 counters are disarmed and cleared.
void SwitchMonitoringOff(AcquisitionParts& system);
// Stops controls: with monitoring off the CTM-05 counters are disarmed first;
// every output goes to its safe state and the control field shows " OFF".
void SwitchControlsOff(AcquisitionParts& system);
// Both, monitoring first: what an error in a cycle does.
void SwitchEverythingOff(AcquisitionParts& system);

// Row 25 drawn again from the run state and the test title.
void DrawStatusLine(AcquisitionParts& system);

}  // namespace vtx
