#pragma once

#include <deque>
#include <functional>
#include <optional>

#include "platform/clock.h"
#include "platform/keyboard.h"

namespace vtx {

// A keyboard for tests and headless runs. Keys come from a queue, or from a
// hook that is asked at every poll (the headless script runner). A poll that
// finds no key lets the virtual clock run for the whole timeout, so waiting
// costs no real time.
class VirtualKeyboard : public Keyboard {
  public:
    // Answers one poll: a key text, or nullopt for no key.
    using PollHook = std::function<std::optional<std::string>(std::chrono::milliseconds timeout)>;

    explicit VirtualKeyboard(VirtualClock& clock) : clock_(clock) {}

    void press(std::string keyText) { queue_.push_back(std::move(keyText)); }
    void setPollHook(PollHook hook) { hook_ = std::move(hook); }
    void setAltDown(bool down) { alt_ = down; }
    bool altDown() const override { return alt_; }
    void setReportsCtrlEnter(bool reports) { ctrlEnter_ = reports; }
    bool reportsCtrlEnter() const override { return ctrlEnter_; }
    long polls() const { return polls_; }

  protected:
    std::string readKey(std::chrono::milliseconds timeout) override;

  private:
    VirtualClock& clock_;
    std::deque<std::string> queue_;
    PollHook hook_;
    bool alt_ = false;
    bool ctrlEnter_ = true;
    long polls_ = 0;
};

}  // namespace vtx
