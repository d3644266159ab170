/*
 * Checks single fields of the control forms and gives the text of a refusal, or nothing when the
 * field passes. The field number picks the rule, and helpers shared by the forms hold the rules
 * for dates, times, alarm keys and value pairs. The caller passes all of the form's texts because
 * some rules compare two fields; such a pair is judged the same way from either of its fields. A
 * field number without a rule passes, and no state is kept between calls.
 */
#include "forms/control_checks.h"

#include <algorithm>
#include <initializer_list>

#include "formats/field_codec.h"
#include "forms/check_helpers.h"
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

constexpr std::string_view kActionKey = "Invalid action key.  Use D or R. ";
constexpr std::string_view kDateFormat =
    "Invalid Date format.  Use mm/dd/yy format or leave blank. ";
constexpr std::string_view kDateRange = "Date is out of range for calendar year. ";
constexpr std::string_view kCyclicDate =
    "Invalid date or date cyclic format.  Use mm/dd/yy format, '+days' or leave blank. ";
constexpr std::string_view kTimeFormat =
    "Invalid Time format.  Use hh:mm:ss format or leave blank. ";
constexpr std::string_view kTimeRange = "Time is not within the 24 hour system. ";
constexpr std::string_view kCyclicTime =
    "Invalid Time or time cyclic format.  Use hh:mm:ss format, '+seconds' or leave blank. ";
constexpr std::string_view kOnEqualsOff =
    "ON value cannot equal OFF value.  Please correct or these settings will be ignored. ";
constexpr std::string_view kEqualDays =
    "Day values cannot be equal. The second day settings will be ignored if not corrected. ";
constexpr std::string_view kRfKey = "Invalid RFKey entered.  Use R or F. ";
constexpr std::string_view kBias = "Bias must be within 0-100%. ";
constexpr std::string_view kInterval =
    "Interval must be greater than or equal to the Acquisition Interval. ";
constexpr std::string_view kYesNo = "Invalid key. Use Y or N. ";
constexpr std::string_view kAlarmKey = "Invalid Alarm key. ";
constexpr std::string_view kAlarmsEqual = "The HI and LOW alarm values cannot be equal. ";
constexpr std::string_view kLowAboveHigh =
    "LOW alarm value cannot be greater than the HI alarm value. ";
constexpr std::string_view kState = "Invalid Status key.  Use OFF, ON, AUT or leave blank. ";

bool isDigits(std::string_view text) {
    // The empty test matters because all_of is true for an empty range; without it a lone "+"
    // would pass as an offset.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// A schedule date mm/dd/yy; "+days" where the cell counts from the block before.
Message scheduleDate(const std::string& text, bool cyclic) {
    // Blank and offset texts must leave before the format check. With cyclic set "+7" passes here,
    // otherwise it goes on to CheckDateText like any other text.
    if (text.empty() || (cyclic && text.front() == '+' && isDigits(text.substr(1)))) {
        return {};
    }
    const int code = CheckDateText(text, 3);
    if (code != 0) {
        return std::string(cyclic ? kCyclicDate : kDateFormat);
    }
    const long month = DigitsToLong(text.substr(0, 2));
    const long day = DigitsToLong(text.substr(3, 2));
    // A plain date cell tells a bad format from a month outside 1..12 or a day outside 1..31. A
    // cyclic cell has one message for both.
    return RefuseUnless(month >= 1 && month <= 12 && day >= 1 && day <= 31,
                        cyclic ? kCyclicDate : kDateRange);
}

// A time hh:mm:ss; "+seconds" where the cell counts from the block before,
// "ALL" where a window covers the whole day.
Message scheduleTime(const std::string& text, bool cyclic, bool allowAll) {
    if (text.empty() || (cyclic && text.front() == '+' && isDigits(text.substr(1))) ||
        (allowAll && UCase(text) == "ALL")) {
        return {};
    }
    const int code = CheckTimeText(text);
    // Code -1 is a text of the wrong form; any other nonzero code is a well-formed time outside
    // the day. Only a plain cell words the two differently.
    if (code == -1) {
        return std::string(cyclic ? kCyclicTime : kTimeFormat);
    }
    return RefuseUnless(code == 0, cyclic ? kCyclicTime : kTimeRange);
}

Message alarmKey(const std::string& text) {
    const std::string key = UCase(text);
    if (key.empty() || key == "OFF") {
        return {};
    }
    // Left also matches the start of longer texts, so the length is tested too: "RX" and "RXS"
    // pass, "RXA" and "RXSS" are refused.
    const bool known = OneOf(Left(key, 2), {"RX", "RB", "PX", "PB", "SX", "SB", "BP"});
    return RefuseUnless(known && (key.size() == 2 || (key.size() == 3 && key[2] == 'S')),
                        kAlarmKey);
}

// A number text as the fields store it, D exponents included; 0 when it is
// none.
double valueOf(const std::string& text) {
    return ParseNumber(text).value_or(0.0);
}

// Equal alarm values of zero (or blank) are how an entry has no alarm, so
// they pass; any other equal pair, or a low value above the high one, is
// refused.
Message alarmValues(const Texts& texts, int high) {
    // The low value must sit in the field right after the high one, as in 14 and 15.
    const std::string hi = TextOf(texts, high);
    const std::string lo = TextOf(texts, high + 1);
    const double hiValue = valueOf(hi);
    const double loValue = valueOf(lo);
    if (hiValue == loValue) {
        return RefuseUnless(hiValue == 0.0, kAlarmsEqual);
    }
    // A blank counts as 0 here, so a low value of 5 beside a blank high one is refused, while -5
    // passes.
    return RefuseUnless(loValue <= hiValue, kLowAboveHigh);
}

// An ON and OFF pair of one window; blank values pass.
Message onOffPair(const Texts& texts, int on) {
    const std::string onText = TextOf(texts, on);
    const std::string offText = TextOf(texts, on + 1);
    if (onText.empty() || offText.empty()) {
        return {};
    }
    // The values are compared as numbers, not as texts, so "10" and "10.0" count as equal.
    return RefuseUnless(valueOf(onText) != valueOf(offText), kOnEqualsOff);
}

}  // namespace

Message CheckEquationEntryField(int field, const Texts& texts) {
    const std::string text = TextOf(texts, field);
    switch (field) {
        case 3:
            // Unlike the date and time fields, the action key may not be blank, since only D and R
            // are in the list.
            return RefuseUnless(OneOf(UCase(text), {"D", "R"}), kActionKey);
        // Fields 4 and 5 belong to the first block, which has none before it to count from, so
        // offsets are taken only in 7, 8, 10 and 11.
        case 4:
            return scheduleDate(text, false);
        case 7:
        case 10:
            return scheduleDate(text, true);
        case 5:
            return scheduleTime(text, false, false);
        case 8:
        case 11:
            return scheduleTime(text, true, false);
        case 13:
            return alarmKey(text);
        case 14:
        case 15:
            return alarmValues(texts, 14);
        default:
            return {};
    }
}

Message CheckOnOffEntryField(int field, const Texts& texts) {
    const std::string text = TextOf(texts, field);
    switch (field) {
        case 2:
            return RefuseUnless(OneOf(UCase(text), {"D", "R"}), kActionKey);
        case 6:
            return RefuseUnless(OneOf(UCase(text), {"R", "F"}), kRfKey);
        case 7:
        case 8:
            return onOffPair(texts, 7);
        case 9:
        case 10:
            return onOffPair(texts, 9);
        case 11:
        case 14: {
            // Either day field runs the same comparison. The days are compared as trimmed texts,
            // and a blank on either side passes, so an unused second window raises no message.
            const std::string first = TextOf(texts, 11);
            const std::string second = TextOf(texts, 14);
            return RefuseUnless(first.empty() || second.empty() || first != second, kEqualDays);
        }
        case 12:
        case 13:
        case 15:
        case 16:
            // The window times take "ALL" in upper or lower case but no "+seconds" offset.
            return scheduleTime(text, false, true);
        case 17:
            return alarmKey(text);
        case 18:
        case 19:
            return alarmValues(texts, 18);
        default:
            return {};
    }
}

Message CheckProportionalEntryField(int field, const Texts& texts, int acquisitionInterval) {
    const std::string text = TextOf(texts, field);
    switch (field) {
        case 2:
            return RefuseUnless(OneOf(UCase(text), {"D", "R"}), kActionKey);
        case 3: {
            const double bias = valueOf(text);
            // The number check is needed beside the range: valueOf turns a text that is no number
            // into 0, which would lie within 0..100. Both ends of the range are accepted.
            return RefuseUnless(CheckNumberText(text) == 0 && bias >= 0 && bias <= 100, kBias);
        }
        case 9:
            // A blank interval passes, and so does one equal to the acquisition interval: with 10
            // there, "10" is accepted and "9" refused.
            return RefuseUnless(text.empty() || DigitsToLong(text) >= acquisitionInterval,
                                kInterval);
        case 13:
            return RefuseUnless(OneOf(UCase(text), {"Y", "N"}), kYesNo);
        case 10:
            return alarmKey(text);
        case 11:
        case 12:
            return alarmValues(texts, 11);
        default:
            return {};
    }
}

// Entry k of the Control Operation Table has its state in field 71 + 2k and
// its control type in field 72 + 2k.
Message CheckOperationTableField(int field, const Texts& texts) {
    // These limits cover entries 1 to 24: 71 + 2 is 73 and 72 + 48 is 120. Other fields of the
    // form pass unchecked.
    if (field < 73 || field > 120) {
        return {};
    }
    const std::string text = UCase(TextOf(texts, field));
    // 71 + 2k is odd for every k, so an odd field is a state and an even one a control type: 73
    // and 74 both belong to entry 1.
    if (field % 2 == 1) {
        return RefuseUnless(OneOf(text, {"", "OFF", "ON", "AUT"}), kState);
    }
    return RefuseUnless(OneOf(text, {"", "E", "P", "O"}), MessageText(MessageModule::Formedit, 35));
}

}  // namespace vtx
