/*
 * Turns the text fields of a point's form into the numbers and codes used to scale and range-check
 * its readings. A whole card is read slot by slot, each record loaded into one reused text buffer
 * and converted from there. Unreadable entries fall back to defaults; an oversized constant or
 * offset is also reported, and a record that cannot be loaded ends the program.
 */
#include "config/point_parameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "config/config_store.h"
#include "config/point_records.h"
#include "support/messages/message_table.h"
#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

// A constant or an offset must stay clear of the single-precision range so
// that scaling cannot overflow at once.
constexpr double kLargestEntry = 1E+38;
constexpr int kUnitsWidth = 8;
constexpr int kMaxInterval = 32767;  // the program's 16-bit integers

constexpr int kConstantOutOfRange = 14;
constexpr int kOffsetOutOfRange = 15;
constexpr int kFileMissingStart = 12;
constexpr int kFileMissingEnd = 13;

// The position of a symbol is its point_op code, so the order must follow those constants.
constexpr std::array<std::string_view, 6> kOperatorSymbols = {"", "+", "-", "*", "/", "^"};
// A letter's position plus one is its range_key code: "O" at position 2 gives 3.
constexpr std::string_view kRangeLetters = "PMOLZ";

std::string fieldText(const FieldTexts& texts, int field) {
    const auto index = static_cast<std::size_t>(field);
    return index < texts.size() ? TrimBoth(texts[index]) : std::string();
}

double numberOf(const FieldTexts& texts, int field) {
    return ParseNumber(fieldText(texts, field)).value_or(0.0);
}

// An entry of 1E+38 or more in magnitude is reset to 0 in the form too, so
// that the operator sees what the point will use.
float checkedEntry(Services& system, FieldTexts& texts, int field, int message) {
    const double value = numberOf(texts, field);
    if (value < kLargestEntry && value > -kLargestEntry) {
        return static_cast<float>(value);
    }
    // Unchecked indexing holds here because a field beyond the texts reads as 0 and has already
    // returned above.
    texts[static_cast<std::size_t>(field)] = "0";
    ShowMessage(system, MessageText(MessageModule::Ptparam, message), message_kind::kNotice);
    return 0.0F;
}

int operatorCode(std::string_view text) {
    const auto* found = std::find(kOperatorSymbols.begin() + 1, kOperatorSymbols.end(), text);
    return found == kOperatorSymbols.end() ? point_op::kNone
                                           : static_cast<int>(found - kOperatorSymbols.begin());
}

// Case is ignored and any second character counts as the logging mark: "ps" gives 1 + 10 = 11, "P"
// gives 1.
int rangeKeyCode(std::string_view text) {
    if (text.empty()) {
        return range_key::kNone;
    }
    const std::size_t letter = kRangeLetters.find(UCase(text.substr(0, 1)));
    const int code =
        letter == std::string_view::npos ? range_key::kNone : static_cast<int>(letter) + 1;
    return text.size() == 2 ? code + range_key::kLogged : code;
}

// Limited before the cast so that a huge entry cannot overflow: 0.4 gives 1, 40000 gives 32767.
// The lower limit matters because the result is used as a divisor.
int intervalOf(double value) {
    const double rounded = std::nearbyint(value);
    return rounded < 1.0 ? 1 : static_cast<int>(std::min(rounded, double{kMaxInterval}));
}

}  // namespace

// Corrections reach only the caller's texts, not the file, so an oversized entry is reported again
// at each load until it is stored.
PointParameters PointParametersFromFields(Services& system, FieldTexts& texts) {
    PointParameters parameters;
    parameters.Constant = checkedEntry(system, texts, point_field::kConstant, kConstantOutOfRange);
    parameters.Offset = checkedEntry(system, texts, point_field::kOffset, kOffsetOutOfRange);
    parameters.Units =
        PadRight(Left(fieldText(texts, point_field::kUnits), kUnitsWidth), kUnitsWidth);
    parameters.OP = operatorCode(fieldText(texts, point_field::kOperator));
    parameters.RKey = rangeKeyCode(fieldText(texts, point_field::kRangeKey));
    parameters.LowVal = static_cast<float>(numberOf(texts, point_field::kLowValue));
    parameters.HiVal = static_cast<float>(numberOf(texts, point_field::kHighValue));
    const std::string key = fieldText(texts, point_field::kProcessingKey);
    parameters.AKey = key.empty() ? ' ' : key.front();
    parameters.Int = intervalOf(numberOf(texts, point_field::kInterval));
    return parameters;
}

std::vector<PointParameters> ReadCardPointParameters(Services& system, int cardType, int card) {
    const int slots = SlotsPerCard(cardType);
    // Slot 1 stands for the whole card: its index is 0 for a type without parameter records or a
    // card outside 1..4.
    if (PointRecordIndex(cardType, card, 1) == 0) {
        return {};
    }
    std::vector<PointParameters> parameters(static_cast<std::size_t>(slots + 1));
    FieldTexts texts;
    for (int slot = 1; slot <= slots; ++slot) {
        // Records of earlier types and cards come first: type 2, card 3, slot 4 is record 4 * 17 +
        // 2 * 16 + 4 = 104.
        if (!LoadPointRecord(system, PointRecordIndex(cardType, card, slot), texts)) {
            EndWithMessage(system, MessageText(MessageModule::Ptparam, kFileMissingStart) +
                                       ConfigurationPath(system.global) +
                                       MessageText(MessageModule::Ptparam, kFileMissingEnd));
        }
        parameters[static_cast<std::size_t>(slot)] = PointParametersFromFields(system, texts);
    }
    return parameters;
}

}  // namespace vtx
