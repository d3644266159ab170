#include "app/test_loader.h"

#include <string>
#include <string_view>

#include "acquisition/card_loader.h"
#include "acquisition/simulated_cards.h"
#include "app/system.h"
#include "calc/resultants.h"
#include "config/general_information.h"
#include "control/control_equations.h"
#include "control/control_store.h"
#include "control/output_registration.h"
#include "formats/screen_library.h"
#include "printing/printer_setup.h"
#include "support/screen_services.h"
#include "support/status_line.h"

namespace vtx {

namespace {

constexpr std::string_view kLibrary = "ScrLib.QSL";

// The "Wait" box over the middle of the screen, and the box a new test name
// flashes.
struct Rect {
    int top, left, bottom, right;
};
constexpr Rect kWaitRect{13, 32, 18, 56};
constexpr Rect kTestNameRect{13, 32, 20, 56};

constexpr int kClockTextLength = 11;

SavedRect showInRect(System& system, const Rect& rect, std::string_view screenName) {
    SavedRect saved = SaveRect(system.machine.screen, rect.top, rect.left, rect.bottom, rect.right);
    ShowLibraryScreen(system, system.global.ProgramDir + std::string(kLibrary), screenName,
                      system.global.BlackAndWhite, LibraryOption::KeepMode);
    return saved;
}

bool isOutputType(int cardType) {
    return cardType == card_type::kDas8 || cardType == card_type::kPio ||
           cardType == card_type::kMao8;
}

// Loads a card of an output type and brings the table in line with its
// outputs. False when the load failed or the table is full (and said so).
bool loadOutputCard(System& system, int cardType, int card) {
    LoadCardSetup(system, cardType, card);
    if (system.global.ReplyFlag == "Y") {
        system.global.ReplyFlag.clear();
        return false;
    }
    RegisterCardOutputs(system, cardType, card);
    return !ReportFullTable(system);
}

// Outputs of the two other types that found no entry while the table was
// full may find one now; this stops at the first card that fails.
void registerOtherOutputTypes(System& system, int cardType) {
    for (const int other : {card_type::kDas8, card_type::kPio, card_type::kMao8}) {
        for (int card = 1; other != cardType && card <= InstalledCardCount(system.settings, other);
             ++card) {
            if (!loadOutputCard(system, other, card)) {
                return;
            }
        }
    }
}

void reloadOutputCard(System& system, int cardType, int card) {
    const bool wasFull = system.control.TableFull != 0;
    if (loadOutputCard(system, cardType, card) && wasFull) {
        registerOtherOutputTypes(system, cardType);
    }
}

void flashTestName(System& system) {
    const SavedRect saved = showInRect(system, kTestNameRect, "CtrlPts");
    RestoreRect(system.machine.screen, saved);
    system.global.TimeText = std::string(kClockTextLength, ' ');
}

}  // namespace

void LoadAllCards(System& system) {
    LoadResultantTable(system);
    LoadEveryCard(system);
}

SavedRect ShowWaitBox(System& system) {
    return showInRect(system, kWaitRect, "Wait");
}

void LoadWholeTest(System& system) {
    const SavedRect saved = ShowWaitBox(system);
    LoadGeneralInformation(system);
    if (system.global.ReplyFlag == "Y") {
        RestoreRect(system.machine.screen, saved);
        return;
    }
    ShowTestTitle(system.machine.screen, system.settings.StatusText);
    SizePointTables(system.cards, system.settings, table_size::kCurrent);
    InstallSimulatedCards(system);
    LoadResultantTable(system);
    LoadEveryCard(system);
    LoadControlTables(system);
    RegisterEveryCardOutput(system);
    RestoreRect(system.machine.screen, saved);
    ReportFullTable(system);
    system.printer = LoadPrinterSetup(system);
    CheckEquationFiles(system, system.global.ProgramDir);
}

void ReloadAfterSetupChange(System& system, const SetupCompletion& completion) {
    if (!completion.accepted && completion.item != SetupItem::TestName) {
        return;
    }
    switch (completion.item) {
        case SetupItem::GeneralSetup:
        case SetupItem::Demo:
            LoadWholeTest(system);
            break;
        case SetupItem::CardSetup:
            if (InstalledCardCount(system.settings, completion.cardType) < 1) {
                break;
            }
            if (isOutputType(completion.cardType)) {
                reloadOutputCard(system, completion.cardType, completion.card);
            } else {
                LoadCardSetup(system, completion.cardType, completion.card);
            }
            system.printer = LoadPrinterSetup(system);
            break;
        case SetupItem::TestName:
            flashTestName(system);
            LoadWholeTest(system);
            break;
        case SetupItem::Results:
            LoadResultantTable(system);
            system.printer = LoadPrinterSetup(system);
            break;
        default:
            system.printer = LoadPrinterSetup(system);
            break;
    }
    // Point names may have moved or changed: the equations find them again,
    // the control equations too.
    TranslateResultants(system);
    TranslateControlEquations(system);
}

}  // namespace vtx
