/*
 * Shows one card's points in a form, either live from the monitoring tables or from the newest
 * stored record, until Esc. The form is drawn with the point names first, and a loop then waits
 * for a key, handles it and redraws the values when a refresh is due. What makes it due depends on
 * the source: new values from monitoring, or the acquisition interval having passed. Setup must
 * succeed before the loop starts, since it supplies the form and the texts that each refresh
 * fills. The whole screen is saved before and restored after, also when setup or a refresh fails.
 */
#include "display/live_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/card_tables.h"
#include "display/display_card_types.h"
#include "display/display_form.h"
#include "display/display_loop.h"
#include "display/live_fields.h"
#include "display/offset_editor.h"
#include "forms/forms_parts.h"
#include "storage/data_files.h"
#include "storage/index_file.h"
#include "support/dates.h"
#include "support/input_services.h"
#include "support/keys.h"
#include "support/messages/message_table.h"
#include "support/number_text.h"
#include "support/screen_services.h"
#include "support/status_line.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr std::int32_t kSecondsPerDay = 86400;

constexpr std::string_view kRealTimeTitle = "Real Time Display";
constexpr std::string_view kPresentTitle = "Present Data Display";
constexpr std::uint8_t kTitleAttribute = 0x4F;   // bright white on red
constexpr std::uint8_t kNumberAttribute = 0x30;  // black on cyan
// A card number of 0 shows as blanks, seven columns further left.
constexpr int kNoNumberShift = 7;

constexpr std::string_view kPleaseWait = "Please wait...";
constexpr int kPleaseWaitCentre = 44;
constexpr std::uint8_t kPleaseWaitAttribute = 0xBE;  // blinking yellow on cyan
constexpr int kValueSetCentre = 43;
constexpr std::uint8_t kValueSetAttribute = 0x30;
constexpr int kBandColumn = 26;
constexpr int kBandWidth = 36;

constexpr char kCtrlO = 15;

std::string screen2(int number) {
    return MessageText(MessageModule::Screen2, number);
}

std::string valueSetTitle(ValueSet set) {
    return screen2(set == ValueSet::Full ? 3 : 2);
}

// The count starts again at midnight, which refreshDue has to allow for.
std::int32_t timeOfDay(const FormsParts& system) {
    return static_cast<std::int32_t>(SecondsOfDay(system.machine.clock.now()));
}

// Holds the state of one opened table. The card type is kept by reference and so has to outlive
// the object, while the choice is copied.
class LiveTable {
  public:
    LiveTable(FormsParts& system, const LiveTableChoice& choice, const DisplayCardType& type)
        : system_(system), choice_(choice), type_(type) {}

    bool setUp();
    bool run();

  private:
    TextScreen& screen() { return system_.machine.screen; }
    bool realTime() const { return choice_.source == LiveSource::RealTime; }
    void writeTitle();
    void showPleaseWait();
    bool refreshDue(std::int32_t now);
    bool refresh();
    void showFields();
    std::string takeKey(std::string key);
    void leave();

    FormsParts& system_;
    LiveTableChoice choice_;
    const DisplayCardType& type_;
    FormDefinition form_;
    std::vector<std::string> texts_;
    ValueSet set_ = ValueSet::Instant;
    bool firstPass_ = true;
    // The last extended key; an F10 among them flips the value set at the
    // next refresh, so that the title and the values change together.
    int rememberedScan_ = 0;
    std::int32_t lastRefresh_ = 0;
};

bool LiveTable::setUp() {
    screen().setCursorVisible(false);
    const std::optional<FormDefinition> form = ShowDisplayForm(system_, type_.liveForm);
    if (!form) {
        return false;
    }
    form_ = *form;
    // The titles go on after the form, because drawing the form would otherwise cover them.
    writeTitle();
    if (realTime()) {
        ShowOffsetHint(screen(), choice_.cardType);
        showPleaseWait();
    }
    // The texts are filled before the first refresh, so the names stand on screen while the values
    // are still awaited.
    FillLiveNames(system_, choice_.cardType, choice_.card, form_, texts_);
    showFields();
    lastRefresh_ = timeOfDay(system_);
    return true;
}

void LiveTable::writeTitle() {
    const TitlePlace& place = realTime() ? type_.realTime : type_.present;
    // The row doubles as a switch: a title needs a row above 1 and a card number a row above 2. A
    // form placed at row 2 therefore gets its title but no number, and resultants have no number
    // in any row.
    if (place.row > 1) {
        WriteAt(screen(), realTime() ? kRealTimeTitle : kPresentTitle, place.row, place.titleColumn,
                kTitleAttribute);
    }
    if (place.row > 2 && choice_.cardType != card_type::kResultants) {
        const bool none = choice_.card == 0;
        WriteAt(screen(), none ? std::string(6, ' ') : TrimBoth(StrInt(choice_.card)), place.row,
                none ? place.numberColumn - kNoNumberShift : place.numberColumn, kNumberAttribute);
    }
}

// Unless the band already names a value set (the table was left and opened
// again), it asks the operator to wait for the first values.
void LiveTable::showPleaseWait() {
    // The band covers columns 26 to 61 of row 25. Both titles are compared without their outer
    // blanks, so their position within the band does not matter.
    const std::string band = ReadScreenText(screen(), 25, kBandColumn, kBandWidth);
    const bool titled =
        band.find(TrimBoth(valueSetTitle(ValueSet::Instant))) != std::string::npos ||
        band.find(TrimBoth(valueSetTitle(ValueSet::Full))) != std::string::npos;
    ShowStatusBand(screen(), titled ? TrimBoth(band) : std::string(kPleaseWait),
                   titled ? kValueSetCentre : kPleaseWaitCentre,
                   titled ? kValueSetAttribute : kPleaseWaitAttribute);
}

bool LiveTable::refreshDue(std::int32_t now) {
    if (!realTime()) {
        // A time earlier than the last refresh means midnight has passed. With the last refresh at
        // 86390 and now at 5, now becomes 86405 and 15 seconds have gone by. The first pass is due
        // whatever the interval.
        if (now < lastRefresh_) {
            now += kSecondsPerDay;
        }
        return firstPass_ || now - lastRefresh_ >= system_.settings.AcquisitionInterval;
    }
    // Readiness is required even on the first pass, so the wait message stays until monitoring has
    // delivered something.
    return (firstPass_ || system_.tick.NewValues) && system_.cards.Acquisition.ValuesReady();
}

void LiveTable::showFields() {
    WriteFieldTexts(screen(), form_, texts_);
}

// False when the newest record cannot be found (reported).
bool LiveTable::refresh() {
    if (realTime()) {
        // The scan code is cleared once used, so one F10 flips the set once. Two presses before a
        // refresh also count as one, and another extended key pressed in between replaces the F10.
        if (rememberedScan_ == key::scan::kF10) {
            set_ = set_ == ValueSet::Instant ? ValueSet::Full : ValueSet::Instant;
            rememberedScan_ = 0;
        }
        ShowStatusBand(screen(), valueSetTitle(set_), kValueSetCentre, kValueSetAttribute);
        FillLiveFields(system_, choice_.cardType, choice_.card, set_, form_, texts_);
    } else {
        StoredRecord record;
        const NewestRecord found =
            ReadNewestRecord(system_, choice_.cardType, choice_.card, record);
        // Only a missing index ends the table. Any other result than a record read leaves the
        // texts as they were; they are drawn again and the interval starts anew.
        if (found == NewestRecord::NoIndex) {
            ShowMessage(system_, MessageText(MessageModule::Driv, 34), message_kind::kNotice);
            return false;
        }
        if (found == NewestRecord::Read) {
            FillStoredFields(system_, choice_.cardType, choice_.card, record, form_, texts_);
        }
    }
    showFields();
    lastRefresh_ = timeOfDay(system_);
    return true;
}

// Ctrl+O opens the offset editor of an analog card; the key that ended it
// goes on to the table.
std::string LiveTable::takeKey(std::string key) {
    // The editor's closing key replaces Ctrl+O, so an Esc that ends the editor also leaves the
    // table, and an F10 is remembered for the value set.
    if (realTime() && key == std::string(1, kCtrlO) && HasOffsetEditor(choice_.cardType)) {
        key = EditOffsets(system_, choice_.cardType, choice_.card);
        MouseShow(system_.machine.mouse);
    }
    if (key::isExtended(key)) {
        rememberedScan_ = key::scanCode(key);
    }
    return key;
}

void LiveTable::leave() {
    ShowTestTitle(screen(), system_.settings.StatusText);
}

bool LiveTable::run() {
    while (true) {
        // The key is handled before the refresh, so an F10 takes effect in the same pass if one is
        // due, and Esc leaves without another redraw.
        const std::string key = takeKey(WaitDisplayKey(system_));
        if (key == std::string(1, key::kEsc)) {
            leave();
            return true;
        }
        if (refreshDue(timeOfDay(system_)) && !refresh()) {
            leave();
            return false;
        }
        // Both flags are cleared at the end of the pass, after refreshDue has read them. Clearing
        // them earlier would suppress the refresh they call for; leaving NewValues set would
        // redraw on each pass without new data.
        firstPass_ = false;
        system_.tick.NewValues = false;
    }
}

}  // namespace

bool RunLiveTable(FormsParts& system, const LiveTableChoice& choice) {
    const DisplayCardType* type = FindDisplayCardType(choice.cardType);
    // An unknown card type is refused before the screen is saved or changed, so nothing has to be
    // undone.
    if (type == nullptr) {
        return false;
    }
    TextScreen& screen = system.machine.screen;
    const SavedRect saved = SaveRect(screen, 1, 1, screen.rows(), TextScreen::kColumns);
    LiveTable table(system, choice, *type);
    // The loop is entered only if setup found the form. The result is true only after Esc; a
    // missing form or index gives false.
    const bool shown = table.setUp() && table.run();
    RestoreRect(screen, saved);
    return shown;
}

}  // namespace vtx
