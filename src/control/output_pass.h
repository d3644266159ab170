#pragma once

namespace vtx {

struct ControlParts;

// One pass over entries 1..count that puts each entry's decided level on
// its output, then the PIO ports and the DAS-8 outputs. The state decides
// here: "OFF" gives the off-level (an analog output its off end: the low end
// of its range, or the high end for a reverse-acting "E" or "P" entry), "ON"
// the on-level (an analog output its other end). Entries under automatic
// control ("AUT") are the control engine's, which decides them in the same
// pass; until it does they keep their output. Entries whose card is not
// loaded are passed over. The output value shown is the level written: "ON"
// for 1, "OFF" for 0. False when a DAS-8 write error was left with Esc.
bool RunOutputPass(ControlParts& system);

// The control and PIO step's part before the PIO cards are read: while
// controls run and are not suspended, the output levels are refreshed and
// one pass runs.
void ControlStep(ControlParts& system);

}  // namespace vtx
