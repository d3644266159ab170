#pragma once

#include "platform/mouse.h"
#include "platform/text_screen.h"

namespace vtx {

// The text screen as the terminal shows it, with the mouse driver's pointer
// (the cell's colours inverted) while the driver shows it. The terminal draws
// a pointer of its own, and until it has reported the mouse once the driver's
// position is only where the driver starts, so the driver's pointer is left
// out until then.
TextScreen textFrame(const TextScreen& screen, const Mouse& mouse, bool mouseReported);

}  // namespace vtx
