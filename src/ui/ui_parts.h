#pragma once

#include <string_view>

#include "support/services.h"
#include "ui/menu_engine.h"
#include "ui/message_box.h"
#include "ui/pick_list.h"
#include "ui/wait.h"

namespace vtx {

// What the widgets hold: the one message box and its guard, the menu bar's
// saved screen and open pull-down, the pop-up list's window, and the idle
// hook every wait runs.
struct UiParts : virtual Services {
    UiParts(Machine& machine, std::string_view commandLine) : Services(machine, commandLine) {}

    // The one box, and the guard that drops a message raised while another
    // is on screen.
    MessageBox messageBox;
    int messageNesting = 0;
    MenuEngineState menuEngine;
    PickListWindow pickWindow;
    // The scan code of an Alt + menu letter pressed in a list or form: the
    // menu bar opens that menu next.
    int PendingMenuKey = 0;
    // The desktop and its status line are on screen; until then a title may
    // hold row 25, and the clock stays off it.
    bool desktopShown = false;
    // When the date and time were last drawn on the status line.
    int lastClockDisplay = -1;
    std::string lastDateShown;
    // Set once by whoever composes the program, before anything waits.
    IdleHook* idle = nullptr;
};

}  // namespace vtx
