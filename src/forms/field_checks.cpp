/*
 * Decides whether the text of a form field may stand when the operator leaves it. The behaviour
 * table picks one check function per form, which sorts the field by its number and hands it to a
 * shared helper for names, numbers or code letters. An empty Message accepts the text, and a
 * filled one carries the refusal to show. The functions keep no state and read everything from the
 * texts passed in; the PIO and table settings checks also write to that list, to bring dependent
 * fields into line. Field numbers are those of the form's own layout, so a changed layout needs
 * its ranges here changed too.
 */
#include "forms/field_checks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>

#include "config/general_information.h"
#include "formats/fields/dasin.h"
#include "formats/fields/expin.h"
#include "formats/fields/pioin.h"
#include "formats/fields/prnpage.h"
#include "forms/check_helpers.h"
#include "forms/control_checks.h"
#include "forms/text_checks.h"
#include "support/messages/message_table.h"
#include "support/strings.h"

namespace vtx {

namespace {

using Texts = std::vector<std::string>;
using checks::Message;
using checks::OneOf;
using checks::RefuseUnless;
using checks::TextOf;

std::string formEdit(int number) {
    return MessageText(MessageModule::Formedit, number);
}

Message pointName(const Texts& texts, int field) {
    return RefuseUnless(IsValidPointName(TextOf(texts, field)),
                        "Invalid Point name.  Use upper/lowercase letters (A-Z), digits (0-9)"
                        " underscores (_) and/or pound signs (#) are allowed.  ");
}

Message numberText(const Texts& texts, int field) {
    // Code 0 means a usable number; any other code selects the message that explains what is wrong
    // with it.
    const int code = CheckNumberText(TextOf(texts, field));
    return RefuseUnless(code == 0, formEdit(NumberTextMessage(code)));
}

Message characterCode(const Texts& texts, int field, std::span<const std::string_view> allowed,
                      std::string_view hint) {
    return RefuseUnless(OneOf(TextOf(texts, field), allowed), formEdit(44) + std::string(hint));
}

bool isCardField(int field, int first, int last) {
    return field >= first && field <= last;
}

// A changed control word sets the direction letter of every bit from its port's
// direction position: "0" makes outputs, anything else inputs.
void setPioDirections(Texts& texts) {
    // Padding to eight characters keeps positions 4 to 8 readable in a short word; a missing digit
    // becomes a blank, which makes inputs.
    const std::string word = PadRight(TextOf(texts, fields::pioin::kControlWord), 8);
    const struct {
        int position;
        int first;
        int last;
    } ports[] = {{4, 29, 36}, {5, 49, 52}, {7, 37, 44}, {8, 45, 48}};
    // The four ranges cover fields 29 to 52 once each. With the word "10000010", positions 4, 5
    // and 8 are "0" and turn 29 to 36, 49 to 52 and 45 to 48 into "O", while the "1" at position 7
    // turns 37 to 44 into "I".
    for (const auto& port : ports) {
        const std::string letter =
            word[static_cast<std::size_t>(port.position - 1)] == '0' ? "O" : "I";
        for (int field = port.first; field <= port.last && field < static_cast<int>(texts.size());
             ++field) {
            texts[static_cast<std::size_t>(field)] = letter;
        }
    }
}

// A key is empty, one letter of the list, or such a letter followed by S: "P" and "PS" pass, "SP"
// and "PSS" do not.
bool validRangeKey(std::string_view key) {
    if (key.empty()) {
        return true;
    }
    static constexpr std::string_view kLetters = "PMOLZ";
    if (key.size() > 2 || kLetters.find(key.front()) == std::string_view::npos) {
        return false;
    }
    return key.size() == 1 || key[1] == 'S';
}

Message transferMonth(const std::string& month) {
    // The size is tested first, so that the fixed positions can be read. "3/94" has four
    // characters and fails here, so the month needs its leading zero.
    const bool form = month.size() >= 5 && month[2] == '/' &&
                      std::all_of(month.begin(), month.end(),
                                  [](char ch) { return (ch >= '0' && ch <= '9') || ch == '/'; });
    if (!form) {
        return formEdit(62);
    }
    const int number = (month[0] - '0') * 10 + (month[1] - '0');
    // "03/94" gives 3 and passes; "00/94" and "13/94" get the range message. The part after the
    // slash is not range-checked.
    return RefuseUnless(number != 0 && (month[0] == '0' || number <= 12), formEdit(63));
}

// The tests run from the general to the particular, and the first one that fails chooses the
// message. Later tests rely on earlier ones: the length test comes before the drive letter and
// colon are read.
Message transferDirectory(const std::string& given) {
    const std::string directory = UCase(given);
    if (directory.size() <= 1) {
        return formEdit(64);
    }
    static constexpr std::string_view kAllowed =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_~!#$%&-{}().:\\";
    // The full stop is in the allowed set, so that it passes here and gets its own message 60
    // below.
    if (directory.find_first_not_of(kAllowed) != std::string::npos) {
        return formEdit(57);
    }
    if (directory[0] < 'A' || directory[0] > 'Z' || directory[1] != ':') {
        return formEdit(64);
    }
    if (directory.size() < 3 || directory[2] != '\\') {
        return formEdit(58);
    }
    // This also refuses a bare root such as "C:\", so at least one directory name must follow the
    // drive.
    if (directory.back() == '\\') {
        return formEdit(59);
    }
    if (directory.find('.') != std::string::npos) {
        return formEdit(60);
    }
    // Names start at position 3, after the drive and its backslash. In "C:\DATA\LOGS" the first
    // name runs from 3 to 7 and the second from 8 to 12, four characters each; start then becomes
    // 13, past the size of 12, and the loop ends. A name of eight characters is refused.
    std::size_t start = 3;
    while (start <= directory.size()) {
        std::size_t end = directory.find('\\', start);
        if (end == std::string::npos) {
            end = directory.size();
        }
        if (end - start > 7) {
            return formEdit(61);
        }
        start = end + 1;
    }
    return {};
}

// An Epson printer takes its page length as one byte of 1..127 lines, and a
// page needs room for the eight lines of a listing's header.
constexpr int kEpsonShortestPage = 8;
constexpr int kEpsonLongestPage = 127;
constexpr std::string_view kEpsonPageLengthRefusal =
    "Invalid input.  Epson printers take a page length of 8 to 127 lines.";

// Both limits are allowed: 8 and 127 pass, 7 and 128 do not. The caller makes sure first that the
// text is a number.
bool epsonPageLength(const std::string& text) {
    const long lines = DigitsToLong(text);
    return lines >= kEpsonShortestPage && lines <= kEpsonLongestPage;
}

}  // namespace

Message CheckPrinterPageField(int field, const Texts& texts) {
    namespace prnpage = fields::prnpage;
    // The upper-case copy serves the comparisons; the cell itself keeps what was typed.
    const std::string text = UCase(TextOf(texts, field));
    switch (field) {
        case prnpage::kFont:
            return RefuseUnless(OneOf(text, prnpage::kFontChoices), formEdit(41));
        case prnpage::kFamily:
            return RefuseUnless(OneOf(text, prnpage::kFamilyChoices), formEdit(42));
        case prnpage::kOrientation:
            return RefuseUnless(OneOf(text, prnpage::kOrientationChoices), formEdit(43));
        case prnpage::kPageLength:
            // The Epson range is applied just to a filled-in, valid number. For family E, "5" gets
            // the Epson message and "66" goes on to the general test, as do an empty text and one
            // that is no number, so that those are judged as for other printers.
            if (UCase(TextOf(texts, prnpage::kFamily)) == "E" && !text.empty() &&
                CheckNumberText(text) == 0 && !epsonPageLength(text)) {
                return std::string(kEpsonPageLengthRefusal);
            }
            [[fallthrough]];
        default:
            // Every field without a case of its own is taken as a number that must not be
            // negative, so a new text field in this form needs its own case.
            return RefuseUnless(CheckNumberText(text) == 0 && !text.starts_with("-"),
                                "Invalid Input.  Negative values are not permitted.");
    }
}

Message CheckDas8CardField(int field, const Texts& texts) {
    if (isCardField(field, 3, 10) || isCardField(field, 12, 18) || field == 20 || field == 21) {
        return pointName(texts, field);
    }
    namespace dasin = fields::dasin;
    if (field == dasin::kLogic) {
        return characterCode(texts, field, dasin::kLogicChoices, " Use D-Direct or R-Reverse.  ");
    }
    if (field == dasin::kDigitalRead) {
        return characterCode(texts, field, dasin::kDigitalReadChoices, " Use Y or N.  ");
    }
    if (field == dasin::kCountersRead) {
        return characterCode(texts, field, dasin::kCountersReadChoices, " Use Y or N.  ");
    }
    return {};
}

Message CheckExp16CardField(int field, const Texts& texts) {
    namespace expin = fields::expin;
    if (field == expin::kTemperatureUnit) {
        return RefuseUnless(OneOf(TextOf(texts, field), expin::kTemperatureUnitChoices),
                            formEdit(44) + formEdit(46));
    }
    // Fields 9 to 24 are the sixteen point names; other fields pass unchecked.
    return isCardField(field, 9, 24) ? pointName(texts, field) : Message{};
}

Message CheckPioCardField(int field, Texts& texts) {
    namespace pioin = fields::pioin;
    if (field == pioin::kControlWord) {
        const std::string word = TextOf(texts, field);
        // An empty word passes, since all_of holds for no characters, and its length is not
        // tested; the padding in setPioDirections then supplies the rest.
        const bool valid = std::all_of(word.begin(), word.end(), [](char ch) {
            return ch == '1' || ch == '0' || ch == 'X' || ch == 'x';
        });
        if (!valid) {
            return formEdit(47);
        }
        // The directions change only after the word is accepted, so a refused word leaves the old
        // letters in place.
        setPioDirections(texts);
        return {};
    }
    if (field == pioin::kLogic) {
        return characterCode(texts, field, pioin::kLogicChoices, " Use D-Direct or R-Reverse.  ");
    }
    return isCardField(field, 5, 28) ? pointName(texts, field) : Message{};
}

Message CheckCtm05CardField(int field, const Texts& texts) {
    // Each of the five counters has five fields; the second is its name.
    const bool nameField = field >= 2 && field <= 22 && (field - 2) % 5 == 0;
    return nameField ? pointName(texts, field) : Message{};
}

Message CheckMetraBusCardField(int field, const Texts& texts, bool outputs) {
    // From field 6 on, cells alternate between a point name on even numbers and its code on odd
    // ones: 6 is a name, 7 a code. The fields before them are not checked.
    if (field >= 7 && field % 2 == 1) {
        static constexpr std::array<std::string_view, 5> kRanges = {"I", "V", "v", "-V", "-v"};
        static constexpr std::array<std::string_view, 4> kInputs = {"T", "t", "V", "v"};
        return outputs ? characterCode(texts, field, kRanges, " Use I, V, v, -V or -v.  ")
                       : characterCode(texts, field, kInputs, " Use T or V.  ");
    }
    return field >= 6 && field % 2 == 0 ? pointName(texts, field) : Message{};
}

Message CheckPointParametersField(int field, const Texts& texts, bool displayForm) {
    // Fields 2 and 5 are numbers in both forms; 6, 7 and 8 are checked in the point parameters
    // alone, so displayForm must match the form in use.
    if (field == 2 || field == 5 || (!displayForm && (field == 7 || field == 8))) {
        return numberText(texts, field);
    }
    if (field == 6 && !displayForm) {
        return RefuseUnless(validRangeKey(TextOf(texts, field)), formEdit(48));
    }
    return {};
}

// A table's display type decides which keys its field 5 may hold.
Message CheckTableSettingsField(int field, Texts& texts) {
    const std::string text = TextOf(texts, field);
    if (field == 4) {
        if (!OneOf(text, {"PR", "PA"})) {
            return formEdit(24);
        }
        const std::string key = TextOf(texts, 5);
        // A key that already suits the type stays. Going from PR to PA with key "H" sets "S", and
        // going back from there sets "H"; without this the form could keep a pair that field 5
        // would refuse. The size test guards the write to texts[5].
        if (text == "PA" && !OneOf(key, {"I", "S"}) && texts.size() > 5) {
            texts[5] = "S";
        } else if (text == "PR" && !OneOf(key, {"H", "P"}) && texts.size() > 5) {
            texts[5] = "H";
        }
        return {};
    }
    if (field == 5) {
        const std::string type = TextOf(texts, 4);
        if (OneOf(text, {"I", "S"})) {
            // Just the opposite type refuses a key, so each pair has its own message; a key
            // outside both pairs gets message 32.
            return RefuseUnless(type != "PR", formEdit(30));
        }
        if (OneOf(text, {"H", "P"})) {
            return RefuseUnless(type != "PA", formEdit(31));
        }
        return formEdit(32);
    }
    if (field == 6) {
        return RefuseUnless(OneOf(text, {"Y", "N"}), formEdit(29));
    }
    return {};
}

Message CheckPrintSettingsField(int field, const Texts& texts) {
    const std::string text = TextOf(texts, field);
    if (field == 4) {
        return RefuseUnless(OneOf(text, {"PR", "PA"}), formEdit(24));
    }
    if (field == 5) {
        return RefuseUnless(OneOf(text, {"Y", "N"}), formEdit(29));
    }
    return {};
}

Message CheckGraphSettingsField(int field, const Texts& texts) {
    const std::string text = TextOf(texts, field);
    // Fields not listed are accepted as they stand, so a new coded field needs a case here.
    switch (field) {
        case 5:
            return RefuseUnless(OneOf(text, {"PR", "PA"}), formEdit(24));
        case 6:
            return RefuseUnless(OneOf(text, {"I", "S"}), formEdit(25));
        case 7:
            return RefuseUnless(OneOf(text, {"P", "L", "B"}), formEdit(26));
        case 8:
        case 9:
        case 12:
        case 28:
        case 30:
            return RefuseUnless(OneOf(text, {"Y", "N"}), formEdit(27));
        case 35:
            return RefuseUnless(OneOf(text, {"DH", "HM", "MS", "A"}), formEdit(28));
        default:
            return {};
    }
}

Message CheckGraphSettingsSecondField(int field, const Texts& texts) {
    const std::string text = TextOf(texts, field);
    // The numbering differs from the first graph form, where field 5 takes PR or PA and field 7
    // these letters; the two checks cannot stand in for each other.
    if (field == 5) {
        return RefuseUnless(OneOf(text, {"P", "L", "B"}), formEdit(22));
    }
    if (field == 6 || field == 9 || field == 22) {
        return RefuseUnless(OneOf(text, {"Y", "N"}), formEdit(23));
    }
    return {};
}

Message CheckTransferField(int field, const Texts& texts) {
    if (field == 3) {
        return transferMonth(TextOf(texts, field));
    }
    if (field == 4 || field == 5) {
        // Both directories follow the same rules, and each is checked alone, without comparing the
        // two.
        return transferDirectory(TextOf(texts, field));
    }
    return {};
}

Message CheckResultsField(int field, const Texts& texts) {
    // Each resultant takes three fields, with its name in the third: 3, 6, 9 and so on.
    return field % 3 == 0 ? pointName(texts, field) : Message{};
}

Message CheckGeneralInformationField(int field, const Texts& texts) {
    namespace geninf = fields::geninf;
    const std::string text = TextOf(texts, field);
    if (IsCardTypeField(field)) {
        // Row 1's choices serve every row. That a type stands in one row only is tested elsewhere,
        // by the form's cell hook generalInformationRow.
        return RefuseUnless(OneOf(text, geninf::kRow1TypeChoices), formEdit(36));
    }
    if (IsBaseAddressField(field)) {
        // An empty address means none is set; "0" does not, and is refused by the range below.
        if (text.empty()) {
            return {};
        }
        const long address = DigitsToLong(text);
        if (address < 256 || address > 1020) {
            return formEdit(37);
        }
        // The search runs through the whole card table, from the first row's type to the last
        // row's fourth address, and compares texts. Types and counts are passed over too, but a
        // count would have to read like an address of 256 or more to match. The field itself is
        // left out, or every address would collide with itself.
        for (int other = CardTypeField(1); other <= CardBaseField(kCardRows, 4); ++other) {
            if (other != field && TextOf(texts, other) == text && DigitsToLong(text) != 0) {
                return formEdit(38);
            }
        }
        return {};
    }
    if (field == geninf::kGraphPrintAction) {
        return RefuseUnless(OneOf(text, geninf::kGraphPrintActionChoices), formEdit(39));
    }
    if (field == geninf::kResultsKey) {
        return RefuseUnless(OneOf(text, geninf::kResultsKeyChoices), formEdit(40));
    }
    if (field == geninf::kControlKey) {
        return RefuseUnless(OneOf(text, geninf::kControlKeyChoices), formEdit(40));
    }
    return {};
}

}  // namespace vtx
