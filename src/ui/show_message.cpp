/*
 * Runs one modal message from start to finish: ShowMessageBox drops a nested call, picks log or
 * screen, draws the box, beeps and waits as the kind demands, then restores the cursor. The kind
 * number is tested separately for prompt, logging, beep, wait and abandon, so a new kind has to be
 * checked against each of these tests. ReplyFlag is shared with the callers: it is read at entry
 * and during the wait, and written from the answer.
 */
#include "ui/show_message.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/keyboard.h"
#include "support/dates.h"
#include "support/error_log.h"
#include "support/keys.h"
#include "support/number_text.h"
#include "ui/ui_parts.h"
#include "ui/wait.h"

namespace vtx {

namespace {

constexpr std::string_view kCardErrorPrompt =
    "Press any key to continue or ESC to get out of routine. "
    "Check card installation in General Setup and/or the acquisition card for problems. ";
constexpr std::string_view kHaltPrompt =
    " Press any key to continue or ESC to halt present operation.";
constexpr std::string_view kEndPrompt = " Press any key to continue or ESC to end the program.";
constexpr std::string_view kNoticePrompt = " Press any key to continue.";
constexpr std::string_view kQuestionPrompt = " <Y/N>";
constexpr std::string_view kFatalPrompt = " Press any key to end program.";

// Compared with > on whole seconds, so a message opened at 12:00:00 is answered at 12:00:11, not
// at 12:00:10.
constexpr int kAutoAnswerSeconds = 10;
constexpr int kSecondsPerDay = 86400;

// Kinds that "/HO" still shows on screen.
bool shownWhileLogging(int kind) {
    return kind == message_kind::kQuestion || kind == message_kind::kNotice ||
           kind == message_kind::kFlash || kind == message_kind::kHaltable;
}

bool beeps(const UiParts& system, int kind) {
    return !system.global.hasSwitch("/NBP") && kind < 201 && kind != 74;
}

// Kind 200 and the kinds above 201 do not wait, so their box is opened and closed without a pause.
bool waits(int kind) {
    return kind <= 199 || kind == 201;
}

// Home, Up, PgUp, Left, Right, End, Down and PgDn do not answer a message.
bool isNavigationKey(std::string_view keyText) {
    static constexpr int kIgnored[] = {key::scan::kHome, key::scan::kUp,    key::scan::kPgUp,
                                       key::scan::kLeft, key::scan::kRight, key::scan::kEnd,
                                       key::scan::kDown, key::scan::kPgDn};
    const int code = key::scanCode(keyText);
    return std::find(std::begin(kIgnored), std::end(kIgnored), code) != std::end(kIgnored);
}

int secondsOfDay(const DateTime& now) {
    return now.hour * 3600 + now.minute * 60 + now.second;
}

void logMessage(UiParts& system, std::string_view text, int kind) {
    AppendErrorLog(system, std::string(text) + " Flag = " + StrInt(kind) + ".");
}

// `key` is empty when a mouse button ended the wait.
struct Answer {
    std::string key;
    bool rightButton = false;
};

// Each pass samples the mouse, waits briefly for a key, then tests timeout, key and button in that
// order, so a key beats a button seen in the same pass. A fatal message has no timeout and stays
// until it is answered.
Answer waitForAnswer(UiParts& system, int kind) {
    Machine& machine = system.machine;
    const int start = secondsOfDay(machine.clock.now());
    while (true) {
        const int buttons = machine.mouse.state().buttons;
        // A fatal message waits without the tick: nothing may run after it.
        std::string key = kind == message_kind::kFatal
                              ? machine.keyboard.poll(Keyboard::kPollInterval)
                              : WaitKey(system);
        const bool keyAnswers = !key.empty() && !isNavigationKey(key);
        if (kind != message_kind::kFatal) {
            int elapsed = secondsOfDay(machine.clock.now()) - start;
            if (elapsed < 0) {
                // The clock passed midnight: start 86395 and now 6 give -86389, corrected to 11,
                // which is over the limit.
                elapsed += kSecondsPerDay;
            }
            if (!keyAnswers && buttons == 0 && elapsed > kAutoAnswerSeconds) {
                // Under "Print" the unattended answer is Esc, which abandons kinds 1..74;
                // otherwise it is Enter, which does not abandon.
                const char automatic = system.global.ReplyFlag == "Print" ? key::kEsc : key::kEnter;
                return {std::string(1, automatic), false};
            }
        }
        if (keyAnswers) {
            return {key, false};
        }
        if (buttons != 0) {
            return {{}, buttons == Mouse::kRight};
        }
    }
}

// Keeps the guard balanced however the message ends, the orderly end included.
class NestingGuard {
  public:
    explicit NestingGuard(int& nesting) : nesting_(nesting) { ++nesting_; }
    ~NestingGuard() { --nesting_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

  private:
    int& nesting_;
};

}  // namespace

// Measured on the bare text, without the prompt: 20 characters give 40, 45 give 55 and 80 give 60.
int MessageWidth(std::string_view text) {
    return std::clamp(static_cast<int>(text.size()) + 10, 40, 60);
}

std::string MessageWithPrompt(std::string_view text, int kind) {
    std::string shown(text);
    if (kind >= 1 && kind <= message_kind::kLastCardError) {
        // Nothing is put between the text and this sentence, so the text of a card error has to
        // end in its own space.
        shown += "Error flag is set at " + StrInt(kind) + ". ";
        shown += kCardErrorPrompt;
    } else if (kind == message_kind::kHaltable) {
        shown += kHaltPrompt;
    } else if (kind == message_kind::kEndable) {
        shown += kEndPrompt;
    } else if (kind == message_kind::kQuestion) {
        shown += kQuestionPrompt;
    } else if (kind == message_kind::kFatal) {
        shown += kFatalPrompt;
    } else if (kind == 55 || kind == message_kind::kNotice || kind == message_kind::kCycleNotice ||
               kind <= 0) {
        shown += kNoticePrompt;
    }
    return shown;
}

MessageAnswer ShowMessageBox(UiParts& system, std::string_view text, int kind) {
    GlobalState& global = system.global;
    Machine& machine = system.machine;
    ClockString(global.TimeText, machine.clock.now());
    if (system.messageNesting < 0) {
        system.messageNesting = 0;
    }
    // The idle tick inside WaitKey may raise a message of its own; it gets an empty answer and is
    // neither shown nor logged.
    if (system.messageNesting > 0) {
        return {};
    }
    const NestingGuard guard(system.messageNesting);
    // These two values must survive the start of a message: waitForAnswer still reads "Print".
    // Anything else is a stale answer.
    if (global.ReplyFlag != "NoMore" && global.ReplyFlag != "Print") {
        global.ReplyFlag.clear();
    }
    const int width = MessageWidth(text);

    std::string shown;
    if (global.hasSwitch("/HO") && !shownWhileLogging(kind)) {
        logMessage(system, text, kind);
        // A fatal message is logged and still shown, without its prompt; the others end here with
        // an empty answer.
        if (kind != message_kind::kFatal) {
            return {};
        }
        shown = text;
    } else {
        shown = MessageWithPrompt(text, kind);
    }

    TextScreen& screen = machine.screen;
    const int cursorRow = screen.cursorRow();
    const int cursorCol = screen.cursorCol();
    // nearbyint rounds halves to even by default: width 45 gives 22 and column 18, width 47 gives
    // 24 and column 16.
    screen.setCursor(14, 40 - static_cast<int>(std::nearbyint(width / 2.0)));
    system.messageBox.Open(screen, machine.graphics, global, shown, width);
    MessageAnswer result;
    if (kind != message_kind::kFlash) {
        if (beeps(system, kind)) {
            machine.speaker.beep();
        }
        if (waits(kind)) {
            const Answer answer = waitForAnswer(system, kind);
            if (kind == message_kind::kQuestion) {
                global.ReplyFlag = answer.key;
                result.key = answer.key;
            }
            const bool escaped = answer.rightButton || answer.key == std::string(1, key::kEsc);
            if (escaped && ((kind > 0 && kind < 75) || kind == message_kind::kCycleNotice)) {
                global.ReplyFlag = "Y";
                result.abandon = true;
            }
        }
    }
    system.messageBox.Close(screen, machine.graphics, global);
    screen.setCursor(cursorRow, cursorCol);
    return result;
}

}  // namespace vtx
