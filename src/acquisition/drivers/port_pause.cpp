#include "acquisition/drivers/port_pause.h"

namespace vtx {

// The volatile access is an observable effect, so the call cannot be found
// pure and removed; noinline keeps it a call.
[[gnu::noinline]] void PortPause() {
    volatile int step = 0;
    step = step + 1;
}

}  // namespace vtx
