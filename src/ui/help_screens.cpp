/*
 * Shows a screen from the program's library over a backdrop, waits for a key or a left click, and
 * puts the saved rows back. The help and About screens share this one path; About also writes a
 * line read from a file into the picture. The cursor is hidden meanwhile and gets its earlier
 * visibility back at the end.
 */
#include "ui/help_screens.h"

#include <array>
#include <string_view>

#include "formats/screen_library.h"
#include "support/screen_services.h"
#include "support/strings.h"
#include "support/time_services.h"
#include "ui/ui_parts.h"
#include "ui/wait.h"

namespace vtx {

namespace {

constexpr std::array<std::string_view, 6> kHelpScreens = {"HELPKEYS", "HELPOPS",  "HELPEQU",
                                                          "HELPFNC1", "HELPFNC2", "HELPCMD"};
constexpr int kInstallLineLength = 20;
constexpr int kInstallAttribute = 0x38;
constexpr int kClosingPauseTicks = 4;

std::string libraryPath(const UiParts& system) {
    // The file name is appended directly, so a ProgramDir that is not empty has to end in its
    // separator.
    return system.global.ProgramDir + "ScrLib.QSL";
}

// The second line of "Install", up to 20 characters; blanks when missing.
std::string installLine(UiParts& system) {
    FileServices& files = system.files;
    // Starts as 20 blanks, so a missing file or one with fewer than two lines still yields a text
    // of full width.
    std::string line(kInstallLineLength, ' ');
    const int handle = files.OpenFile(system.global.ProgramDir + "Install");
    if (handle < 0) {
        return line;
    }
    std::string first;
    std::string second;
    if (files.ReadLine(handle, first) && files.ReadLine(handle, second)) {
        line = PadRight(second.substr(0, kInstallLineLength), kInstallLineLength);
    }
    files.CloseFile(handle);
    return line;
}

void waitForKeyOrButton(UiParts& system) {
    Machine& machine = system.machine;
    // Discards left presses made earlier, so that an old click does not end the wait at once.
    machine.mouse.takePresses(Mouse::kLeft);
    while (true) {
        const std::string key = WaitKey(system);
        // WaitKey may come back without a key; the button is then checked and the wait goes on.
        if (!key.empty() || machine.mouse.takePresses(Mouse::kLeft).count > 0) {
            return;
        }
    }
}

// Where Ctrl+Enter does not arrive as itself the key help names Ctrl+J for
// accepting a form as well, in the same cells.
constexpr std::string_view kAcceptLine = "Ctrl+Enter  Accept: save the form";
// Both texts are 33 characters long, so the new one covers the old one exactly. A longer text
// would overwrite the cells that follow it.
constexpr std::string_view kAcceptLineWithCtrlJ = "Ctrl+Enter, Ctrl+J  Accept a form";

void nameCtrlJ(TextScreen& screen) {
    for (int row = 1; row <= screen.rows(); ++row) {
        std::string text;
        for (int col = 1; col <= screen.columns(); ++col) {
            text += static_cast<char>(screen.cell(row, col).ch);
        }
        // The found position counts from 0 and screen columns from 1, hence the + 1 below. Only
        // the character of each cell is replaced, so the colours stay.
        const std::size_t at = text.find(kAcceptLine);
        for (std::size_t i = 0; at != std::string::npos && i < kAcceptLineWithCtrlJ.size(); ++i) {
            const int col = static_cast<int>(at + i) + 1;
            Cell cell = screen.cell(row, col);
            cell.ch = static_cast<std::uint8_t>(kAcceptLineWithCtrlJ[i]);
            screen.setCell(row, col, cell);
        }
    }
}

// Shows a screen over the backdrop, waits, and puts the desktop back. Without
// the program's screen library there is nothing to show and nothing to wait for.
void showOverBackdrop(UiParts& system, std::string_view name, bool withInstallLine) {
    TextScreen& screen = system.machine.screen;
    const bool cursorWasVisible = screen.cursorVisible();
    screen.setCursorVisible(false);
    // Rows 2 to 24 are kept for the restore after the wait.
    const SavedRect saved = SaveRect(screen, 2, 1, 24, TextScreen::kColumns);
    const int colourFlag = system.global.BlackAndWhite;
    const LibraryResult backdrop = ShowLibraryScreen(system, libraryPath(system), "MenuCls",
                                                     colourFlag, LibraryOption::NoShadow);
    if (backdrop != LibraryResult::Shown) {
        screen.setCursorVisible(cursorWasVisible);
        return;
    }
    ShowLibraryScreen(system, libraryPath(system), name, colourFlag, LibraryOption::KeepMode);
    // Has to follow the drawing of the named screen, because it searches the characters now on
    // display.
    if (!system.machine.keyboard.reportsCtrlEnter()) {
        nameCtrlJ(screen);
    }
    if (withInstallLine) {
        // The text is exactly 20 characters and fills columns 34 to 53.
        WriteAt(screen, installLine(system), 13, 34, kInstallAttribute);
    }
    waitForKeyOrButton(system);
    // The first tick may come early, so four ticks last between about 165 and 220 ms.
    PauseTicks(system.machine.clock, kClosingPauseTicks);
    RestoreRect(screen, saved);
    screen.setCursorVisible(cursorWasVisible);
}

}  // namespace

void ShowHelpScreen(UiParts& system, int item) {
    // Item 1 is the first table entry; numbers outside the table are ignored.
    if (item >= 1 && item <= static_cast<int>(kHelpScreens.size())) {
        showOverBackdrop(system, kHelpScreens[static_cast<std::size_t>(item - 1)], false);
    }
}

void ShowAboutScreen(UiParts& system) {
    showOverBackdrop(system, "ABOUT2", true);
}

}  // namespace vtx
