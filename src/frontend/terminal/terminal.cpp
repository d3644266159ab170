/*
 * Runs the program's screen, keyboard, mouse and bell on a real terminal. start installs the
 * signal handlers, opens the display and asks the terminal which protocols it knows; the answers
 * arrive later among the input. readKey is the main loop: it shows the screen, takes signals,
 * waits for bytes, feeds them to the decoder and hands out queued keys. release and reclaim lend
 * the terminal to a child and take it back, and in between nothing is drawn or read here.
 */
#include "frontend/terminal/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "frontend/terminal/terminal_display.h"
#include "frontend/terminal/terminal_images.h"
#include "frontend/terminal/terminal_modes.h"
#include "frontend/terminal/terminal_signals.h"

namespace vtx {

namespace {

// A lone ESC byte is the Esc key once nothing follows within this time; the
// bytes of one escape sequence arrive together.
constexpr std::chrono::milliseconds kEscDelay{10};
// Under the keyboard protocol the Esc key has a sequence of its own, so a
// lone ESC byte can only begin a sequence, and may wait longer for the rest
// of it on a slow link.
constexpr std::chrono::milliseconds kEscDelayWithProtocol{100};

constexpr std::size_t kReadChunk = 4096;
// The mouse driver counts 8 x 8 pixels to a text cell in the graphics modes.
constexpr int kPixelsPerCell = 8;

// Rounds up, since a remaining 0.4 ms cut to 0 would make readKey spin until its deadline. The cap
// of a minute is harmless because readKey works out the remaining time again after each wait.
int pollMilliseconds(std::chrono::steady_clock::duration wait) {
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    return static_cast<int>(std::clamp<decltype(milliseconds)>(milliseconds, 0, 60'000));
}

}  // namespace

Terminal::Terminal(TextScreen& screen, Mouse& mouse, Graphics& graphics, Speaker& speaker)
    : screen_(screen), mouse_(mouse), graphics_(graphics), speaker_(speaker) {}

Terminal::~Terminal() {
    stop();
}

bool Terminal::start(std::string& error) {
    if (started_) {
        return true;
    }
    // Read before the display opens, so it holds the settings the terminal came with; the second
    // reading below holds those in force once the display is open.
    termios host{};
    if (::tcgetattr(STDIN_FILENO, &host) != 0) {
        error = "standard input and output must be a terminal";
        return false;
    }
    // The handlers go in before curses starts, so that curses keeps its own
    // out of the way.
    auto signals = std::make_unique<TerminalSignals>();
    if (!signals->install(error)) {
        return false;
    }
    auto display = std::make_unique<TerminalDisplay>();
    if (!display->open(error)) {
        return false;
    }
    termios program{};
    ::tcgetattr(STDIN_FILENO, &program);
    // Nothing is stored in the members until both parts have succeeded, so a failed start leaves
    // the terminal unstarted and can be tried again.
    signals_ = std::move(signals);
    display_ = std::move(display);
    started_ = true;
    released_ = false;
    keyboardProtocol_ = false;
    mouseReported_ = false;
    decoder_.clear();
    keys_.clear();
    // Beeps from before the start are not rung.
    beepsRung_ = speaker_.beeps();
    // Needs display_ for its sequences, so it comes after the members are set.
    armSignals();
    signals_->arm(host, program);
    terminal_modes::writeTerminal(inputModesOn());
    // The keyboard protocol is not switched on here but when its reply reaches apply.
    terminal_modes::writeTerminal(terminal_modes::kKeyboardProtocolQuery);
    terminal_modes::writeTerminal(imageProtocolQueries());
    present();
    return true;
}

void Terminal::stop() {
    if (!started_) {
        return;
    }
    // After release the input modes are off already, and popping the keyboard protocol twice would
    // undo a level that isn't ours.
    if (!released_) {
        terminal_modes::writeTerminal(inputModesOff());
    }
    signals_->disarm();
    display_->close();
    display_.reset();
    signals_.reset();
    started_ = false;
    released_ = false;
}

void Terminal::release() {
    if (!started_ || released_) {
        return;
    }
    // The child starts below what the program last wrote (the shell's note).
    present();
    terminal_modes::writeTerminal(inputModesOff());
    display_->suspend();
    signals_->setReleased(true);
    released_ = true;
}

void Terminal::reclaim() {
    if (!started_ || !released_) {
        return;
    }
    signals_->setReleased(false);
    released_ = false;
    display_->resume();
    terminal_modes::writeTerminal(inputModesOn());
    // A sequence cut off by the release must not be joined to bytes that arrive now.
    decoder_.clear();
    present();
}

void Terminal::present() {
    if (!started_ || released_) {
        return;
    }
    display_->show(screen_, mouse_, mouseReported_, graphics_);
    // Compares counts, so several beeps since the last call ring once.
    if (speaker_.beeps() != beepsRung_) {
        beepsRung_ = speaker_.beeps();
        display_->bell();
    }
}

std::string Terminal::inputModesOn() const {
    std::string modes(terminal_modes::kMouseOn);
    modes += terminal_modes::kModifyOtherKeysOn;
    if (keyboardProtocol_) {
        modes += terminal_modes::kKeyboardProtocolPush;
    }
    return modes;
}

std::string Terminal::inputModesOff() const {
    // Undoes inputModesOn in reverse order; the pop is sent just when a push was.
    std::string modes(keyboardProtocol_ ? terminal_modes::kKeyboardProtocolPop : "");
    modes += terminal_modes::kModifyOtherKeysOff;
    modes += terminal_modes::kMouseOff;
    return modes;
}

// The strings are put together here, not when a signal comes, so this must run again whenever the
// keyboard protocol changes.
void Terminal::armSignals() {
    signals_->setSequences(inputModesOff() + display_->hostSequence(),
                           display_->programSequence() + inputModesOn());
}

std::string Terminal::readKey(std::chrono::milliseconds timeout) {
    if (!started_ || released_) {
        return {};
    }
    // Fixed once, so that signals and partial sequences don't start the timeout afresh.
    const Clock::time_point deadline = Clock::now() + timeout;
    present();
    for (;;) {
        if (takeSignals()) {
            present();
        }
        // Checked before the queue: once the end is requested, waiting keys are no longer
        // delivered.
        if (endRequested()) {
            return {};
        }
        // Keys go before a mouse change, which stays noted for a later call.
        if (!keys_.empty()) {
            return nextKey();
        }
        if (mouseChanged_) {
            // Back to the program at once, so that it sees the mouse change.
            mouseChanged_ = false;
            altDown_ = false;
            return {};
        }
        const Clock::time_point now = Clock::now();
        Clock::time_point until = deadline;
        if (decoder_.waiting()) {
            // Without the protocol, an ESC at 0 ms with the deadline at 50 ms shortens the wait to
            // 10 ms; the next round then tells the decoder that nothing follows. If the deadline
            // comes first, the bytes stay in the decoder for the next call.
            const Clock::time_point settled =
                lastInput_ + (keyboardProtocol_ ? kEscDelayWithProtocol : kEscDelay);
            if (now >= settled) {
                takeInputs(true);
                continue;
            }
            until = std::min(deadline, settled);
        }
        if (now >= until) {
            altDown_ = false;
            return {};
        }
        if (waitForInput(until - now)) {
            readInput();
            takeInputs(false);
        }
    }
}

bool Terminal::takeSignals() {
    const TerminalSignals::Events events = signals_->take();
    if (events.end) {
        requestEnd();
    }
    // The window may have changed size while the process was stopped, so continuing counts as a
    // resize as well.
    if (events.resized || events.continued) {
        display_->noteResize();
    }
    if (events.continued) {
        display_->repaint();
    }
    return events.resized || events.continued;
}

bool Terminal::waitForInput(Clock::duration wait) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // A signal also interrupts the poll; the false sends readKey round its loop to takeSignals.
    if (::poll(&input, 1, pollMilliseconds(wait)) <= 0) {
        return false;
    }
    if ((input.revents & POLLIN) == 0) {
        // Hung up or closed: no more keys will come.
        requestEnd();
        return false;
    }
    return true;
}

void Terminal::readInput() {
    std::array<char, kReadChunk> bytes;
    const ssize_t count = ::read(STDIN_FILENO, bytes.data(), bytes.size());
    if (count > 0) {
        decoder_.feed(std::string_view(bytes.data(), static_cast<std::size_t>(count)));
        // Each arrival restarts the delay after which an unfinished sequence is settled.
        lastInput_ = Clock::now();
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        requestEnd();
    }
}

void Terminal::takeInputs(bool inputIdle) {
    while (const std::optional<TerminalInput> input = decoder_.next(inputIdle)) {
        apply(*input);
    }
}

void Terminal::apply(const TerminalInput& input) {
    // Protocol replies are handled before the size check below, so they count even while the
    // window is too small.
    if (std::holds_alternative<KeyboardProtocolReply>(input)) {
        startKeyboardProtocol();
        return;
    }
    if (std::holds_alternative<GraphicsProtocolReply>(input)) {
        display_->offerImages(ImageProtocol::Kitty);
        return;
    }
    if (const auto* attributes = std::get_if<DeviceAttributesReply>(&input)) {
        if (attributes->sixel) {
            display_->offerImages(ImageProtocol::Sixel);
        }
        return;
    }
    // While the window is too small the operator cannot see what a key would
    // do, so keys and clicks are not passed on.
    if (display_->showsSizeNotice()) {
        return;
    }
    if (const auto* press = std::get_if<KeyPress>(&input)) {
        ctrlEnterReported_ = ctrlEnterReported_ || press->ctrlEnter;
        keys_.push_back(*press);
    } else if (const auto* report = std::get_if<MouseReport>(&input)) {
        applyMouse(*report);
    }
}

void Terminal::applyMouse(const MouseReport& report) {
    int row = report.row;
    int col = report.col;
    int lastRow = screen_.rows();
    int lastCol = screen_.columns();
    if (graphics_.mode() != GraphicsMode::Text) {
        // The picture fills the window: back from window cells to the
        // driver's cells of the graphics page.
        const int x = (col - 1) * graphics_.width() / std::max(1, display_->columns());
        const int y = (row - 1) * graphics_.height() / std::max(1, display_->rows());
        col = x / kPixelsPerCell + 1;
        row = y / kPixelsPerCell + 1;
        lastCol = graphics_.width() / kPixelsPerCell;
        // Rounded up so that a partial last row counts: 350 pixels make 44 rows.
        lastRow = (graphics_.height() + kPixelsPerCell - 1) / kPixelsPerCell;
    }
    // The window can be larger than the screen; reports outside it are held at the edge.
    row = std::clamp(row, 1, lastRow);
    col = std::clamp(col, 1, lastCol);
    switch (report.action) {
        case MouseReport::Action::Press:
            mouse_.press(report.button, row, col);
            break;
        case MouseReport::Action::Release:
            mouse_.release(report.button, row, col);
            break;
        case MouseReport::Action::Move:
            mouse_.moveTo(row, col);
            break;
    }
    mouseReported_ = true;
    // Makes readKey return without a key.
    mouseChanged_ = true;
}

void Terminal::startKeyboardProtocol() {
    // A repeated reply must not push again, as inputModesOff pops once. While released, the
    // terminal belongs to the child.
    if (keyboardProtocol_ || released_) {
        return;
    }
    keyboardProtocol_ = true;
    terminal_modes::writeTerminal(terminal_modes::kKeyboardProtocolPush);
    // The stored signal sequences lack the push and pop until they are rebuilt, which has to
    // follow the flag.
    armSignals();
}

// The queue must not be empty. altDown_ follows the key handed out, not the newest one read.
std::string Terminal::nextKey() {
    KeyPress press = std::move(keys_.front());
    keys_.pop_front();
    altDown_ = press.alt;
    return std::move(press.text);
}

}  // namespace vtx
