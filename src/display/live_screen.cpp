/*
 * Runs a library screen as a live display: the drawn screen serves as the background, and a
 * separate field file says where values go and what they are. The entry function saves the text
 * screen, draws the background, loads the fields and hands them to a LiveScreen object, whose loop
 * lasts until Esc. Expressions are built once at the start of that loop and evaluated again on
 * later passes. The expression list, the text list and the form's fields share one index, starting
 * at 1, so they have to stay the same length. Failures are reported where they are found, and the
 * saved screen is put back on either outcome.
 */
#include "display/live_screen.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/display_form.h"
#include "display/display_loop.h"
#include "display/live_screen_fields.h"
#include "formats/form_definition.h"
#include "formats/screen_library.h"
#include "forms/forms_parts.h"
#include "support/keys.h"
#include "support/messages/message_table.h"
#include "support/screen_services.h"
#include "support/status_line.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr int kTitleCentre = 40;
constexpr std::uint8_t kTitleAttribute = 0x30;  // black on cyan
// A field file holds a header and at most a screenful of descriptors; more
// bytes than that cannot be one.
constexpr std::size_t kLargestFieldFile =
    kFormHeaderBytes + static_cast<std::size_t>(TextScreen::kColumns) * 50 * kDescriptorBytes;

std::string screen2(int number) {
    return MessageText(MessageModule::Screen2, number);
}

// The screen's fields. A file that is missing or holds no field is "Can't
// find the file"; one whose field count or descriptors do not fit its bytes
// is damaged and reported as unreadable, never read in part.
std::optional<FormDefinition> loadFieldFile(FormsParts& system, const std::string& path) {
    const std::optional<std::string> bytes = system.machine.disk.readFile(path, kLargestFieldFile);
    // The order of these tests matters: the bytes are looked at only once the file is known to
    // exist and to hold the two count bytes. A count of zero is treated like a missing file.
    const bool empty = !bytes || bytes->size() < 2 || ((*bytes)[0] == 0 && (*bytes)[1] == 0);
    if (empty) {
        ShowMessage(system, screen2(7) + path + ".", message_kind::kNotice);
        return std::nullopt;
    }
    std::optional<FormDefinition> fields = DecodeFormDefinition(*bytes);
    if (!fields) {
        ShowMessage(system, "The file " + path + " is damaged and cannot be read. ",
                    message_kind::kNotice);
    }
    return fields;
}

class LiveScreen {
  public:
    LiveScreen(FormsParts& system, FormDefinition fields)
        : system_(system), fields_(std::move(fields)) {}

    void run();

  private:
    TextScreen& screen() { return system_.machine.screen; }
    void refresh();

    FormsParts& system_;
    FormDefinition fields_;
    std::vector<LiveExpression> expressions_;
    std::vector<std::string> texts_;
};

void LiveScreen::refresh() {
    ShowStatusBand(screen(), system_.settings.StatusText + "  ", kTitleCentre, kTitleAttribute);
    for (int field = 1; field <= fields_.count(); ++field) {
        const auto at = static_cast<std::size_t>(field);
        std::optional<std::string> text =
            LiveFieldText(system_, expressions_[at], fields_.fields[at].width());
        // No text means the field is to be left alone, so its entry from the previous pass stays
        // and is written again with the rest.
        if (text) {
            texts_[at] = std::move(*text);
        }
    }
    WriteFieldTexts(screen(), fields_, texts_);
}

void LiveScreen::run() {
    expressions_ = LiveFieldExpressions(system_, fields_);
    texts_.assign(expressions_.size(), std::string());
    WriteFieldTexts(screen(), fields_, texts_);
    // The wait comes before the first refresh, so an Esc at once leaves without evaluating a
    // field. Any other key is ignored as a command but still leads to a pass, which redraws only
    // if monitoring has values ready.
    while (WaitDisplayKey(system_) != std::string(1, key::kEsc)) {
        if (system_.cards.Acquisition.ValuesReady()) {
            refresh();
        }
    }
    ShowTestTitle(screen(), system_.settings.StatusText);
}

}  // namespace

std::string LiveFieldFilePath(const CalcParts& system, std::string_view screen) {
    // Nothing is put between directory and name, so ScreenDir has to end in its own separator.
    // With test digit 1, the screen " pump " gives "PUMP.FR1" in that directory.
    return system.settings.ScreenDir + UCase(TrimBoth(screen)) + ".FR" + system.global.TestDigit;
}

bool RunLiveScreen(FormsParts& system, std::string_view library, std::string_view screen) {
    TextScreen& text = system.machine.screen;
    const SavedRect saved = SaveRect(text, 1, 1, text.rows(), TextScreen::kColumns);
    text.setCursorVisible(false);
    bool shown = false;
    // The field file is loaded only after the background has been shown, so one failure gives one
    // message. The result becomes true only when the loop has ended through Esc.
    if (ShowLibraryScreen(system, library, screen, system.global.BlackAndWhite,
                          LibraryOption::KeepMode) != LibraryResult::Shown) {
        ShowMessage(system, screen2(1), message_kind::kNotice);
    } else if (std::optional<FormDefinition> fields =
                   loadFieldFile(system, LiveFieldFilePath(system, screen))) {
        LiveScreen(system, std::move(*fields)).run();
        shown = true;
    }
    RestoreRect(text, saved);
    return shown;
}

}  // namespace vtx
