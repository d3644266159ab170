#pragma once

namespace vtx {

class System;

// What the switch does to monitoring or to controls.
enum class Switch { Unchanged, On, Off };

// Switches monitoring, then controls. Switching on runs the first cycle at
// once; controls switch on only when the test's Control Key is "Y".
void SwitchMonitorControl(System& system, Switch monitor, Switch control);

// After the date or time was set while monitoring or controls run: the
// cycles and writes are scheduled from the new time as switching monitoring
// on schedules them (the next cycle a first one, the next write one write
// interval on), and the control steps and schedules count from it, so that
// a clock set back stops no write and no step until the old time.
void RearmAfterClockSet(System& system);

}  // namespace vtx
