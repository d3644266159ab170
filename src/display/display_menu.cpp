/*
 * Runs the Display menu's table, screen and printer sequences. The table and printer sequences
 * loop over a form: the accepted texts are checked, turned into a card choice or window settings,
 * and handed to the display, after which the form opens again. The storage sequences first make
 * sure that some card type has stored data and give their forms pick lists drawn from the card's
 * index. The live screen sequence uses two nested sub-menus instead of a form.
 */
#include "display/display_menu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "acquisition/card_tables.h"
#include "config/config_store.h"
#include "display/date_time_lists.h"
#include "display/display_card_types.h"
#include "display/display_form.h"
#include "display/display_settings.h"
#include "display/live_screen.h"
#include "display/live_table.h"
#include "display/printing_screen.h"
#include "display/stored_table.h"
#include "formats/screen_library.h"
#include "forms/form_run.h"
#include "forms/forms_parts.h"
#include "printing/printer_parts.h"
#include "printing/value_table.h"
#include "support/keys.h"
#include "support/messages/message_table.h"
#include "support/strings.h"
#include "ui/pick_list.h"

namespace vtx {

namespace {

// The card choice keeps two records; the live table's is the second, so that
// the form offers the card shown last.
constexpr int kLiveTableChoice = 2;

std::string screen2(int number) {
    return MessageText(MessageModule::Screen2, number);
}

// Goes through FieldText, so a field the texts do not hold is read as empty text rather than out
// of bounds.
int fieldNumber(const std::vector<std::string>& texts, int field) {
    return static_cast<int>(DigitsToLong(FieldText(texts, field)));
}

// The stored-data card types and, for the date and time fields, the lists of
// the card's index.
FormListSource storedDataLists(FormsParts& system, std::string_view listSet,
                               std::vector<std::string> cardTypes) {
    // The closure owns the card types but holds the system by reference and listSet as a view.
    // Both must outlive the form run; the list set constants passed here last as long as the
    // program.
    return [&system, listSet, cardTypes = std::move(cardTypes)](
               int field, const std::vector<std::string>& texts) {
        if (field == 1) {
            return cardTypes;
        }
        return DateTimeList(system, listSet, field, texts);
    };
}

// The checks of accepted settings; false sends the operator back to the form.
bool settingsAccepted(FormsParts& system, FormRun& run, const SettingsFields& fields, int shown) {
    // The check may rewrite run.accepted, so callers must build their window or printout from it
    // after this call, not before.
    SettingsVerdict verdict =
        CheckDisplaySettings(system.settings, system.run.monitoring(), fields, shown, run.accepted);
    for (const std::string& notice : verdict.notices) {
        ShowMessage(system, notice, message_kind::kNotice);
    }
    // Saved before the refusal is looked at, so that a start channel moved back is kept even when
    // another setting sends the operator back to the form.
    if (verdict.adjusted) {
        WriteSection(system, run.formName, 1, run.accepted);
    }
    if (!verdict.refusal.empty()) {
        ShowMessage(system, verdict.refusal, message_kind::kNotice);
        return false;
    }
    return true;
}

// The card types with stored data; SCREEN2 22 when there are none.
std::vector<std::string> storedCardTypes(FormsParts& system) {
    std::vector<std::string> stored = StoredCardTypeList(system.files, system.global.DataDir);
    if (stored.empty()) {
        ShowMessage(system, screen2(22), message_kind::kNotice);
    }
    return stored;
}

// The sub-menus of the screen sequence open beside the Real Time sub-menu,
// each a little further right.
constexpr int kLibraryMenuRow = 5;
constexpr int kLibraryMenuShift = 16;
constexpr int kScreenMenuShift = 28;

// A choice from a sub-menu at the given column, opened on `current`; 0 when
// it was left with Esc.
int subMenuChoice(FormsParts& system, int column, const std::vector<std::string>& items,
                  int current) {
    // The list is made as wide as its longest entry.
    int width = 0;
    for (const std::string& item : items) {
        width = std::max(width, static_cast<int>(item.size()));
    }
    // PickList is handed no row or column, so the cursor is placed first.
    system.machine.screen.setCursor(kLibraryMenuRow, column);
    int bottom = 0;
    PickState state = PickState::RunToEnd;
    std::string key;
    PickList(system, false, "", items, current, width, bottom, key, state);
    // PickList leaves the chosen entry in `current`, counted from 1, so 0 is free to mean that no
    // choice was made.
    return key == std::string(1, key::kEnter) ? current : 0;
}

// The test's screen libraries, by their file names.
std::vector<std::string> screenLibraries(FormsParts& system) {
    std::vector<std::string> names =
        system.files.ListFiles(system.settings.ScreenDir + "*.QS" + system.global.TestDigit);
    // Sorted here, so the menu order does not hang on the order in which the files are listed.
    std::ranges::sort(names);
    return names;
}

// The printed table the accepted "PrtSet" texts ask for: "PA" the records
// from the initial to the final date and time (running totals with "Y"),
// "PR" the newest records.
ValueTablePrintout printedTableOf(FormsParts& system, const std::vector<std::string>& texts) {
    const SettingsFields& fields = kPrintSettings;
    constexpr int kCumulativeField = 5;
    ValueTablePrintout table;
    WindowSettings& window = table.window;
    window.cardType = CardTypeOfChoice(FieldText(texts, fields.cardType));
    const bool results = window.cardType == card_type::kResultants;
    // Resultants have no card number to choose, so the card field is passed over and card 1 is
    // used.
    window.card = results ? 1 : fieldNumber(texts, fields.cardNumber);
    window.startChannel = fieldNumber(texts, fields.startChannel);
    // Any display type other than "PA" prints the newest records, and then a "Y" for running
    // totals has no effect.
    const bool past = UCase(FieldText(texts, fields.displayType)) == "PA";
    window.range = past ? WindowRange::InitialToFinal : WindowRange::Newest;
    window.cumulative = past && UCase(FieldText(texts, kCumulativeField)) == "Y";
    window.initialDate = FieldText(texts, fields.initialDate);
    window.initialTime = FieldText(texts, fields.initialTime);
    window.finalDate = FieldText(texts, fields.finalDate);
    window.finalTime = FieldText(texts, fields.finalTime);
    const DisplayCardType* type = FindDisplayCardType(window.cardType);
    // An unknown card type gives an empty name instead of a null access.
    const std::string name = type == nullptr ? std::string() : std::string(type->titleName);
    table.cardLine = results ? "Results - " + std::to_string(window.card)
                             : name + " Card Number " + std::to_string(window.card);
    table.statusTitle = system.settings.StatusText;
    return table;
}

bool isPresentValues(const std::vector<std::string>& texts) {
    // Both letters are needed: "PR" with another key still goes to the stored table.
    return UCase(FieldText(texts, kTableSettings.displayType)) == "PR" &&
           UCase(FieldText(texts, kTableSettings.key)) == "P";
}

}  // namespace

void RunRealTimeTable(FormsParts& system) {
    // The list is built once, before the loop; with nothing to offer, the operator gets a message
    // instead of an empty form.
    const std::vector<std::string> list = CardTypeList(system.settings, CardListUse::LiveTable);
    if (list.empty()) {
        ShowMessage(system, screen2(21), message_kind::kNotice);
        return;
    }
    system.tick.LiveDisplay = true;
    while (true) {
        // A new FormRun for each pass, so no accepted texts are carried over in it; the list is
        // copied in again for the same reason.
        FormRun choice{"RlTmTab", "RlTmTab", kLiveTableChoice, "Y"};
        choice.lists = CardTypeField(list);
        if (RunForm(system, choice) != FormOutcome::Accepted) {
            return;
        }
        const int cardType = CardTypeOfChoice(FieldText(choice.accepted, 1));
        const int card = fieldNumber(choice.accepted, 2);
        std::string refusal;
        // Text that names no card type brings the form back without a message. The test comes
        // before the card number is checked, as the number means nothing without a type.
        if (cardType == 0) {
            continue;
        }
        if (!CardNumberInstalled(system.settings, cardType, card, refusal)) {
            ShowMessage(system, refusal, message_kind::kNotice);
            continue;
        }
        RunLiveTable(system, {cardType, card, LiveSource::RealTime});
    }
}

void RunRealTimeScreen(FormsParts& system) {
    const std::vector<std::string> libraries = screenLibraries(system);
    const int menuColumn = system.menuEngine.boxLeft + kLibraryMenuShift;
    system.tick.LiveDisplay = true;
    // Each sub-menu opens again on the entry chosen last.
    int library = 1;
    // `library` is both the entry to open on and the result, so after the screens are left the
    // menu opens on the same library. Choices count from 1 and the vector from 0, hence the -1
    // below.
    while ((library = subMenuChoice(system, menuColumn, libraries, library)) != 0) {
        const std::string path =
            system.settings.ScreenDir + libraries[static_cast<std::size_t>(library - 1)];
        const std::vector<std::string> screens = ListLibraryScreens(system, path);
        // Starts at 1 for each library, since a position in one library's screens could lie beyond
        // the end of another's.
        int screen = 1;
        // A library without screens skips the inner loop and leads straight back to the library
        // menu.
        while (!screens.empty() &&
               (screen = subMenuChoice(system, system.menuEngine.boxLeft + kScreenMenuShift,
                                       screens, screen)) != 0) {
            RunLiveScreen(system, path, screens[static_cast<std::size_t>(screen - 1)]);
        }
    }
}

void RunStorageTable(FormsParts& system) {
    // Read once for the whole sequence: a card type whose first file appears while the form is
    // open is offered when the sequence is next started.
    const std::vector<std::string> stored = storedCardTypes(system);
    if (stored.empty()) {
        return;
    }
    while (true) {
        FormRun settings{"TabSet", "DtTmTab", 0, "Y"};
        settings.lists = storedDataLists(system, kTableDateTimes, stored);
        if (RunForm(system, settings) != FormOutcome::Accepted) {
            return;
        }
        if (!settingsAccepted(system, settings, kTableSettings, kTableChannels)) {
            continue;
        }
        // Built after the checks, so that it holds the adjusted start channel. The live table
        // takes its card type and number from the same window.
        const WindowSettings window = StoredTableSettings(settings.accepted);
        if (!isPresentValues(settings.accepted)) {
            RunStoredTable(system, window);
            continue;
        }
        RunLiveTable(system, {window.cardType, window.card, LiveSource::NewestRecord});
    }
}

void RunStoragePrinter(FormsParts& system, PrinterParts& printer) {
    const std::vector<std::string> stored = storedCardTypes(system);
    if (stored.empty()) {
        return;
    }
    while (true) {
        FormRun settings{"PrtSet", "DtTmPrt", 0, "Y"};
        settings.lists = storedDataLists(system, kPrintDateTimes, stored);
        if (RunForm(system, settings) != FormOutcome::Accepted) {
            return;
        }
        // With 1 shown channel, a start beyond the limit is moved to the last channel itself: 20
        // on a 16-channel card becomes 16, where the six-column table would get 11.
        if (settingsAccepted(system, settings, kPrintSettings, 1)) {
            // Lives to the end of this block, so the "Printing" screen stays for the whole of the
            // printout and is gone before the form returns.
            const PrintingScreen printing(system);
            PrintValueTable(system, printer.printer, printedTableOf(system, settings.accepted));
        }
    }
}

}  // namespace vtx
