#include "app/main_menu_table.h"

#include <array>
#include <string>

namespace vtx {

namespace {

constexpr int kRows = 8;
constexpr int kMenus = 5;

// Row 0 the titles, rows 1..7 the items; column = menu.
constexpr std::array<std::array<std::string_view, kMenus>, kRows> kTable = {{
    {"\xF0", "Setup  ", "Display  ", "Control  ", "Utility  "},
    {"Key Combinatons...", "Input      >", "Real Time >", "Modify...", "End Program"},
    {"Operators...", "Results...  ", "Storage   >", "", "OS Shell"},
    {"Equations...", "Screens...  ", "Points...  ", "", "Set Clock..."},
    {"Trig Functions...", "Printer...  ", "", "", "Data Transfer..."},
    {"Special Functions...", "Demo ", "", "", ""},
    {"Cmd Line Options...", "Test Name  >", "", "", ""},
    {"About...", "", "", "", ""},
}};

constexpr std::array<std::array<std::string_view, kMenus>, kRows> kHelp = {{
    {"Press enter for help Vantrix files.", "", "", "", ""},
    {"", "Basic setup forms for using VANTRIX including cards to use, card addresses, etc.",
     "Display real time data using tables, graphs or user created screens.",
     "Control setup, functions and displays are accessed by this menu.",
     "End the VANTRIX program.  Monitoring and controls will be turned off."},
    {"",
     "Submit the names and equations for real time resultant values.  "
     "Complete basic setup in Setup|Input...",
     "Display stored data values from disk in table or graph format or copy to the printer.", "",
     "Shell to DOS.  Type EXIT at the DOS prompt to return to the system."
     "Monitoring and Controls will be turned OFF."},
    {"", "Activate the Screen Creation Program if it is installed.",
     "Display point names and other information from the current VANTRIX setup.", "",
     "Change the current date and/or time of the program."},
    {"", "Setup parameters for Laser and Dot Matrix printers.", "", "",
     "Transfer records to or from VANTRIX data files. "},
    {"", "Toggle between Real/Demo mode.  Real mode accesses acquisition/control card.", "", "",
     ""},
    {"", "Select a test. Use INSERT and DELETE keys to Add or Remove test names.", "", "", ""},
    {"", "", "", "", ""},
}};

}  // namespace

MenuTable MainMenuTable() {
    MenuTable table;
    for (int menu = 0; menu < kMenus; ++menu) {
        std::vector<std::string> column;
        for (int row = 0; row < kRows; ++row) {
            column.emplace_back(
                kTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(menu)]);
        }
        table.entries.push_back(std::move(column));
        table.disabled.emplace_back(kRows, false);
    }
    return table;
}

std::string_view MainMenuHelp(int menu, int item) {
    if (menu < 0 || menu >= kMenus || item < 0 || item >= kRows) {
        return {};
    }
    return kHelp[static_cast<std::size_t>(item)][static_cast<std::size_t>(menu)];
}

}  // namespace vtx
