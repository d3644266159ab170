/*
 * Runs the stored table on the screen, from the settings texts to the closing key.
 * StoredTableSettings turns the form's texts into window settings, and RunStoredTable opens the
 * window, saves the screen and hands the window to a StoredTable. Its setUp must succeed before
 * run, since it loads the form that later pages are written into. From then on each key goes
 * through takeKey, which exports, refreshes or moves the window according to its range, and a
 * failed read ends the loop. The saved screen is restored on both outcomes.
 */
#include "display/stored_table.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "acquisition/card_tables.h"
#include "display/display_card_types.h"
#include "display/display_form.h"
#include "display/display_loop.h"
#include "display/display_settings.h"
#include "display/stored_export.h"
#include "display/table_page.h"
#include "forms/forms_parts.h"
#include "support/dates.h"
#include "support/keys.h"
#include "support/number_text.h"
#include "support/screen_services.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr std::string_view kScreen = "DisPas";
constexpr int kPageRecords = 15;
// The cumulative option of "TabSet".
constexpr int kCumulativeField = 6;

constexpr int kTitleRow = 4;
constexpr int kTitleColumn = 10;
constexpr int kPresentColumn = 25;
constexpr int kNumberColumn = 60;
// The resultants have no card number: "Card #" is blanked.
constexpr int kNoNumberColumn = 53;
constexpr std::string_view kNoNumber = "      ";
constexpr std::string_view kCumulative = " (CUM)";
constexpr std::string_view kPresent = " PRESENT ";
constexpr std::uint8_t kTitleAttribute = 0x4F;   // bright white on red
constexpr std::uint8_t kNumberAttribute = 0x30;  // black on cyan
constexpr int kKeepColours = -1;

constexpr std::int32_t kSecondsPerDay = 86400;
// F2 exports the window's range to a CSV table.
constexpr int kExportKey = key::scan::kF1 + 1;

std::int32_t timeOfDay(const FormsParts& system) {
    return static_cast<std::int32_t>(SecondsOfDay(system.machine.clock.now()));
}

// Takes over the window but only refers to the system and the card type, so both must outlive it.
class StoredTable {
  public:
    StoredTable(FormsParts& system, RecordWindow window, const DisplayCardType& type)
        : system_(system), window_(std::move(window)), type_(type) {}

    bool setUp();
    bool run();

  private:
    TextScreen& screen() { return system_.machine.screen; }
    // A range from initial to final is neither present nor moving, so there only Esc and F2 have
    // an effect.
    bool present() const { return window_.settings.range == WindowRange::Newest; }
    bool moves() const { return window_.settings.range == WindowRange::ToNewest; }
    void writeTitle();
    bool readPage();
    void showPage(const RecordPage& page);
    // False when the review ends.
    bool takeKey(const std::string& key);
    bool presentDue();

    FormsParts& system_;
    RecordWindow window_;
    const DisplayCardType& type_;
    FormDefinition form_;
    std::vector<std::string> texts_;
    // Seconds of the day at the last refresh of the newest page, first set in setUp.
    std::int32_t lastRefresh_ = 0;
};

// The first page is read before the screen is shown, so that a review
// that cannot start leaves the settings form on the screen.
bool StoredTable::setUp() {
    RecordPage page;
    if (!ReadRecordPage(system_, window_, page)) {
        return false;
    }
    screen().setCursorVisible(false);
    const std::optional<FormDefinition> form = ShowDisplayForm(system_, kScreen);
    if (!form) {
        return false;
    }
    form_ = *form;
    writeTitle();
    lastRefresh_ = timeOfDay(system_);
    showPage(page);
    return true;
}

void StoredTable::writeTitle() {
    std::string title(type_.titleName);
    if (window_.settings.cumulative) {
        title += kCumulative;
    }
    WriteAt(screen(), title, kTitleRow, kTitleColumn, kTitleAttribute);
    if (present()) {
        WriteAt(screen(), kPresent, kTitleRow, kPresentColumn, kTitleAttribute);
    }
    if (window_.settings.cardType == card_type::kResultants) {
        WriteAt(screen(), kNoNumber, kTitleRow, kNoNumberColumn, kKeepColours);
    } else {
        WriteAt(screen(), TrimBoth(StrInt(window_.settings.card)), kTitleRow, kNumberColumn,
                kNumberAttribute);
    }
}

bool StoredTable::readPage() {
    RecordPage page;
    if (!ReadRecordPage(system_, window_, page)) {
        return false;
    }
    showPage(page);
    return true;
}

// The texts are rebuilt in full for each page, so nothing of the page before remains in them.
void StoredTable::showPage(const RecordPage& page) {
    FillTablePage(window_, page, form_, texts_);
    WriteFieldTexts(screen(), form_, texts_);
}

bool StoredTable::presentDue() {
    std::int32_t now = timeOfDay(system_);
    // A time of day lower than the last refresh means midnight has passed. With a last refresh at
    // 86390 and the clock at 5, now becomes 86405 and 15 seconds have gone by.
    if (now < lastRefresh_) {
        now += kSecondsPerDay;
    }
    return now - lastRefresh_ >= system_.settings.AcquisitionInterval;
}

// The export key is tested first and so works in all ranges; the table goes on whatever the
// export's outcome.
bool StoredTable::takeKey(const std::string& key) {
    if (key::scanCode(key) == kExportKey) {
        ExportStoredWindow(system_, window_);
        return true;
    }
    if (present()) {
        // The newest page is refreshed from here, so the interval is checked only when
        // WaitDisplayKey returns, and the key itself does not matter.
        if (!presentDue()) {
            return true;
        }
        // Noted before the reading, so the time the reading takes counts towards the next
        // interval.
        lastRefresh_ = timeOfDay(system_);
        return ReopenNewestPage(system_, window_) && readPage();
    }
    // Only a range that runs to the newest record translates keys into moves.
    const std::optional<WindowMove> move = moves() ? TableKeyWord(key) : std::nullopt;
    if (!move) {
        return true;
    }
    const MoveResult moved = MoveRecordWindow(system_, window_, *move);
    // An unmoved window keeps the page on the screen without reading it again; a failed move ends
    // the table.
    return moved != MoveResult::Failed && (moved == MoveResult::Unmoved || readPage());
}

bool StoredTable::run() {
    while (true) {
        const std::string key = WaitDisplayKey(system_);
        if (key == std::string(1, key::kEsc)) {
            return true;
        }
        if (!takeKey(key)) {
            return false;
        }
    }
}

// Only the field's text is put in capitals, so the key compared with it must be given in capitals:
// "pa" matches "PA".
bool isKey(const std::vector<std::string>& texts, int field, std::string_view key) {
    return UCase(FieldText(texts, field)) == key;
}

}  // namespace

WindowSettings StoredTableSettings(const std::vector<std::string>& texts) {
    const SettingsFields& fields = kTableSettings;
    WindowSettings settings;
    settings.cardType = CardTypeOfChoice(FieldText(texts, fields.cardType));
    // The resultants use card 1 whatever the card number field holds.
    settings.card = settings.cardType == card_type::kResultants
                        ? 1
                        : static_cast<int>(DigitsToLong(FieldText(texts, fields.cardNumber)));
    settings.pageSize = kPageRecords;
    settings.startChannel = static_cast<int>(DigitsToLong(FieldText(texts, fields.startChannel)));
    settings.channelsPerPage = kTableChannels;
    // Any display type other than "PA" means the newest page, and with "PA" any key other than "I"
    // means from the initial time to the newest.
    const bool past = isKey(texts, fields.displayType, "PA");
    settings.range = !past                           ? WindowRange::Newest
                     : isKey(texts, fields.key, "I") ? WindowRange::InitialToFinal
                                                     : WindowRange::ToNewest;
    // A "Y" left in the cumulative field is ignored for the other two ranges.
    settings.cumulative =
        settings.range == WindowRange::ToNewest && isKey(texts, kCumulativeField, "Y");
    settings.initialDate = FieldText(texts, fields.initialDate);
    settings.initialTime = FieldText(texts, fields.initialTime);
    settings.finalDate = FieldText(texts, fields.finalDate);
    settings.finalTime = FieldText(texts, fields.finalTime);
    return settings;
}

bool RunStoredTable(FormsParts& system, const WindowSettings& settings) {
    const DisplayCardType* type = FindDisplayCardType(settings.cardType);
    RecordWindow window;
    // The card type is checked first, so an unknown one never opens a window.
    if (type == nullptr || !OpenRecordWindow(system, settings, window)) {
        return false;
    }
    TextScreen& screen = system.machine.screen;
    // Saved once the window is open and before setUp draws, so the copy holds the screen the
    // operator came from.
    const SavedRect saved = SaveRect(screen, 1, 1, screen.rows(), TextScreen::kColumns);
    StoredTable table(system, std::move(window), *type);
    // When setUp fails, run is skipped, but the restore below still takes place.
    const bool shown = table.setUp() && table.run();
    RestoreRect(screen, saved);
    return shown;
}

}  // namespace vtx
