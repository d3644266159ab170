#pragma once

namespace vtx {

// The PC speaker. The program only ever beeps; frontends sound the beeps they
// have not sounded yet (the terminal rings its bell), tests count them.
class Speaker {
  public:
    void beep() { ++beeps_; }
    long beeps() const { return beeps_; }

  private:
    long beeps_ = 0;
};

}  // namespace vtx
