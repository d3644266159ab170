#pragma once

namespace vtx {

class System;

// What a chosen item asks of the menu loop once its command is done.
struct MenuChoice {
    int item = 0;
    bool showAbout = false;
    bool endProgram = false;  // the operator confirmed End Program
};

// The command of a main menu item (see MainMenuRows).
using MenuCommand = void (*)(System& system, MenuChoice& choice);

void ShowHelpItem(System& system, MenuChoice& choice);
void ShowAbout(System& system, MenuChoice& choice);
void SetupInput(System& system, MenuChoice& choice);
void SetupResults(System& system, MenuChoice& choice);
void SetupScreens(System& system, MenuChoice& choice);
void SetupPrinter(System& system, MenuChoice& choice);
void SetupDemo(System& system, MenuChoice& choice);
void SetupTestName(System& system, MenuChoice& choice);
void DisplayRealTime(System& system, MenuChoice& choice);
void DisplayStorage(System& system, MenuChoice& choice);
void DisplayPoints(System& system, MenuChoice& choice);
void ControlModify(System& system, MenuChoice& choice);
void EndProgramItem(System& system, MenuChoice& choice);

}  // namespace vtx
