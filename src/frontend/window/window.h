#pragma once

#include <SDL.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "frontend/window/beeper.h"
#include "frontend/window/display_loss.h"
#include "frontend/window_canvas.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/speaker.h"
#include "platform/text_screen.h"

namespace vtx {

class WindowSignals;

// The program in a desktop window, through SDL: shows the text screen in the
// program's own character set (or the displayed graphics page) scaled by a
// whole factor, turns the window's key and mouse events into key texts and
// mouse events, and sounds the speaker's beeps. Closing the window, losing
// the display, or an end signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT) requests
// the orderly end.
class Window : public Keyboard {
  public:
    Window(TextScreen& screen, Mouse& mouse, Graphics& graphics, Speaker& speaker);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() override;

    // Whether the environment names a desktop to open a window on.
    static bool desktopAvailable();

    bool start(std::string& error);
    // Closes the window; also done by the destructor.
    void stop();

    // Draws what changed since the last present.
    void present();

    bool altDown() const override;

  protected:
    std::string readKey(std::chrono::milliseconds timeout) override;

  private:
    using Clock = std::chrono::steady_clock;

    // True for a mouse button, which the program must see before what follows.
    bool handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void takeKey(const SDL_Keysym& keysym);
    void takeText(const char* utf8);
    void moveMouse(int x, int y);
    bool takeButton(const SDL_MouseButtonEvent& event);
    BlinkPhase phaseAt(Clock::time_point now) const;
    void noteNextBlink(Clock::time_point now, const TextScreen& frame);
    // Paints the canvas; the pixels that changed.
    std::optional<WindowCanvas::Rect> paint(Clock::time_point now);
    bool fitWindow();
    void send(const WindowCanvas::Rect& rect);
    void showHostPointer(bool shown);

    TextScreen& screen_;
    Mouse& mouse_;
    Graphics& graphics_;
    Speaker& speaker_;
    std::unique_ptr<WindowSignals> signals_;
    DisplayLoss displayLoss_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* canvasSurface_ = nullptr;
    WindowCanvas canvas_;
    int canvasWidth_ = 0;
    int canvasHeight_ = 0;
    int scale_ = 1;
    std::deque<std::string> keys_;
    Clock::time_point started_{};
    std::optional<Clock::time_point> nextBlink_;
    Beeper beeper_;
    long beepsRung_ = 0;
    bool surfaceStale_ = true;
    bool mouseChanged_ = false;
    // The window has seen the mouse over it.
    bool mouseReported_ = false;
    // The text of the last key stroke is not typed: the stroke was taken as a key.
    bool swallowText_ = false;
    std::optional<bool> hostPointerShown_;
};

}  // namespace vtx
