#pragma once

namespace vtx {

class System;

// What the switch does to monitoring or to controls.
enum class Switch { Unchanged, On, Off };

// Switches monitoring, then controls. Switching on runs the first cycle at
// once; controls switch on only when the test's Control Key is "Y".
void SwitchMonitorControl(System& system, Switch monitor, Switch control);

}  // namespace vtx
