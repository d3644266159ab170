#include "frontend/window/window.h"

#include <algorithm>
#include <cstdlib>

#include "frontend/terminal_pointer.h"
#include "frontend/window/sdl_keys.h"
#include "frontend/window/window_signals.h"
#include "platform/graphics_text.h"

namespace vtx {

namespace {

constexpr const char* kTitle = "Vantrix";
// The PC's blink, from a vertical retrace of 70 Hz: the cursor changes every
// 8 frames, blinking characters every 16.
constexpr std::chrono::microseconds kCursorBlinkHalf{8'000'000 / 70};
constexpr std::chrono::microseconds kTextBlinkHalf{16'000'000 / 70};
constexpr std::uint8_t kBlinkBit = 0x80;
// The mouse driver counts 8 x 8 pixels to a text cell in the graphics modes.
constexpr int kDriverCellPixels = 8;

int waitMilliseconds(std::chrono::steady_clock::duration wait) {
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    return static_cast<int>(std::clamp<decltype(milliseconds)>(milliseconds, 1, 60'000));
}

bool environmentNames(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool anyBlinks(const TextScreen& frame) {
    for (int row = 1; row <= frame.rows(); ++row) {
        for (int col = 1; col <= frame.columns(); ++col) {
            if ((frame.cell(row, col).attr & kBlinkBit) != 0) {
                return true;
            }
        }
    }
    return false;
}

// The part of the window's display that windows may take (without panels).
std::optional<SDL_Rect> usableBounds(int displayIndex) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(std::max(0, displayIndex), &usable) != 0 || usable.w <= 0 ||
        usable.h <= 0) {
        return std::nullopt;
    }
    return usable;
}

// The largest whole factor at which a picture fits the desktop, at least 1.
int scaleToFit(const std::optional<SDL_Rect>& usable, int width, int height) {
    if (!usable || width <= 0 || height <= 0) {
        return 1;
    }
    return std::max(1, std::min(usable->w / width, usable->h / height));
}

// Moves a window that grew past the edge of the desktop back onto it.
void keepInside(SDL_Window* window, const SDL_Rect& usable) {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    const int insideX = std::max(usable.x, std::min(x, usable.x + usable.w - width));
    const int insideY = std::max(usable.y, std::min(y, usable.y + usable.h - height));
    if (insideX != x || insideY != y) {
        SDL_SetWindowPosition(window, insideX, insideY);
    }
}

// How long after the start the half of a blink after `sinceStart` begins.
std::chrono::microseconds nextHalf(std::chrono::steady_clock::duration sinceStart,
                                   std::chrono::microseconds half) {
    return (sinceStart / half + 1) * half;
}

}  // namespace

Window::Window(TextScreen& screen, Mouse& mouse, Graphics& graphics, Speaker& speaker)
    : screen_(screen), mouse_(mouse), graphics_(graphics), speaker_(speaker) {}

Window::~Window() {
    stop();
}

bool Window::desktopAvailable() {
    return environmentNames("DISPLAY") || environmentNames("WAYLAND_DISPLAY");
}

bool Window::start(std::string& error) {
    if (window_ != nullptr) {
        return true;
    }
    // The end signals are the window's own, handled as the terminal does.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's surface goes to the display as it is (shared memory under
    // X), without SDL's trial of an OpenGL context first: copying changed rows
    // needs no 3D driver and its threads.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    started_ = Clock::now();
    canvas_.forget();
    canvasWidth_ = 0;
    canvasHeight_ = 0;
    mouseReported_ = false;
    // The window opens in the middle of the first display at the size of
    // the picture it opens with.
    paint(started_);
    scale_ = scaleToFit(usableBounds(0), canvas_.width(), canvas_.height());
    window_ =
        SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         canvas_.width() * scale_, canvas_.height() * scale_, SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_StartTextInput();
    displayLoss_.watch(window_);
    signals_ = std::make_unique<WindowSignals>();
    beepsRung_ = speaker_.beeps();
    keys_.clear();
    present();
    SDL_ShowWindow(window_);
    return true;
}

void Window::stop() {
    if (window_ == nullptr) {
        return;
    }
    SDL_StopTextInput();
    beeper_.close();
    if (canvasSurface_ != nullptr) {
        SDL_FreeSurface(canvasSurface_);
        canvasSurface_ = nullptr;
    }
    // A lost display would wait for ever for the answers to closing the
    // window; the process ends without them.
    if (!displayLoss_.lost()) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
    window_ = nullptr;
    signals_.reset();
}

bool Window::altDown() const {
    return (SDL_GetModState() & KMOD_LALT) != 0;
}

std::string Window::readKey(std::chrono::milliseconds timeout) {
    if (window_ == nullptr) {
        return {};
    }
    const Clock::time_point deadline = Clock::now() + timeout;
    present();
    for (;;) {
        if (signals_->endRequested() || displayLoss_.lost()) {
            requestEnd();
        }
        if (endRequested()) {
            return {};
        }
        if (!keys_.empty()) {
            std::string key = std::move(keys_.front());
            keys_.pop_front();
            return key;
        }
        if (mouseChanged_) {
            // Back to the program at once, so that it sees the mouse change.
            mouseChanged_ = false;
            return {};
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            return {};
        }
        Clock::time_point until = nextBlink_ ? std::min(deadline, *nextBlink_) : deadline;
        if (const std::optional<Clock::time_point> beepDone = beeper_.due()) {
            until = std::min(until, *beepDone);
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, waitMilliseconds(until - now)) != 0) {
            // The program sees a button's press before the events after it,
            // so that a quick click is not only a release to it.
            bool button = handle(event);
            while (!button && SDL_PollEvent(&event) != 0) {
                button = handle(event);
            }
        }
        present();
    }
}

bool Window::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            requestEnd();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_KEYDOWN:
            takeKey(event.key.keysym);
            break;
        case SDL_TEXTINPUT:
            takeText(event.text.text);
            break;
        case SDL_MOUSEMOTION:
            moveMouse(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return takeButton(event.button);
        default:
            break;
    }
    return false;
}

void Window::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            requestEnd();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            surfaceStale_ = true;
            break;
        default:
            break;
    }
}

void Window::takeKey(const SDL_Keysym& keysym) {
    const KeyStroke stroke = strokeOf(keysym);
    swallowText_ = !strokeTypesText(stroke);
    if (std::optional<std::string> text = strokeKeyText(stroke)) {
        keys_.push_back(std::move(*text));
    }
}

void Window::takeText(const char* utf8) {
    if (swallowText_) {
        swallowText_ = false;
        return;
    }
    for (std::string& key : typedKeys(utf8)) {
        keys_.push_back(std::move(key));
    }
}

void Window::moveMouse(int x, int y) {
    const int pixelX = x / scale_;
    const int pixelY = y / scale_;
    const bool text = graphics_.mode() == GraphicsMode::Text;
    const int cellHeight = text ? kCellHeight : kDriverCellPixels;
    const int lastRow = text ? screen_.rows() : (graphics_.height() + cellHeight - 1) / cellHeight;
    const int lastCol = text ? screen_.columns() : graphics_.width() / kDriverCellPixels;
    const int row = std::clamp(pixelY / cellHeight + 1, 1, lastRow);
    const int col = std::clamp(pixelX / kDriverCellPixels + 1, 1, lastCol);
    const Mouse::State before = mouse_.state();
    if (!mouseReported_ || before.row != row || before.col != col) {
        mouse_.moveTo(row, col);
        mouseChanged_ = true;
    }
    mouseReported_ = true;
}

bool Window::takeButton(const SDL_MouseButtonEvent& event) {
    const int button = event.button == SDL_BUTTON_LEFT    ? Mouse::kLeft
                       : event.button == SDL_BUTTON_RIGHT ? Mouse::kRight
                                                          : 0;
    if (button == 0) {
        return false;
    }
    moveMouse(event.x, event.y);
    const Mouse::State at = mouse_.state();
    if (event.state == SDL_PRESSED) {
        mouse_.press(button, at.row, at.col);
    } else {
        mouse_.release(button, at.row, at.col);
    }
    mouseChanged_ = true;
    return true;
}

BlinkPhase Window::phaseAt(Clock::time_point now) const {
    const auto since = now - started_;
    return {(since / kTextBlinkHalf) % 2 == 0, (since / kCursorBlinkHalf) % 2 == 0};
}

// Wakes the wait when something on the screen is due to blink, and only then.
void Window::noteNextBlink(Clock::time_point now, const TextScreen& frame) {
    const auto since = now - started_;
    std::optional<Clock::time_point> next;
    if (frame.cursorVisible() && frame.contains(frame.cursorRow(), frame.cursorCol())) {
        next = started_ + nextHalf(since, kCursorBlinkHalf);
    } else if (anyBlinks(frame)) {
        next = started_ + nextHalf(since, kTextBlinkHalf);
    }
    nextBlink_ = next;
}

void Window::present() {
    if (window_ == nullptr) {
        return;
    }
    const Clock::time_point now = Clock::now();
    std::optional<WindowCanvas::Rect> changed = paint(now);
    // The driver's text pointer stands for the host's over the window.
    const bool text = graphics_.mode() == GraphicsMode::Text;
    showHostPointer(!(text && mouseReported_ && mouse_.pointerVisible()));
    if (fitWindow() || surfaceStale_) {
        changed = WindowCanvas::Rect{0, 0, canvas_.width(), canvas_.height()};
    }
    if (changed) {
        send(*changed);
    }
    // Beeps since the last present sound as one, as a terminal's bell does.
    if (speaker_.beeps() != beepsRung_) {
        beepsRung_ = speaker_.beeps();
        beeper_.beep(now);
    }
    beeper_.closeWhenDone(now);
}

std::optional<WindowCanvas::Rect> Window::paint(Clock::time_point now) {
    if (graphics_.mode() != GraphicsMode::Text) {
        nextBlink_.reset();
        return canvas_.paintGraphics(graphics_);
    }
    const TextScreen frame = textFrame(screen_, mouse_, mouseReported_);
    noteNextBlink(now, frame);
    return canvas_.paintText(frame, phaseAt(now));
}

// Sizes the window to the canvas at the largest whole factor that fits the
// desktop, when the canvas changed its size. True when it did.
bool Window::fitWindow() {
    if (canvas_.width() == canvasWidth_ && canvas_.height() == canvasHeight_ &&
        canvasSurface_ != nullptr) {
        return false;
    }
    canvasWidth_ = canvas_.width();
    canvasHeight_ = canvas_.height();
    if (canvasSurface_ != nullptr) {
        SDL_FreeSurface(canvasSurface_);
    }
    // The surface reads the canvas's own pixels, which keep their place
    // until the canvas changes its size.
    canvasSurface_ = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(canvas_.pixels().data()), canvasWidth_, canvasHeight_, 32,
        canvasWidth_ * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_RGB888);
    if (canvasSurface_ != nullptr) {
        SDL_SetSurfaceBlendMode(canvasSurface_, SDL_BLENDMODE_NONE);
    }
    const std::optional<SDL_Rect> usable = usableBounds(SDL_GetWindowDisplayIndex(window_));
    scale_ = scaleToFit(usable, canvasWidth_, canvasHeight_);
    SDL_SetWindowSize(window_, canvasWidth_ * scale_, canvasHeight_ * scale_);
    // Where the operator put it, as far as it still fits.
    if (usable) {
        keepInside(window_, *usable);
    }
    surfaceStale_ = true;
    return true;
}

void Window::send(const WindowCanvas::Rect& rect) {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr || canvasSurface_ == nullptr) {
        return;
    }
    surfaceStale_ = false;
    SDL_Rect from{rect.left, rect.top, rect.width, rect.height};
    SDL_Rect to{rect.left * scale_, rect.top * scale_, rect.width * scale_, rect.height * scale_};
    if (scale_ == 1) {
        SDL_BlitSurface(canvasSurface_, &from, target, &to);
    } else {
        SDL_BlitScaled(canvasSurface_, &from, target, &to);
    }
    SDL_UpdateWindowSurfaceRects(window_, &to, 1);
}

void Window::showHostPointer(bool shown) {
    if (hostPointerShown_ != shown) {
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
        hostPointerShown_ = shown;
    }
}

}  // namespace vtx
