#include "app/test_loader.h"

#include <string>
#include <string_view>

#include "acquisition/card_loader.h"
#include "acquisition/simulated_cards.h"
#include "app/system.h"
#include "calc/resultants.h"
#include "config/general_information.h"
#include "formats/screen_library.h"
#include "support/screen_services.h"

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

// The test title on the status line: 36 blanks from column 26, then the
// title centred on column 40, black on cyan.
constexpr int kStatusRow = 25;
constexpr int kTitleBlankColumn = 26;
constexpr int kTitleBlanks = 36;
constexpr int kTitleCentre = 40;
constexpr int kTitleAttribute = 48;

constexpr int kClockTextLength = 11;

void showTitle(System& system) {
    TextScreen& screen = system.machine.screen;
    const std::string& title = system.settings.StatusText;
    WriteAt(screen, std::string(kTitleBlanks, ' '), kStatusRow, kTitleBlankColumn, kTitleAttribute);
    WriteAt(screen, title, kStatusRow, kTitleCentre - static_cast<int>(title.size()) / 2,
            kTitleAttribute);
}

SavedRect showInRect(System& system, const Rect& rect, std::string_view screenName) {
    SavedRect saved = SaveRect(system.machine.screen, rect.top, rect.left, rect.bottom, rect.right);
    ShowLibraryScreen(system, system.global.ProgramDir + std::string(kLibrary), screenName,
                      system.global.BlackAndWhite, library_option::kKeepMode);
    return saved;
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

void LoadWholeTest(System& system) {
    const SavedRect saved = showInRect(system, kWaitRect, "Wait");
    LoadGeneralInformation(system);
    if (system.global.ReplyFlag == "Y") {
        RestoreRect(system.machine.screen, saved);
        return;
    }
    showTitle(system);
    SizePointTables(system.cards, system.settings, table_size::kCurrent);
    InstallSimulatedCards(system);
    LoadResultantTable(system);
    LoadEveryCard(system);
    RestoreRect(system.machine.screen, saved);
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
            if (InstalledCardCount(system.settings, completion.cardType) >= 1) {
                LoadCardSetup(system, completion.cardType, completion.card);
            }
            break;
        case SetupItem::TestName:
            flashTestName(system);
            LoadWholeTest(system);
            break;
        case SetupItem::Results:
            LoadResultantTable(system);
            break;
        default:
            break;
    }
    // Point names may have moved or changed: the equations find them again.
    TranslateResultants(system);
}

}  // namespace vtx
