#include "app/main_menu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "acquisition/card_loader.h"
#include "acquisition/run_switch.h"
#include "app/end_program.h"
#include "app/main_menu_table.h"
#include "app/monitor_switch.h"
#include "app/system.h"
#include "app/test_loader.h"
#include "config/demo_status.h"
#include "forms/card_setup.h"
#include "forms/form_run.h"
#include "support/input_services.h"
#include "support/keys.h"
#include "support/messages/message_table.h"
#include "support/screen_services.h"
#include "support/status_line.h"
#include "ui/help_screens.h"
#include "ui/pick_list.h"
#include "ui/show_message.h"

namespace vtx {

namespace {

constexpr char kDesktopCharacter = '\xB0';
constexpr int kAboutItem = 7;
constexpr int kEndProgramItem = 1;
constexpr int kDemoItem = 5;
constexpr int kInputItem = 1;
constexpr int kResultsItem = 2;
constexpr int kPrinterItem = 4;
constexpr int kTestNameItem = 6;
constexpr int kRealTimeItem = 1;
constexpr int kStorageItem = 2;
constexpr int kHelpRow = 14;
constexpr int kHelpWidth = 62;

std::string acquire(int number) {
    return MessageText(MessageModule::Acquire, number);
}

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
    if (!files.FileExists(global.ProgramDir + "Data.Dt" + global.TestDigit)) {
        ShowMessage(system, acquire(13), message_kind::kFatal);
        EndProgram(system);
    }
    if (const std::optional<std::string> record = ReadDemoStatus(system);
        record && IsDemoRecord(*record)) {
        table.entries[main_menu::kSetup][kDemoItem] = demoItemText(true);
    }
    machine.graphics.setMode(GraphicsMode::Text);
    machine.screen.setRows(25);
    global.GraphicsScreen = false;
    global.ClearOnClose = false;
    MouseMoveTo(machine.mouse, 1, 1);
    MouseShow(machine.mouse);
    const std::string marker = global.ProgramDir + "Tns";
    if (files.FileExists(marker)) {
        files.DeleteFile(marker);
    }
    paintDesktop(system);
    DrawStatusLine(system);
    if (global.hasSwitch("/HM")) {
        SwitchMonitorControl(system, Switch::On, Switch::Unchanged);
    }
    if (global.hasSwitch("/HC")) {
        SwitchMonitorControl(system, Switch::Unchanged, Switch::On);
    }
}

bool isDemoItem(const MenuTable& table, int menu, int item) {
    return table.title(menu).starts_with("Setup") && table.item(menu, item).starts_with("Demo");
}

// The Demo item switches demo mode at once, with monitoring off, and shows
// the new mark while its pull-down stays open.
void toggleDemo(System& system, MenuTable& table, int& menu, int& item) {
    SwitchMonitoringOff(system);
    std::optional<std::string> record = ReadDemoStatus(system);
    if (!record) {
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
    const int row = screen.cursorRow();
    const int col = screen.cursorCol();
    screen.setCursor(kHelpRow, 1);
    system.messageBox.Open(screen, machine.graphics, system.global, MainMenuHelp(menu, item),
                           kHelpWidth);
    while (true) {
        const std::string key = WaitKey(system);
        if (!key.empty() || machine.mouse.state().buttons != 0) {
            break;
        }
    }
    system.messageBox.Close(screen, machine.graphics, system.global);
    screen.setCursor(row, col);
}

// True when the operator confirmed the end.
bool confirmEnd(System& system) {
    const std::string before = system.global.ReplyFlag;
    const std::string question = system.run.anyRunning() ? acquire(27) + acquire(26) : acquire(26);
    ShowMessage(system, question, message_kind::kQuestion);
    if (system.global.ReplyFlag == "Y" || system.global.ReplyFlag == "y") {
        return true;
    }
    system.global.ReplyFlag = before;
    return false;
}

// A sub-choice of a menu item: a pick list beside the item. 0 when none was
// chosen.
int subChoice(System& system, int item, const std::vector<std::string>& choices) {
    int width = 0;
    for (const std::string& choice : choices) {
        width = std::max(width, static_cast<int>(choice.size()));
    }
    system.machine.screen.setCursor(2 + item, system.menuEngine.boxLeft + 4);
    int current = 1;
    int bottom = 0;
    int state = pick_state::kRunToEnd;
    std::string key;
    PickList(system, true, "", choices, current, width, bottom, key, state);
    return key == std::string(1, key::kEnter) ? current : 0;
}

// A setup form; an accepted one brings the loaded tables in line.
bool setupForm(System& system, std::string name, std::string checkSet, SetupItem item) {
    FormRun run{std::move(name), std::move(checkSet), 0, "Y"};
    RunForm(system, run);
    const bool accepted = system.global.ReplyFlag == "ScrnEd";
    ReloadAfterSetupChange(system, SetupCompletion{item, accepted, 0, 0});
    DrawStatusLine(system);
    return accepted;
}

// General Setup is opened again until every installed card has its base
// address.
void generalSetup(System& system) {
    while (setupForm(system, "GenInf", "GENCHK", SetupItem::GeneralSetup) &&
           !BaseAddressCountCheck(system)) {
    }
}

void setupInput(System& system, int item) {
    switch (subChoice(system, item, {"General Setup...", "Card Setup..."})) {
        case 1:
            generalSetup(system);
            break;
        case 2: {
            const CardChoice card = RunCardSetup(system);
            ReloadAfterSetupChange(system, SetupCompletion{SetupItem::CardSetup, card.cardType != 0,
                                                           card.cardType, card.card});
            break;
        }
        default:
            break;
    }
}

void setupTestName(System& system) {
    if (system.run.anyRunning()) {
        ShowMessage(system, acquire(27) + "Do you want to continue to change the Test Name?",
                    message_kind::kQuestion);
        if (system.global.ReplyFlag != "Y" && system.global.ReplyFlag != "y") {
            return;
        }
        SwitchMonitorControl(system, Switch::Off, Switch::Off);
    }
}

// Graphs need an EGA or VGA screen and colour.
bool graphsPossible(System& system) {
    const int monitor = system.global.MonitorType;
    if (monitor < 4 || monitor > 7) {
        ShowMessage(system, acquire(18), message_kind::kNotice);
        return false;
    }
    if (system.global.hasSwitch("/B")) {
        ShowMessage(system, acquire(19), message_kind::kNotice);
        return false;
    }
    return true;
}

bool screenLibraryExists(System& system) {
    if (system.files.CountFiles(system.settings.ScreenDir + "*.QS" + system.global.TestDigit) > 0) {
        return true;
    }
    ShowMessage(system, acquire(23), message_kind::kNotice);
    return false;
}

void displayRealTime(System& system, int item) {
    const int choice = subChoice(system, item, {"Table...  ", "Graph    >", "Screen   >"});
    if (choice == 2) {
        graphsPossible(system);
    } else if (choice == 3) {
        screenLibraryExists(system);
    }
}

void displayStorage(System& system, int item) {
    if (subChoice(system, item, {"Table...", "Graph    >", "Printer..."}) == 2) {
        graphsPossible(system);
    }
}

struct MenuRun {
    MenuTable table = MainMenuTable();
    int menu = 0;
    int item = 0;
    int state = menu_state::kStart;
    bool aboutPending = true;
    bool ending = false;
};

void dispatchSetup(System& system, int item) {
    switch (item) {
        case kInputItem:
            setupInput(system, item);
            break;
        case kResultsItem:
            setupForm(system, "ResIn", "RESCHK", SetupItem::Results);
            break;
        case kPrinterItem:
            setupForm(system, "PrnPage", "PrnPage", SetupItem::Printer);
            break;
        case kDemoItem:
            // Real mode switched on: the cards are set up again.
            ReloadAfterSetupChange(
                system, SetupCompletion{SetupItem::Demo, !system.settings.DemoMode, 0, 0});
            break;
        case kTestNameItem:
            setupTestName(system);
            break;
        default:
            break;
    }
}

void dispatch(System& system, MenuRun& run) {
    switch (run.menu) {
        case main_menu::kHelpMenu:
            if (run.item == kAboutItem) {
                run.aboutPending = true;
            } else {
                ShowHelpScreen(system, run.item);
            }
            break;
        case main_menu::kSetup:
            dispatchSetup(system, run.item);
            break;
        case main_menu::kDisplay:
            if (run.item == kRealTimeItem) {
                displayRealTime(system, run.item);
            } else if (run.item == kStorageItem) {
                displayStorage(system, run.item);
            }
            break;
        case main_menu::kControl:
            if (system.settings.ControlKey != "Y") {
                ShowMessage(system, acquire(24), message_kind::kNotice);
            }
            break;
        case main_menu::kUtility:
            run.ending = run.item == kEndProgramItem && confirmEnd(system);
            break;
        default:
            // The other items open their forms, lists and displays as those
            // arrive; the Demo item has already been toggled by the engine.
            break;
    }
}

}  // namespace

void MainMenuStep(System& system, MenuTable& table, int& menu, int& item, std::string& key,
                  int& state) {
    MenuStep(system, table, menu, item, key, state);
    if (state != menu_state::kChosen) {
        return;
    }
    if (key == std::string(1, key::kEnter) && isDemoItem(table, menu, item)) {
        toggleDemo(system, table, menu, item);
    }
    // A command's own screen work comes next: cycles pause for a second so
    // that none interrupts its first drawing.
    if (key != std::string(1, key::kEsc)) {
        system.tick.SuspendState = suspend_state::kRequested;
    }
}

void RunMainMenu(System& system) {
    MenuRun run;
    enterMenu(system, run.table);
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
        if (run.state == menu_state::kChosen && key != std::string(1, key::kEsc)) {
            system.PendingMenuKey = 0;
            dispatch(system, run);
            if (run.ending) {
                run.state = menu_state::kClose;
                MenuStep(system, run.table, run.menu, run.item, key, run.state);
                EndProgram(system);
            }
        }
    }
}

}  // namespace vtx
