#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <string_view>

namespace vtx {

// The keyboard as the program sees it: key texts of one character for an
// ordinary key, or NUL + scan code for an extended key (support/keys.h names
// them). poll() may block up to its timeout, so wait loops never spin.
class Keyboard {
  public:
    // How long a poll outside the wait primitive blocks (which itself waits
    // until the next clock second).
    static constexpr std::chrono::milliseconds kPollInterval{50};

    virtual ~Keyboard() = default;

    // The next key, or "" when none arrived within the timeout. Keys stuffed
    // into the buffer come first. Once an end has been requested every poll
    // answers Ctrl+C, which every wait loop turns into the orderly end.
    std::string poll(std::chrono::milliseconds timeout);

    // -1 while an Alt key is held, as the BIOS shift flags tell it; 0 otherwise.
    virtual bool altDown() const { return false; }

    // Whether Ctrl+Enter reaches the program as itself. A terminal sends the
    // same byte for Ctrl+Enter and Ctrl+J until it has shown that it can tell
    // them apart, so the accept key is named as Ctrl+J beside it until then.
    virtual bool reportsCtrlEnter() const { return true; }

    // Puts key codes into the buffer as if typed; a NUL byte and the byte after
    // it make one extended key.
    void stuff(std::string_view codes);

    // Asks the program to end in order (a signal, the end of a script).
    void requestEnd() { endRequested_ = true; }
    bool endRequested() const { return endRequested_; }

  protected:
    // Waits for host input up to the timeout; "" when none came.
    virtual std::string readKey(std::chrono::milliseconds timeout) = 0;

  private:
    std::deque<std::string> buffer_;
    bool endRequested_ = false;
};

}  // namespace vtx
