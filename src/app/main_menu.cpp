/*
 * Runs the main menu from the first drawing of the desktop to the program's end. RunMainMenu keeps
 * one MenuRun for the session and sends each key read through MainMenuStep, which lets the menu
 * engine move the shared table position and state. Once the state is Chosen, the loop hands the
 * item to dispatch, which calls the command in its table row and takes back requests through a
 * MenuChoice. enterMenu has to come first, because it sets text mode and the Demo label that the
 * bar then shows. The loop has no exit of its own: it is left by the exception that ends the
 * program.
 */
#include "app/main_menu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "acquisition/run_switch.h"
#include "app/end_program.h"
#include "app/main_menu_table.h"
#include "app/monitor_switch.h"
#include "app/system.h"
#include "config/demo_status.h"
#include "support/input_services.h"
#include "support/keys.h"
#include "support/messages/message_table.h"
#include "support/screen_services.h"
#include "ui/help_screens.h"

namespace vtx {

namespace {

constexpr char kDesktopCharacter = '\xB0';
constexpr int kHelpRow = 14;
constexpr int kHelpWidth = 62;

std::string acquire(int number) {
    return MessageText(MessageModule::Acquire, number);
}

// The unmarked text equals the label in the row table, so switching demo mode off restores the
// item exactly.
std::string demoItemText(bool demo) {
    return demo ? std::string("Demo ") + kDemoMark : std::string("Demo ");
}

void paintDesktop(System& system) {
    TextScreen& screen = system.machine.screen;
    PaintRect(screen, 1, 1, 25, 80, system.global.Attributes.desktop);
    for (int row = 1; row <= 25; ++row) {
        WriteAt(screen, std::string(80, kDesktopCharacter), row, 1, -1);
    }
    screen.setCursorVisible(false);
}

void enterMenu(System& system, MenuTable& table) {
    GlobalState& global = system.global;
    FileServices& files = system.files;
    Machine& machine = system.machine;
    // This check comes before any drawing: the menu is not entered unless the data file of the
    // current test digit exists.
    if (!files.FileExists(global.ProgramDir + "Data.Dt" + global.TestDigit)) {
        EndWithMessage(system, acquire(13));
    }
    // Only the label is set here. Without a record the item keeps its unmarked text and the menu
    // still opens, whereas toggleDemo ends the program in that case.
    if (const std::optional<std::string> record = ReadDemoStatus(system);
        record && IsDemoRecord(*record)) {
        for (const MainMenuRow& row : MainMenuRows()) {
            // The item is found by its command, not its position, so it can move within the rows
            // without a change here.
            if (row.command == &SetupDemo) {
                table.entries[static_cast<std::size_t>(row.menu)]
                             [static_cast<std::size_t>(row.item)] = demoItemText(true);
            }
        }
    }
    // Text mode and 25 rows are set before paintDesktop, which writes rows 1 to 25.
    machine.graphics.setMode(GraphicsMode::Text);
    machine.screen.setRows(25);
    global.GraphicsScreen = false;
    global.ClearOnClose = false;
    MouseMoveTo(machine.mouse, 1, 1);
    MouseShow(machine.mouse);
    // LaunchScreenCreation leaves this file for the start that follows it; deleting it here keeps
    // it from counting for a later start as well.
    const std::string marker = global.ProgramDir + "Tns";
    if (files.FileExists(marker)) {
        files.DeleteFile(marker);
    }
    paintDesktop(system);
    DrawStatusLine(system);
    system.desktopShown = true;
    // Both switches wait until the screen is drawn, as switching on writes status fields. With
    // both given, monitoring is already on when controls start, so startControls runs no first
    // cycle of its own.
    if (global.hasSwitch("/HM")) {
        SwitchMonitorControl(system, Switch::On, Switch::Unchanged);
    }
    if (global.hasSwitch("/HC")) {
        SwitchMonitorControl(system, Switch::Unchanged, Switch::On);
    }
}

bool isDemoItem(int menu, int item) {
    const MainMenuRow* row = FindMainMenuRow(menu, item);
    return row != nullptr && row->command == &SetupDemo;
}

// The Demo item switches demo mode at once, with monitoring off, and shows
// the new mark while its pull-down stays open.
void toggleDemo(System& system, MenuTable& table, int& menu, int& item) {
    SwitchMonitoringOff(system);
    // The stored record decides which way to toggle, not the setting: its second character is
    // flipped and the rest goes back as read. The setting and label are then derived from it, so
    // all three agree.
    std::optional<std::string> record = ReadDemoStatus(system);
    if (!record) {
        // The code below uses the record without another test, so it relies on this call not
        // returning.
        EndWithMessage(system, acquire(13));
    }
    (*record)[1] = IsDemoRecord(*record) ? ' ' : kDemoMark;
    WriteDemoStatus(system, *record);
    system.settings.DemoMode = IsDemoRecord(*record);
    table.entries[static_cast<std::size_t>(menu)][static_cast<std::size_t>(item)] =
        demoItemText(system.settings.DemoMode);
    RedrawPullDown(system, table, menu, item);
}

// F1: the item's help in the message box, until a key or a button.
void showItemHelp(System& system, int menu, int item) {
    Machine& machine = system.machine;
    TextScreen& screen = machine.screen;
    // The cursor is moved to place the box, so its old position is kept and put back at the end.
    const int row = screen.cursorRow();
    const int col = screen.cursorCol();
    screen.setCursor(kHelpRow, 1);
    system.messageBox.Open(screen, machine.graphics, system.global, MainMenuHelp(menu, item),
                           kHelpWidth);
    while (true) {
        const std::string key = WaitKey(system);
        // An empty key does not end the wait unless a mouse button is down at that moment.
        if (!key.empty() || machine.mouse.state().buttons != 0) {
            break;
        }
    }
    system.messageBox.Close(screen, machine.graphics, system.global);
    screen.setCursor(row, col);
}

struct MenuRun {
    MenuTable table = MainMenuTable();
    int menu = 0;
    int item = 0;
    MenuState state = MenuState::Start;
    // Starts true, so the About screen also appears once at the beginning, after the first menu
    // step.
    bool aboutPending = true;
    bool ending = false;
};

void dispatch(System& system, MenuRun& run) {
    const MainMenuRow* row = FindMainMenuRow(run.menu, run.item);
    // Titles and items without a command end here, with the flags in run untouched.
    if (row == nullptr || row->command == nullptr) {
        return;
    }
    MenuChoice choice{run.item};
    row->command(system, choice);
    // A live display has closed: cycles run again only while monitoring or
    // controls are on.
    system.tick.LiveDisplay = false;
    // A request still pending is kept, while ending is taken afresh from each command.
    run.aboutPending = run.aboutPending || choice.showAbout;
    run.ending = choice.endProgram;
}

}  // namespace

void MainMenuStep(System& system, MenuTable& table, int& menu, int& item, std::string& key,
                  MenuState& state) {
    MenuStep(system, table, menu, item, key, state);
    if (state != MenuState::Chosen) {
        return;
    }
    // The toggle comes before dispatch runs SetupDemo, which reads the new DemoMode to decide
    // about the cards.
    if (key == std::string(1, key::kEnter) && isDemoItem(menu, item)) {
        toggleDemo(system, table, menu, item);
    }
    // A command's own screen work comes next: cycles pause for a second so
    // that none interrupts its first drawing.
    if (key != std::string(1, key::kEsc)) {
        system.tick.Suspension = SuspendState::Requested;
    }
}

void RunMainMenu(System& system) {
    MenuRun run;
    enterMenu(system, run.table);
    // The bar is on screen before the first wait for a key, not after it.
    ShowMenuBar(system, run.table);
    while (true) {
        // The menu bar sees each key before the tick: it takes its own hot
        // keys while a pull-down is open.
        std::string key = WaitKey(system, TickMode::On, [&](std::string& read) {
            MainMenuStep(system, run.table, run.menu, run.item, read, run.state);
            if (run.aboutPending) {
                run.aboutPending = false;
                ShowAboutScreen(system);
            }
        });
        if (key == key::extended(key::scan::kF1)) {
            showItemHelp(system, run.menu, run.item);
        }
        if (run.state == MenuState::Chosen && key != std::string(1, key::kEsc)) {
            system.PendingMenuKey = 0;
            dispatch(system, run);
            if (run.ending) {
                // A last step in state Close lets the menu engine finish before EndProgram, which
                // does not return.
                run.state = MenuState::Close;
                MenuStep(system, run.table, run.menu, run.item, key, run.state);
                EndProgram(system);
            }
        }
    }
}

}  // namespace vtx
