/*
 * Keeps the main menu as one constant table from which the bar's labels, the help texts and the
 * commands are all taken. Lookups go by the menu and item numbers stored in a row, but
 * MainMenuTable appends labels in row order, so the two must agree: a row's item number has to be
 * its position within its menu. The rows never change; a caller that alters a label does so in its
 * own MenuTable.
 */
#include "app/main_menu_table.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/utility_commands.h"

namespace vtx {

namespace {

// Each pull-down has room for seven items.
constexpr std::size_t kMenuLength = 8;
// Menu numbers run from 0 to 4 and index the columns without a check, so a further menu needs a
// higher count here.
constexpr int kMenus = 5;

// Within a menu the items must run from 0 without gaps. The Demo row, item 5 of menu 1, is the
// sixth label appended there and so lands in entries[1][5], where the toggle writes its new text.
constexpr auto kRows = std::to_array<MainMenuRow>({
    {main_menu::kHelpMenu, 0, "\xF0", "Press enter for help Vantrix files.", nullptr},
    {main_menu::kHelpMenu, 1, "Key Combinatons...", "", ShowHelpItem},
    {main_menu::kHelpMenu, 2, "Operators...", "", ShowHelpItem},
    {main_menu::kHelpMenu, 3, "Equations...", "", ShowHelpItem},
    {main_menu::kHelpMenu, 4, "Trig Functions...", "", ShowHelpItem},
    {main_menu::kHelpMenu, 5, "Special Functions...", "", ShowHelpItem},
    {main_menu::kHelpMenu, 6, "Cmd Line Options...", "", ShowHelpItem},
    {main_menu::kHelpMenu, 7, "About...", "", ShowAbout},
    {main_menu::kSetup, 0, "Setup  ", "", nullptr},
    {main_menu::kSetup, 1, "Input      >",
     "Basic setup forms for using VANTRIX including cards to use, card addresses, etc.",
     SetupInput},
    {main_menu::kSetup, 2, "Results...  ",
     "Submit the names and equations for real time resultant values.  "
     "Complete basic setup in Setup|Input...",
     SetupResults},
    {main_menu::kSetup, 3, "Screens...  ",
     "Activate the Screen Creation Program if it is installed.", SetupScreens},
    {main_menu::kSetup, 4, "Printer...  ", "Setup parameters for Laser and Dot Matrix printers.",
     SetupPrinter},
    {main_menu::kSetup, 5, "Demo ",
     "Toggle between Real/Demo mode.  Real mode accesses acquisition/control card.", SetupDemo},
    {main_menu::kSetup, 6, "Test Name  >",
     "Select a test. Use INSERT and DELETE keys to Add or Remove test names.", SetupTestName},
    {main_menu::kDisplay, 0, "Display  ", "", nullptr},
    {main_menu::kDisplay, 1, "Real Time >",
     "Display real time data using tables, graphs or user created screens.", DisplayRealTime},
    {main_menu::kDisplay, 2, "Storage   >",
     "Display stored data values from disk in table or graph format or copy to the printer.",
     DisplayStorage},
    {main_menu::kDisplay, 3, "Points...  ",
     "Display point names and other information from the current VANTRIX setup.", DisplayPoints},
    {main_menu::kControl, 0, "Control  ", "", nullptr},
    {main_menu::kControl, 1, "Modify...",
     "Control setup, functions and displays are accessed by this menu.", ControlModify},
    {main_menu::kUtility, 0, "Utility  ", "", nullptr},
    {main_menu::kUtility, 1, "End Program",
     "End the VANTRIX program.  Monitoring and controls will be turned off.", EndProgramItem},
    {main_menu::kUtility, 2, "OS Shell",
     "Shell to DOS.  Type EXIT at the DOS prompt to return to the system."
     "Monitoring and Controls will be turned OFF.",
     OsShellItem},
    {main_menu::kUtility, 3, "Set Clock...", "Change the current date and/or time of the program.",
     SetClockItem},
    {main_menu::kUtility, 4, "Data Transfer...", "Transfer records to or from VANTRIX data files. ",
     DataTransferItem},
});

}  // namespace

std::span<const MainMenuRow> MainMenuRows() {
    return kRows;
}

// The result points into the constant table, so it stays valid for the whole run and callers may
// keep it.
const MainMenuRow* FindMainMenuRow(int menu, int item) {
    const auto* row = std::find_if(kRows.begin(), kRows.end(), [&](const MainMenuRow& r) {
        return r.menu == menu && r.item == item;
    });
    return row == kRows.end() ? nullptr : row;
}

MenuTable MainMenuTable() {
    MenuTable table;
    table.entries.assign(kMenus, {});
    for (const MainMenuRow& row : kRows) {
        table.entries[static_cast<std::size_t>(row.menu)].emplace_back(row.label);
    }
    for (std::vector<std::string>& column : table.entries) {
        // Short menus are filled with empty texts: Utility has five rows and gets three blanks. A
        // menu of more than eight rows would lose its last ones here.
        column.resize(kMenuLength);
        // One flag for each entry, all false, so the bar starts with no item disabled.
        table.disabled.emplace_back(kMenuLength, false);
    }
    return table;
}

// An unknown position gives an empty view, so callers need no null test.
std::string_view MainMenuHelp(int menu, int item) {
    const MainMenuRow* row = FindMainMenuRow(menu, item);
    return row == nullptr ? std::string_view{} : row->help;
}

}  // namespace vtx
