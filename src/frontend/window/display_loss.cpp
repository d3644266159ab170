#include "frontend/window/display_loss.h"

#include <SDL_syswm.h>

namespace vtx {

namespace {

// Xlib's own handler of a lost connection ends the process; this one only
// returns, and Xlib then calls the display's exit handler below.
int keepGoing(Display*) {
    return 0;
}

// Called by Xlib in place of its exit; the display answers nothing from now on.
void onConnectionLost(Display*, void* lost) {
    *static_cast<bool*>(lost) = true;
}

}  // namespace

void DisplayLoss::watch(SDL_Window* window) {
    lost_ = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        XSetIOErrorHandler(keepGoing);
        XSetIOErrorExitHandler(info.info.x11.display, onConnectionLost, &lost_);
    }
}

}  // namespace vtx
