#include "frontend/terminal/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "frontend/terminal/terminal_modes.h"

namespace vtx {

namespace {

constexpr std::array<int, 4> kEndSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr std::array<int, 4> kFatalSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
constexpr std::size_t kHandledSignals = kEndSignals.size() + kFatalSignals.size() + 3;

constexpr std::size_t kSequenceRoom = 512;

struct Sequence {
    std::array<char, kSequenceRoom> bytes{};
    std::size_t length = 0;
    std::string_view view() const { return {bytes.data(), length}; }
    void set(std::string_view text) {
        length = std::min(text.size(), bytes.size());
        std::copy_n(text.data(), length, bytes.data());
    }
};

using Flag = std::atomic<bool>;
static_assert(Flag::is_always_lock_free, "signal handlers need lock-free flags");

// What the handlers share with the program. Static because a signal handler
// can reach nothing else; the sequences and modes are written only while
// every handled signal is blocked.
struct Shared {
    Flag endRequested{false};
    Flag resized{false};
    Flag continued{false};
    Flag released{false};
    Flag armed{false};
    Flag stopping{false};  // inside the SIGTSTP handler
    termios host{};
    termios program{};
    Sequence leave;
    Sequence enter;
};
Shared shared;

struct PreviousHandler {
    int signal = 0;
    struct sigaction action {};
};
std::array<PreviousHandler, kHandledSignals> previous;
std::size_t previousCount = 0;
bool atExitRegistered = false;

bool ownsTerminal() {
    return shared.armed && !shared.released;
}

void giveTerminalBack() {
    terminal_modes::writeTerminal(shared.leave.view());
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &shared.host);
}

void takeTerminalAgain() {
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &shared.program);
    terminal_modes::writeTerminal(shared.enter.view());
}

void onEnd(int signal) {
    if ((signal == SIGINT || signal == SIGQUIT) && shared.released) {
        return;
    }
    shared.endRequested = true;
}

void onResize(int) {
    shared.resized = true;
}

// The end signals and SIGWINCH wait while a handler runs, so that no handler
// interrupts another halfway through writing the terminal.
struct sigaction actionFor(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int waiting : kEndSignals) {
        sigaddset(&action.sa_mask, waiting);
    }
    sigaddset(&action.sa_mask, SIGWINCH);
    return action;
}

void setDisposition(int signal, void (*handler)(int)) {
    const struct sigaction action = actionFor(handler);
    ::sigaction(signal, &action, nullptr);
}

void onStop(int signal) {
    const int savedErrno = errno;
    const bool owned = ownsTerminal();
    if (owned) {
        giveTerminalBack();
    }
    shared.stopping = true;
    setDisposition(signal, SIG_DFL);
    sigset_t stopOnly;
    sigemptyset(&stopOnly);
    sigaddset(&stopOnly, signal);
    ::raise(signal);
    ::sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
    // Here after SIGCONT, or at once where the kernel discarded the stop (it
    // does for an orphaned process group, as under a shell without job control).
    shared.stopping = false;
    setDisposition(signal, onStop);
    if (owned && ownsTerminal()) {
        takeTerminalAgain();
        shared.continued = true;
    }
    errno = savedErrno;
}

// A continue after a stop is answered at the end of onStop; this one answers
// SIGSTOP, after which the shell may have changed the terminal's modes.
void onContinue(int) {
    const int savedErrno = errno;
    if (ownsTerminal() && !shared.stopping) {
        takeTerminalAgain();
        shared.continued = true;
    }
    errno = savedErrno;
}

void onFatal(int signal) {
    if (ownsTerminal()) {
        giveTerminalBack();
    }
    shared.armed = false;
    setDisposition(signal, SIG_DFL);
    ::raise(signal);
}

void restoreAtExit() {
    if (ownsTerminal()) {
        giveTerminalBack();
    }
    shared.armed = false;
}

bool catchSignal(int signal, void (*handler)(int)) {
    const struct sigaction action = actionFor(handler);
    PreviousHandler& slot = previous[previousCount];
    if (::sigaction(signal, &action, &slot.action) != 0) {
        return false;
    }
    slot.signal = signal;
    ++previousCount;
    return true;
}

// Blocks every handled signal while the shared state is being written.
class SignalBlock {
  public:
    SignalBlock() {
        sigset_t all;
        sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, &saved_);
    }
    ~SignalBlock() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

  private:
    sigset_t saved_{};
};

}  // namespace

bool TerminalSignals::install(std::string& error) {
    if (previousCount != 0) {
        error = "the terminal is already in use by this program";
        return false;
    }
    shared.endRequested = false;
    shared.resized = false;
    shared.continued = false;
    shared.released = false;
    bool caught = catchSignal(SIGWINCH, onResize) && catchSignal(SIGTSTP, onStop) &&
                  catchSignal(SIGCONT, onContinue);
    for (const int signal : kEndSignals) {
        caught = caught && catchSignal(signal, onEnd);
    }
    for (const int signal : kFatalSignals) {
        caught = caught && catchSignal(signal, onFatal);
    }
    if (!atExitRegistered) {
        atExitRegistered = std::atexit(restoreAtExit) == 0;
    }
    installed_ = true;
    if (!caught) {
        error = "cannot catch the terminal signals";
        return false;
    }
    return true;
}

TerminalSignals::~TerminalSignals() {
    if (!installed_) {
        return;
    }
    disarm();
    while (previousCount > 0) {
        --previousCount;
        ::sigaction(previous[previousCount].signal, &previous[previousCount].action, nullptr);
    }
}

void TerminalSignals::setSequences(std::string_view leave, std::string_view enter) {
    const SignalBlock block;
    shared.leave.set(leave);
    shared.enter.set(enter);
}

void TerminalSignals::arm(const termios& host, const termios& program) {
    const SignalBlock block;
    shared.host = host;
    shared.program = program;
    shared.armed = true;
}

void TerminalSignals::disarm() {
    shared.armed = false;
}

void TerminalSignals::setReleased(bool released) {
    shared.released = released;
}

TerminalSignals::Events TerminalSignals::take() {
    return {shared.endRequested, shared.resized.exchange(false), shared.continued.exchange(false)};
}

}  // namespace vtx
