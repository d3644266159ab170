#pragma once

#include <SDL.h>

#include <chrono>
#include <optional>

namespace vtx {

// The PC speaker's beep through the host's sound: a square wave in the tone
// of the PC's bell. The sound device is open only while a beep plays, so an
// idle program has no sound thread running; a host without sound is asked
// once and the program beeps on without it.
class Beeper {
  public:
    using Clock = std::chrono::steady_clock;

    Beeper() = default;
    Beeper(const Beeper&) = delete;
    Beeper& operator=(const Beeper&) = delete;
    ~Beeper() { close(); }

    void beep(Clock::time_point now);
    // Closes the device once the beep has played.
    void closeWhenDone(Clock::time_point now);
    // When closeWhenDone() has work to do; nullopt while nothing plays.
    std::optional<Clock::time_point> due() const { return playsUntil_; }
    void close();

  private:
    bool open();

    SDL_AudioDeviceID device_ = 0;
    std::optional<Clock::time_point> playsUntil_;
    bool failed_ = false;
};

}  // namespace vtx
