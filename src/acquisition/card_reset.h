#pragma once

namespace vtx {

class System;

// Puts every output channel into its safe state: all DAS-8 outputs to 0 and
// every PIO card programmed as all outputs. Installed card drivers add their
// part as they arrive; with no cards installed there is nothing to do.
void PutOutputsInSafeState(System& system);

}  // namespace vtx
