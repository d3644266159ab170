#include "app/utility_commands.h"

#include <string>

#include "app/monitor_switch.h"
#include "app/system.h"
#include "formats/screen_library.h"
#include "forms/form_run.h"
#include "support/messages/message_table.h"
#include "support/number_text.h"
#include "support/screen_services.h"

namespace vtx {

namespace {

// A form of the Utility menu in its window over the "MenuCls" backdrop; the
// window is put back afterwards.
struct UtilityWindow {
    int top, left, bottom, right;
};
constexpr UtilityWindow kClockWindow{9, 12, 16, 65};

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

}  // namespace vtx
