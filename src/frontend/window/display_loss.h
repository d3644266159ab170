#pragma once

#include <SDL.h>

namespace vtx {

// Notices when the connection to the window's display is lost (the X server
// ended, the session was killed). Xlib ends the process there by default,
// which would leave the outputs as they are; watched, a lost X connection
// only marks the display dead, so that the program can end in order with
// its safe outputs first. Other display systems are not watched.
class DisplayLoss {
  public:
    DisplayLoss() = default;
    DisplayLoss(const DisplayLoss&) = delete;
    DisplayLoss& operator=(const DisplayLoss&) = delete;

    void watch(SDL_Window* window);
    bool lost() const { return lost_; }

  private:
    bool lost_ = false;
};

}  // namespace vtx
