#pragma once

#include <SDL.h>

#include "frontend/window_keys.h"

namespace vtx {

// The PC key an SDL key event stands for. The keypad gives navigation keys
// while Num Lock is off, as on the PC, and its characters as text while it is on.
KeyStroke strokeOf(const SDL_Keysym& keysym);

}  // namespace vtx
