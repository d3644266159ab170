#include "app/utility_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/monitor_switch.h"
#include "app/system.h"
#include "formats/fields/transfer.h"
#include "formats/screen_library.h"
#include "forms/form_run.h"
#include "storage/transfer.h"
#include "support/messages/message_table.h"
#include "support/number_text.h"
#include "support/screen_services.h"
#include "support/status_line.h"
#include "support/strings.h"

namespace vtx {

namespace {

// A form of the Utility menu in its window over the "MenuCls" backdrop; the
// window is put back afterwards.
struct UtilityWindow {
    int top, left, bottom, right;
};
constexpr UtilityWindow kClockWindow{9, 12, 16, 65};
constexpr UtilityWindow kTransferWindow{9, 20, 13, 67};

// The card type numbers of the transfer form's card choices, in their order.
constexpr int kTransferCardTypes[] = {1, 2, 3, 4, 5, 7};

const std::string kTransferWarning =
    "WARNING: Monitoring and/or controls are currently active. If you proceed, they will be "
    "SUSPended until the transfer is complete.  Depending on the total transfer time, data may "
    "not saved at the correct time and undesireable control operations may result. Continue at "
    "your own risk. ";

SavedRect openWindow(System& system, const UtilityWindow& window) {
    SavedRect saved =
        SaveRect(system.machine.screen, window.top, window.left, window.bottom, window.right);
    ShowLibraryScreen(system, system.global.ProgramDir + "ScrLib.QSL", "MenuCls",
                      system.global.BlackAndWhite, LibraryOption::NoShadow);
    return saved;
}

// What the shell needs left over.
constexpr std::int64_t kShellMemory = 50000;
constexpr std::int64_t kShellStack = 1000;
constexpr int kShellNoticeAttribute = 4;

std::string acquire(int number) {
    return MessageText(MessageModule::Acquire, number);
}

// The shell on the text screen the program hands over: the note on how to
// come back, then the operator's own shell, run as it is (no command line
// is made from anything typed here).
void runShell(System& system) {
    TextScreen& screen = system.machine.screen;
    screen.setCursor(3, 1);
    WriteAtCursor(screen, "Type 'EXIT' to return to VANtrix", kShellNoticeAttribute);
    screen.setCursor(5, 1);
    system.machine.process.runShell();
}

TransferRequest transferRequest(const std::vector<std::string>& fields) {
    namespace transfer = fields::transfer;
    const auto text = [&fields](int field) {
        return static_cast<std::size_t>(field) < fields.size()
                   ? TrimBoth(fields[static_cast<std::size_t>(field)])
                   : std::string();
    };
    TransferRequest request;
    const std::string type = text(transfer::kCardType);
    for (std::size_t i = 0; i < transfer::kCardTypeChoices.size(); ++i) {
        if (type == transfer::kCardTypeChoices[i]) {
            request.cardType = kTransferCardTypes[i];
        }
    }
    request.card = std::max(1, static_cast<int>(DigitsToLong(text(transfer::kCardNumber))));
    request.month = text(transfer::kMonth);
    request.sourceDir = text(transfer::kSourceDir);
    request.destinationDir = text(transfer::kDestinationDir);
    return request;
}

// The transfer with cycles held off: no record is appended to an index
// while it is being rebuilt. The usual pause after a command follows.
void transferHoldingCycles(System& system, const TransferRequest& request) {
    TickState& tick = system.tick;
    tick.Suspension = SuspendState::Held;
    ShowCycleSuspension(system.machine.screen, system.run, system.run.anyRunning());
    switch (TransferMonth(system, request)) {
        case TransferResult::Moved:
            ShowMessage(system, "The records of " + request.month + " have been transferred. ",
                        message_kind::kNotice);
            break;
        case TransferResult::NothingToMove:
            ShowMessage(system, "There are no records of " + request.month + " to transfer. ",
                        message_kind::kNotice);
            break;
        case TransferResult::Stopped:
            break;
    }
    tick.Suspension = SuspendState::Requested;
}

}  // namespace

void SetClockItem(System& system, MenuChoice&) {
    const SavedRect saved = openWindow(system, kClockWindow);
    FormRun run{"Clock", "CLOCK", 0, "Y"};
    RunForm(system, run);
    RestoreRect(system.machine.screen, saved);
}

void OsShellItem(System& system, MenuChoice&) {
    if (system.run.anyRunning() &&
        !ShowMessage(system, acquire(25), message_kind::kQuestion).yes()) {
        return;
    }
    SwitchMonitorControl(system, Switch::Off, Switch::Off);
    TextScreen& screen = system.machine.screen;
    const SavedRect saved = SaveRect(screen, 1, 1, screen.rows(), TextScreen::kColumns);
    const bool cursorShown = screen.cursorVisible();
    screen.clear();
    const HostFacts& facts = system.machine.facts;
    if (facts.freeMemory < kShellMemory || facts.stackRoom < kShellStack) {
        ShowMessage(system,
                    acquire(29) + StrInt(static_cast<long>(facts.freeMemory)) + acquire(30) +
                        StrInt(static_cast<long>(facts.stackRoom)) + ".",
                    message_kind::kNotice);
    } else if (!system.machine.process.shellAvailable()) {
        ShowMessage(system, "There is no shell to go to on this computer. ", message_kind::kNotice);
    } else {
        screen.setCursorVisible(true);
        runShell(system);
    }
    RestoreRect(screen, saved);
    screen.setCursorVisible(cursorShown);
}

// The form comes back after each transfer, for the next card or month,
// until it is left with Esc or the warning is refused.
void DataTransferItem(System& system, MenuChoice&) {
    const SavedRect saved = openWindow(system, kTransferWindow);
    for (;;) {
        FormRun run{"Transfer", "TRANSFER", 0, "Y"};
        if (RunForm(system, run) != FormOutcome::Accepted) {
            break;
        }
        if (system.run.anyRunning() &&
            !ShowMessage(system, kTransferWarning, message_kind::kQuestion).yes()) {
            break;
        }
        transferHoldingCycles(system, transferRequest(run.accepted));
        system.global.ReplyFlag.clear();
    }
    RestoreRect(system.machine.screen, saved);
}

}  // namespace vtx
