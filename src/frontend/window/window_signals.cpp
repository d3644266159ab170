/*
 * Keeps one static flag that a signal handler sets and the program polls, while the object's
 * lifetime decides when the handlers are in place.
 */
#include "frontend/window/window_signals.h"

#include <signal.h>

#include <array>
#include <csignal>

namespace vtx {

namespace {

constexpr std::array<int, 4> kEndSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The handler does nothing but set this flag, as little else is permitted there.
volatile std::sig_atomic_t endSignalled = 0;
std::array<struct sigaction, kEndSignals.size()> previous{};

void onEndSignal(int) {
    endSignalled = 1;
}

}  // namespace

WindowSignals::WindowSignals() {
    // Cleared before the handlers go in, so a signal during the loop still counts.
    endSignalled = 0;
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
        ::sigaction(kEndSignals[i], &action, &previous[i]);
    }
}

WindowSignals::~WindowSignals() {
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
        ::sigaction(kEndSignals[i], &previous[i], nullptr);
    }
}

bool WindowSignals::endRequested() const {
    return endSignalled != 0;
}

}  // namespace vtx
