#pragma once

namespace vtx {

struct AcquisitionParts;

// Puts every output channel into its safe state: OP1..OP4 of every loaded
// DAS-8 card to 0, in real mode only (demo mode never touches a port). An
// Esc on a write error ends the step. The PIO half, every port programmed as
// an output, joins here with the PIO driver.
void PutOutputsInSafeState(AcquisitionParts& system);

}  // namespace vtx
