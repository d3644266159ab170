#pragma once

namespace vtx {

class System;

// Reads the setup section of card `card` of type `cardType` (1..6) into its
// row of the card tables: the settings and point names, then the point
// parameter records of the input types. Driver state the row already holds
// (the DAS-8 output nibble, digital states and counter readings) stays. An
// end channel below its start channel is set to the start and reported. A
// section that cannot be read, or a message answered with Esc, leaves
// ReplyFlag "Y". A card the tables have no row for loads nothing.
void LoadCardSetup(System& system, int cardType, int card);

// Every installed card of every type, in type order (the tables already
// sized for the counts).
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

// True when every installed DAS-8, CTM-05, PIO and MetraBus connection card
// has a base address. Otherwise reports the first type found short ("Too
// few Base Addresses specified for ..."), kind 0, and gives false.
bool BaseAddressCountCheck(System& system);

}  // namespace vtx
