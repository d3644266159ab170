#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "frontend/terminal_keys.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/speaker.h"
#include "platform/text_screen.h"

namespace vtx {

class TerminalDisplay;
class TerminalSignals;

// The program in a terminal: shows the text screen (or the graphics page),
// turns the terminal's input into key texts and mouse events, rings the bell
// for the speaker's beeps, and answers the signals a terminal program gets.
// One Terminal may be started at a time.
//
// Terminals report no held modifier keys, so altDown() is a best effort: it
// is true from a key the terminal sent with Alt until the next poll that
// returns anything else.
class Terminal : public Keyboard {
  public:
    Terminal(TextScreen& screen, Mouse& mouse, Graphics& graphics, Speaker& speaker);
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    ~Terminal() override;

    bool start(std::string& error);
    // Puts the terminal back as it was found; also done by the destructor.
    void stop();
    // Hands the terminal to a child program, and takes it back afterwards.
    void release();
    void reclaim();

    // Draws what changed on the screen since the last present.
    void present();

    bool altDown() const override { return altDown_; }
    bool reportsCtrlEnter() const override { return ctrlEnterReported_; }

  protected:
    std::string readKey(std::chrono::milliseconds timeout) override;

  private:
    using Clock = std::chrono::steady_clock;

    std::string inputModesOn() const;
    std::string inputModesOff() const;
    void armSignals();
    bool takeSignals();
    bool waitForInput(Clock::duration wait);
    void readInput();
    void takeInputs(bool inputIdle);
    void apply(const TerminalInput& input);
    void applyMouse(const MouseReport& report);
    void startKeyboardProtocol();
    std::string nextKey();

    TextScreen& screen_;
    Mouse& mouse_;
    Graphics& graphics_;
    Speaker& speaker_;
    std::unique_ptr<TerminalSignals> signals_;
    std::unique_ptr<TerminalDisplay> display_;
    KeyDecoder decoder_;
    std::deque<KeyPress> keys_;
    Clock::time_point lastInput_{};
    long beepsRung_ = 0;
    bool started_ = false;
    bool released_ = false;
    bool keyboardProtocol_ = false;
    bool mouseChanged_ = false;
    // The terminal has reported where the mouse is.
    bool mouseReported_ = false;
    bool altDown_ = false;
    bool ctrlEnterReported_ = false;
};

}  // namespace vtx
