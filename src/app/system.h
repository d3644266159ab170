#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "acquisition/card_tables.h"
#include "acquisition/tick_state.h"
#include "calc/resultants.h"
#include "config/general_settings.h"
#include "platform/machine.h"
#include "support/file_services.h"
#include "support/global_state.h"
#include "ui/menu_engine.h"
#include "ui/message_box.h"
#include "ui/pick_list.h"

namespace vtx {

// Everything a running program holds. Created at start-up, destroyed at the
// orderly end; a test builds as many as it likes on virtual machines.
struct SimCards;

class System {
  public:
    System(Machine& machine, std::string_view commandLine);
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    Machine& machine;
    GlobalState global;
    FileErrors fileErrors;  // the shared file error number
    FileServices files;

    // Message reporting: the one box, and the guard that drops a message
    // raised while another is on screen.
    MessageBox messageBox;
    int messageNesting = 0;

    // The menu bar's saved screen and open pull-down.
    MenuEngineState menuEngine;
    // The one pop-up list's window.
    PickListWindow pickWindow;
    // The scan code of an Alt + menu letter pressed in a list or form: the
    // menu bar opens that menu next.
    int PendingMenuKey = 0;

    // The General Information table's settings of the current test.
    GeneralSettings settings;
    // The card and point tables of the loaded test, with the acquisition
    // state kept beside them.
    CardTables cards;
    // The resultant input table of the loaded test, its computed values and
    // the evaluator state shared by every equation.
    ResultantTables resultants;
    // The simulated cards on the simulated bus, while the program runs on it.
    std::unique_ptr<SimCards> simulatedCards;
    // Monitoring on or off, and the control state: "Y" on, "S" suspended,
    // anything else off.
    bool Monitoring = false;
    std::string ControlState;
    // The background tick's schedule and switches.
    TickState tick;
    // The General Information form is open with edits not yet saved or
    // aborted: monitoring and controls may not be switched on.
    bool GenInfEdited = false;
    // When the tick last wrote the date and time on the status line.
    int lastClockDisplay = -1;
    std::string lastDateShown;
    // The monthly directory last found or created, without its "\"; the
    // acquisition cycle forgets it at its start, so that a directory removed
    // while the program runs is made again by the next cycle.
    std::string confirmedMonthDir;
};

}  // namespace vtx
