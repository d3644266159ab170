/*
 * Lets the operator change the analog offset of one channel from the live table. EditOffsets looks
 * up the card type's row in a table, puts up that row's library screen and runs an OffsetEditor,
 * which reads a channel number and then an offset for that channel. An accepted offset goes into
 * the parameters in memory first and then into the point's record on file. Both reading steps
 * answer with a Step, which run turns into the key for the caller or an empty string.
 */
#include "display/offset_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "acquisition/card_tables.h"
#include "config/point_records.h"
#include "formats/field_codec.h"
#include "formats/fields/ptparam.h"
#include "formats/screen_library.h"
#include "forms/forms_parts.h"
#include "forms/text_checks.h"
#include "support/keys.h"
#include "support/messages/message_table.h"
#include "support/number_text.h"
#include "support/screen_services.h"
#include "support/strings.h"
#include "ui/wait.h"

namespace vtx {

namespace {

// Per card type: the editor's screen, the highest channel and where the
// live table shows the hint.
struct OffsetEditorKind {
    int cardType;
    std::string_view screen;
    int channels;
    int hintRow;
    int hintColumn;
};

// A card type has a hint and an editor exactly when it has a row here. A new row also needs a case
// in parametersOf, because readOffset leaves at once when that returns null.
constexpr auto kKinds = std::to_array<OffsetEditorKind>({
    {card_type::kDas8, "DasOff", 8, 21, 27},
    {card_type::kExp16, "ExpOff", 16, 17, 27},
    {card_type::kMtherm20, "MTh20Off", 20, 21, 20},
});

constexpr std::string_view kHint = "Ctrl-O : Set Analog Offsets";
constexpr std::uint8_t kHintAttribute = 0x3E;

struct EditField {
    int row;
    int column;
    int width;
    std::uint8_t attribute;
};
// The width of 2 equals kChannelDigits, so show never cuts a channel number.
constexpr EditField kChannelField = {21, 69, 2, 0x70};
constexpr EditField kOffsetField = {22, 65, 11, 0x1B};
constexpr std::size_t kChannelDigits = 2;
// One less than the 11 columns of kOffsetField, so typed characters stop before the last column.
// The offset shown at the start is cut to the field width instead.
constexpr std::size_t kOffsetLength = 10;

constexpr int kMessageKind = 101;

// The pointer goes into the constant table, so the reference an OffsetEditor keeps stays valid for
// its whole life.
const OffsetEditorKind* kindOf(int cardType) {
    const auto* row = std::find_if(kKinds.begin(), kKinds.end(), [&](const OffsetEditorKind& k) {
        return k.cardType == cardType;
    });
    return row == kKinds.end() ? nullptr : row;
}

bool isDigit(const std::string& key) {
    return key.size() == 1 && key[0] >= '0' && key[0] <= '9';
}

// An empty key and a key string of several characters match nothing, so callers can test a key
// before they know its length.
bool is(const std::string& key, char ch) {
    return key.size() == 1 && key[0] == ch;
}

// Characters an offset may hold: ".", "/" and the digits, the exponent
// letter, and a sign in front.
bool acceptsOffsetCharacter(const std::string& text, const std::string& key) {
    if (key.size() != 1 || text.size() >= kOffsetLength) {
        return false;
    }
    const char ch = key[0];
    // In ASCII ".", "/" and the digits are neighbours, codes 46 to 57, so one range covers them.
    // This is only a filter on single characters; store decides whether the whole text is a
    // number.
    return (ch >= '.' && ch <= '9') || ch == 'E' || ch == 'e' ||
           ((ch == '+' || ch == '-') && text.empty());
}

// Null when the table does not hold the card. Otherwise the pointer leads into the card table
// itself, so a change made through it counts at once. The channel must already be in range;
// readChannel sees to that.
PointParameters* parametersOf(FormsParts& system, int cardType, int card, int channel) {
    CardTables& cards = system.cards;
    switch (cardType) {
        case card_type::kDas8:
            return cards.Das8.has(card) ? &cards.Das8.at(card).parameters.at(channel) : nullptr;
        case card_type::kExp16:
            return cards.Exp16.has(card) ? &cards.Exp16.at(card).parameters.at(channel) : nullptr;
        case card_type::kMtherm20:
            return cards.Mtherm20.has(card) ? &cards.Mtherm20.at(card).parameters.at(channel)
                                            : nullptr;
        default:
            return nullptr;
    }
}

// The new offset into the point's record of the test's file.
void writeOffset(FormsParts& system, int cardType, int card, int channel, float offset) {
    // Record number 0 means that the point has no record. In that case, or when the record cannot
    // be loaded or is too short to hold an offset, the file stays as it is and only the value in
    // memory has changed.
    const int record = PointRecordIndex(cardType, card, channel);
    FieldTexts texts;
    if (record == 0 || !LoadPointRecord(system, record, texts) ||
        texts.size() <= static_cast<std::size_t>(fields::ptparam::kOffset)) {
        return;
    }
    // Only this text is replaced; the others go back as they were loaded, because the record is
    // written as a whole.
    texts[fields::ptparam::kOffset] = TrimBoth(Str(offset));
    WritePointRecord(system, record, texts);
}

class OffsetEditor {
  public:
    OffsetEditor(FormsParts& system, const OffsetEditorKind& kind, int card)
        : system_(system), kind_(kind), card_(card) {}

    std::string run();

  private:
    // Leave ends the editor with an empty result, HandBack ends it with the key in handedBack_,
    // and Offset goes on from the channel field to the offset field.
    enum class Step { Leave, HandBack, Channel, Offset };

    void show(const EditField& field, const std::string& text) {
        // Padding to the full width wipes what a longer text left behind, and an empty text blanks
        // the field.
        WriteAt(system_.machine.screen, PadRight(Left(text, field.width), field.width), field.row,
                field.column, field.attribute);
    }
    std::string waitKey() {
        std::string key = WaitKey(system_);
        if (!key.empty()) {
            system_.tick.Suspension = SuspendState::Requested;
        }
        return key;
    }
    // Esc leaves the editor only, unless it stands for a menu hot key: then
    // the table is left too.
    Step leaveWith(const std::string& key) {
        if (is(key, key::kEsc) && system_.PendingMenuKey != 0) {
            handedBack_ = key;
            return Step::HandBack;
        }
        return Step::Leave;
    }
    Step readChannel();
    Step readOffset();
    bool store(const std::string& text);

    FormsParts& system_;
    const OffsetEditorKind& kind_;
    int card_;
    // Can hold a refused number for a moment; readOffset and store run only after readChannel has
    // found it within 1 to kind_.channels.
    int channel_ = 0;
    std::string handedBack_;
};

// Takes the number at the second digit without waiting for Enter; a single digit needs Enter. On
// an EXP-16, "1" and "2" select channel 12 at once. On a DAS-8 the same keys exceed 8, so the
// message appears and the field starts again empty.
OffsetEditor::Step OffsetEditor::readChannel() {
    std::string digits;
    show(kChannelField, digits);
    while (true) {
        const std::string key = waitKey();
        if (key.empty()) {
            continue;
        }
        if (is(key, key::kEsc) || (is(key, key::kEnter) && digits.empty())) {
            return leaveWith(key);
        }
        if (is(key, key::kBackspace)) {
            if (!digits.empty()) {
                digits.pop_back();
            }
        } else if (isDigit(key)) {
            digits += key;
        } else if (!is(key, key::kEnter)) {
            // A key with no meaning here ends the editor and travels back through run, so that the
            // live table can act on it.
            handedBack_ = key;
            return Step::HandBack;
        }
        show(kChannelField, digits);
        if (is(key, key::kEnter) || digits.size() == kChannelDigits) {
            channel_ = static_cast<int>(DigitsToLong(digits));
            if (channel_ >= 1 && channel_ <= kind_.channels) {
                return Step::Offset;
            }
            ShowMessage(system_, MessageText(MessageModule::Driv, 37), kMessageKind);
            digits.clear();
            show(kChannelField, digits);
        }
    }
}

OffsetEditor::Step OffsetEditor::readOffset() {
    const PointParameters* parameters = parametersOf(system_, kind_.cardType, card_, channel_);
    if (parameters == nullptr) {
        return Step::Leave;
    }
    std::string text = Left(Str(parameters->Offset), kOffsetField.width);
    show(kOffsetField, text);
    // While this is true, the first accepted character replaces the old offset, but Backspace
    // edits it. With 2.5 shown, typing 3 gives "3", while Backspace and then 3 gives "2.3".
    bool untouched = true;
    while (true) {
        const std::string key = waitKey();
        if (is(key, key::kEsc)) {
            return leaveWith(key);
        }
        if (is(key, key::kEnter)) {
            if (store(text)) {
                return Step::Leave;
            }
            // The refused text stays for correction, so the next character must be added to it
            // instead of replacing it.
            untouched = false;
            continue;
        }
        if (is(key, key::kBackspace) && !text.empty()) {
            text.pop_back();
            // An untouched text counts as empty, so a leading sign is accepted and the length of
            // the old offset cannot block typing. Other keys are ignored here, not handed back as
            // in the channel field.
            untouched = false;
        } else if (acceptsOffsetCharacter(untouched ? std::string() : text, key)) {
            text = (untouched ? std::string() : text) + key;
            untouched = false;
        }
        show(kOffsetField, text);
    }
}

// False when the number check refused the text (and said why).
bool OffsetEditor::store(const std::string& text) {
    const std::string typed = TrimBoth(text);
    const int code = CheckNumberText(typed);
    // The text must pass both the check and the conversion. If only the conversion fails, the
    // message for code -1 is shown.
    const std::optional<double> value = code == 0 ? ParseNumber(typed) : std::nullopt;
    if (!value) {
        ShowMessage(system_,
                    MessageText(MessageModule::Formedit, NumberTextMessage(code == 0 ? -1 : code)),
                    kMessageKind);
        return false;
    }
    const auto offset = static_cast<float>(*value);
    // The lookup is used without a null test because readOffset has already left the editor when
    // it gave null for this card.
    parametersOf(system_, kind_.cardType, card_, channel_)->Offset = offset;
    writeOffset(system_, kind_.cardType, card_, channel_, offset);
    return true;
}

std::string OffsetEditor::run() {
    Step step = readChannel();
    if (step == Step::Offset) {
        step = readOffset();
    }
    // Both fields are blanked on every way out, whether or not an offset was stored.
    show(kChannelField, "");
    show(kOffsetField, "");
    return step == Step::HandBack ? handedBack_ : std::string();
}

}  // namespace

bool HasOffsetEditor(int cardType) {
    return kindOf(cardType) != nullptr;
}

void ShowOffsetHint(TextScreen& screen, int cardType) {
    if (const OffsetEditorKind* kind = kindOf(cardType)) {
        WriteAt(screen, kHint, kind->hintRow, kind->hintColumn, kHintAttribute);
    }
}

std::string EditOffsets(FormsParts& system, int cardType, int card) {
    const OffsetEditorKind* kind = kindOf(cardType);
    if (kind == nullptr) {
        return {};
    }
    // The screen must go up before the editor runs, since the editor writes its two fields on top
    // of it.
    ShowLibraryScreen(system, system.global.ProgramDir + "ScrLib.QSL", kind->screen,
                      system.global.BlackAndWhite, LibraryOption::KeepMode);
    OffsetEditor editor(system, *kind, card);
    return editor.run();
}

}  // namespace vtx
