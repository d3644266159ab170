#pragma once

namespace vtx {

struct AcquisitionParts;

// Puts every output channel into its safe state, in real mode only (demo
// mode never touches a port): OP1..OP4 of every loaded DAS-8 card to 0, then
// every PIO card programmed with all its ports as outputs (which drives
// every line to 0), and then every output a control entry drives to its
// off-level (1 for a reverse-acting one) and every MAO-8 output to its off
// end (the high end of its range for a reverse-acting entry, the low end
// otherwise). An Esc on a DAS-8 write error ends the DAS-8 half. The tables
// follow in every mode: the controlled images and states at their
// off-levels, the MAO-8 values at their off ends, so that nothing from before
// comes back without a decision.
void PutOutputsInSafeState(AcquisitionParts& system);

}  // namespace vtx
