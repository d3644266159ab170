#include "ui/wait.h"

#include <algorithm>
#include <chrono>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "ui/ui_parts.h"

namespace vtx {

namespace {

// The tick's work falls on whole seconds of the clock, so an idle wait sleeps
// until the next one (or a key) instead of waking every poll interval.
std::chrono::milliseconds untilNextSecond(Clock& clock) {
    const int hundredths = clock.now().hundredths;
    return std::chrono::milliseconds{std::max(1, 100 - hundredths) * 10};
}

}  // namespace

std::string WaitKey(UiParts& ui, TickMode mode, const KeyStep& beforeIdle) {
    std::string key = ui.machine.keyboard.poll(untilNextSecond(ui.machine.clock));
    if (beforeIdle) {
        beforeIdle(key);
    }
    ui.idle->Idle(mode, key);
    return key;
}

}  // namespace vtx
