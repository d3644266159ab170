#pragma once

#include "support/screen_services.h"

namespace vtx {

class System;

// The "Wait" box over the middle of the screen, shown while a whole test
// loads or a test's files are copied and deleted; the caller restores it.
[[nodiscard]] SavedRect ShowWaitBox(System& system);

// The resultant table, then every installed card of every type in type
// order (the tables already sized for the counts).
void LoadAllCards(System& system);

// The whole test after start-up or a setup change, with "Wait" shown from
// the program's screen library: General Information, the status-line title,
// tables sized for the card counts, then every card type in turn. A type
// whose card fails to load stops there and the next type follows.
void LoadWholeTest(System& system);

// The items of the Setup menu whose completion reloads the configuration.
enum class SetupItem {
    GeneralSetup,
    CardSetup,
    Results,
    Printer,
    Demo,
    TestName,
    Other,
};

// What has just been completed on the Setup menu.
struct SetupCompletion {
    SetupItem item = SetupItem::Other;
    bool accepted = false;  // the form was left with Ctrl+Enter
    int cardType = 0;       // Card Setup: the type (1..6) and the card number
    int card = 0;
};

// Brings the loaded tables in line with a completed Setup item. Only an
// accepted form, or a new test name, changes anything.
void ReloadAfterSetupChange(System& system, const SetupCompletion& completion);

}  // namespace vtx
