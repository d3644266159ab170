/*
 * Carries out the items of the main menu, one command for each, all with the signature that the
 * table rows store. A command takes the chosen item from its MenuChoice, runs a form, list or
 * display to its end and then returns to the menu loop; it asks for the About screen or the
 * program's end only by setting a flag there. Setup commands pass their result to
 * ReloadAfterSetupChange, so that the tables in memory follow what was edited. Most displays are
 * followed by DrawStatusLine to bring the status line back.
 */
#include "app/menu_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "acquisition/card_loader.h"
#include "acquisition/run_switch.h"
#include "app/monitor_switch.h"
#include "app/screen_creation.h"
#include "app/system.h"
#include "app/test_list.h"
#include "app/test_loader.h"
#include "display/display_menu.h"
#include "display/graph_display.h"
#include "display/point_name_check.h"
#include "display/points_screen.h"
#include "forms/card_setup.h"
#include "forms/control_forms.h"
#include "forms/form_run.h"
#include "support/keys.h"
#include "support/messages/message_table.h"
#include "ui/help_screens.h"
#include "ui/pick_list.h"

namespace vtx {

namespace {

std::string acquire(int number) {
    return MessageText(MessageModule::Acquire, number);
}

// True when the operator confirmed the end.
bool confirmEnd(System& system) {
    const std::string before = system.global.ReplyFlag;
    // Text 27 goes in front only while monitoring or controls are running; setupTestName opens its
    // question in the same way.
    const std::string question = system.run.anyRunning() ? acquire(27) + acquire(26) : acquire(26);
    if (ShowMessage(system, question, message_kind::kQuestion).yes()) {
        return true;
    }
    // The question leaves its answer in ReplyFlag for the routines that read
    // it there; a refused end leaves things as they were.
    system.global.ReplyFlag = before;
    return false;
}

// A sub-choice of a menu item: a pick list beside the item. 0 when none was
// chosen.
int subChoice(System& system, int item, const std::vector<std::string>& choices) {
    // The list is as wide as its longest choice: "General Setup..." has 16 characters and "Card
    // Setup..." has 13, so the width is 16.
    int width = 0;
    for (const std::string& choice : choices) {
        width = std::max(width, static_cast<int>(choice.size()));
    }
    // The list opens at the height of its item, four columns in from the pull-down's left edge:
    // item 1 gives row 3.
    system.machine.screen.setCursor(2 + item, system.menuEngine.boxLeft + 4);
    int current = 1;
    int bottom = 0;
    PickState state = PickState::RunToEnd;
    std::string key;
    PickList(system, true, "", choices, current, width, bottom, key, state);
    // Choices count from 1, so 0 is free to mean that the list was left with a key other than
    // Enter; the callers' switches then do nothing.
    return key == std::string(1, key::kEnter) ? current : 0;
}

// A setup form; an accepted one brings the loaded tables in line.
bool setupForm(System& system, std::string name, std::string checkSet, SetupItem item) {
    FormRun run{std::move(name), std::move(checkSet), 0, "Y"};
    const bool accepted = RunForm(system, run) == FormOutcome::Accepted;
    // The reload is called for a refused form too, with accepted false, and is left to decide what
    // that means.
    ReloadAfterSetupChange(system, SetupCompletion{item, accepted, 0, 0});
    DrawStatusLine(system);
    return accepted;
}

// General Setup is opened again until every installed card has its base
// address.
void generalSetup(System& system) {
    // Leaving the form without accepting it also ends the loop, and the address check is then not
    // made. The operator can thus get out with addresses still lacking.
    while (setupForm(system, "GenInf", "GENCHK", SetupItem::GeneralSetup) &&
           !BaseAddressCountCheck(system)) {
    }
}

// Names edited in a setup form are checked for duplicates once the tables
// are loaded again, unless "/NXR" turns the check off.
template <typename Edit>
void checkingNames(System& system, Edit edit) {
    // The names have to be listed before the edit, since the edit itself reloads the tables they
    // come from.
    const std::vector<NamedPoint> before = PointNamesOf(system);
    edit();
    // The switch is tested first, so "/NXR" also saves the second listing. Unchanged names are not
    // checked again.
    if (!system.global.hasSwitch("/NXR") && PointNamesOf(system) != before) {
        CheckPointNames(system);
    }
}

void setupInput(System& system, int item) {
    switch (subChoice(system, item, {"General Setup...", "Card Setup..."})) {
        case 1:
            generalSetup(system);
            break;
        case 2: {
            const CardChoice card = RunCardSetup(system);
            // Card type 0 stands for no accepted card; the reload is told so through its second
            // field.
            ReloadAfterSetupChange(system, SetupCompletion{SetupItem::CardSetup, card.cardType != 0,
                                                           card.cardType, card.card});
            break;
        }
        default:
            break;
    }
}

void setupTestName(System& system, int item) {
    if (system.run.anyRunning()) {
        if (!ShowMessage(system, acquire(27) + "Do you want to continue to change the Test Name?",
                         message_kind::kQuestion)
                 .yes()) {
            return;
        }
        // Both are switched off before the list opens, so no cycle runs while the test is being
        // changed. A refusal above leaves them running.
        SwitchMonitorControl(system, Switch::Off, Switch::Off);
    }
    // Set after the question, so the list appears at its item whether or not a message was shown
    // first.
    system.machine.screen.setCursor(2 + item, system.menuEngine.boxLeft + 4);
    RunTestList(system);
}

// Graphs need an EGA or VGA screen and colour.
bool graphsPossible(System& system) {
    const int monitor = system.global.MonitorType;
    // Types 4 to 7 pass, both ends included. Each refusal shows its own message, so the callers
    // simply skip the graph.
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
    // The test digit is part of the extension: for digit 1 the pattern ends in "*.QS1", so screens
    // of other tests do not count.
    if (system.files.CountFiles(system.settings.ScreenDir + "*.QS" + system.global.TestDigit) > 0) {
        return true;
    }
    ShowMessage(system, acquire(23), message_kind::kNotice);
    return false;
}

void displayRealTime(System& system, int item) {
    switch (subChoice(system, item, {"Table...  ", "Graph    >", "Screen   >"})) {
        case 1:
            RunRealTimeTable(system);
            DrawStatusLine(system);
            break;
        case 2:
            if (graphsPossible(system)) {
                RunRealTimeGraph(system, system, system);
                // The status line is redrawn only when a display has run; after a refusal or a
                // closed list there is nothing to restore.
                DrawStatusLine(system);
            }
            break;
        case 3:
            if (screenLibraryExists(system)) {
                RunRealTimeScreen(system);
                DrawStatusLine(system);
            }
            break;
        default:
            break;
    }
}

void displayStorage(System& system, int item) {
    switch (subChoice(system, item, {"Table...", "Graph    >", "Printer..."})) {
        case 1:
            RunStorageTable(system);
            DrawStatusLine(system);
            break;
        case 2:
            if (graphsPossible(system)) {
                RunStoredGraph(system, system, system);
                DrawStatusLine(system);
            }
            break;
        case 3:
            RunStoragePrinter(system, system);
            DrawStatusLine(system);
            break;
        default:
            break;
    }
}

}  // namespace

void ShowHelpItem(System& system, MenuChoice& choice) {
    // The item number doubles as the number of the help screen, so the rows of the help menu must
    // stay in the order of the screens.
    ShowHelpScreen(system, choice.item);
}

void ShowAbout(System&, MenuChoice& choice) {
    // Nothing is drawn yet: RunMainMenu shows the screen after its next menu step.
    choice.showAbout = true;
}

void SetupInput(System& system, MenuChoice& choice) {
    checkingNames(system, [&] { setupInput(system, choice.item); });
}

void SetupResults(System& system, MenuChoice&) {
    checkingNames(system, [&] { setupForm(system, "ResIn", "RESCHK", SetupItem::Results); });
}

void SetupScreens(System& system, MenuChoice&) {
    LaunchScreenCreation(system);
    DrawStatusLine(system);
}

void SetupPrinter(System& system, MenuChoice&) {
    setupForm(system, "PrnPage", "PrnPage", SetupItem::Printer);
}

// The mode has already been switched while the pull-down was open; real mode
// switched on sets the cards up again.
void SetupDemo(System& system, MenuChoice&) {
    // The second field is true only for a change to real mode. With DemoMode now true it is false,
    // so the reload sees a change that was not accepted.
    ReloadAfterSetupChange(system,
                           SetupCompletion{SetupItem::Demo, !system.settings.DemoMode, 0, 0});
}

void SetupTestName(System& system, MenuChoice& choice) {
    setupTestName(system, choice.item);
}

void DisplayRealTime(System& system, MenuChoice& choice) {
    displayRealTime(system, choice.item);
}

void DisplayStorage(System& system, MenuChoice& choice) {
    displayStorage(system, choice.item);
}

void DisplayPoints(System& system, MenuChoice&) {
    RunPointsDisplay(system, system);
    DrawStatusLine(system);
}

void ControlModify(System& system, MenuChoice&) {
    // SwitchMonitorControl applies the same condition before it starts controls.
    if (system.settings.ControlKey != "Y") {
        ShowMessage(system, acquire(24), message_kind::kNotice);
        return;
    }
    RunControlTable(system);
    DrawStatusLine(system);
}

void EndProgramItem(System& system, MenuChoice& choice) {
    // The program does not end here. The flag lets the menu loop close the menu first and then
    // call EndProgram.
    choice.endProgram = confirmEnd(system);
}

}  // namespace vtx
