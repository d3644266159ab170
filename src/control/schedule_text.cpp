/*
 * Converts between the cell texts of the control settings forms and the numbers stored for them.
 * ParseSchedule tries blank, then a "+n" cycle, then the plain date, "ALL" or time of day, and
 * text that fits none of them comes out as 0, just like a blank cell. ScheduleText goes the other
 * way and tells the cases apart by sign: 0 is blank, a negative value a cycle, a positive one a
 * day number or seconds.
 */
#include "control/schedule_text.h"

#include <cctype>
#include <limits>

#include "formats/field_codec.h"
#include "support/dates.h"
#include "support/number_text.h"
#include "support/rounding.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr std::int32_t kSecondsPerDay = 86400;
constexpr std::int32_t kLongestDayCycle = std::numeric_limits<std::int16_t>::max();
constexpr std::string_view kAll = "ALL";

// The range is tested before rounding, so "+0.5" stays blank while "+1.5" is stored as -2. Text
// that is no number counts as 0 and so falls outside the range too.
ScheduleValue relative(ScheduleKind kind, std::string_view number) {
    const double n = ParseNumber(number).value_or(0.0);
    ScheduleValue value;
    if (kind == ScheduleKind::Date) {
        if (n >= 1 && n <= kLongestDayCycle) {
            value.date = static_cast<std::int16_t>(-RoundHalfEven(n));
        }
    } else if (n >= 1 && n <= kSecondsPerDay) {
        value.time = static_cast<std::int32_t>(-RoundHalfEven(n));
    }
    return value;
}

// The caller must make sure that two characters exist at `from`. The cast keeps characters above
// 127 from reaching isdigit as negative numbers.
bool digitsAt(std::string_view text, std::size_t from) {
    return std::isdigit(static_cast<unsigned char>(text[from])) != 0 &&
           std::isdigit(static_cast<unsigned char>(text[from + 1])) != 0;
}

std::int32_t timeOfDay(std::string_view text) {
    // The length test has to come first, since the tests after it read as far as text[7].
    if (text.size() != 8 || text[2] != ':' || text[5] != ':' || !digitsAt(text, 0) ||
        !digitsAt(text, 3) || !digitsAt(text, 6)) {
        return 0;
    }
    const long hours = DigitsToLong(text.substr(0, 2));
    const long minutes = DigitsToLong(text.substr(3, 2));
    const long seconds = DigitsToLong(text.substr(6, 2));
    if (hours > 24 || minutes > 60 || seconds > 60) {
        return 0;
    }
    return static_cast<std::int32_t>(TimeToSeconds(text));
}

// A date before 1980 would read back as a cycle, so it is no date.
std::int16_t dayNumber(std::string_view text) {
    const std::string date = ReplaceChar(text, ':', '/');
    // With ":" already replaced, "1:15:85" is split at its first "/" and gives month 1.
    const std::size_t first = date.find_first_of("/-");
    if (first == std::string::npos) {
        return 0;
    }
    const long month = DigitsToLong(date.substr(0, first));
    const long day = DigitsToLong(date.substr(first + 1));
    if (month < 1 || month > 12 || day < 1 || day > 31) {
        return 0;
    }
    const int number = DateToDay(date);
    return number >= 1 && number <= kLongestDayCycle ? static_cast<std::int16_t>(number) : 0;
}

}  // namespace

ScheduleValue ParseSchedule(ScheduleKind kind, std::string_view text) {
    const std::string trimmed = TrimBoth(text);
    if (trimmed.empty()) {
        return {};
    }
    // Tested before the kind, so a cycle is accepted in all three kinds of cell.
    if (trimmed.front() == '+') {
        return relative(kind, std::string_view(trimmed).substr(1));
    }
    if (kind == ScheduleKind::Date) {
        return {dayNumber(trimmed), 0};
    }
    if (kind == ScheduleKind::OnOffTime && UCase(trimmed) == kAll) {
        return {0, -1};
    }
    return {0, timeOfDay(trimmed)};
}

std::string ScheduleText(ScheduleKind kind, std::int32_t value) {
    if (value == 0) {
        return {};
    }
    // Must stand before the test for negative values, which would write -1 as a cycle of one
    // second.
    if (kind == ScheduleKind::OnOffTime && value == -1) {
        return std::string(kAll);
    }
    if (value < 0) {
        return "+" + StrInt(-static_cast<long>(value));
    }
    if (kind != ScheduleKind::Date) {
        return SecondsToTime(value);
    }
    // "mm-dd-yyyy" to "mm/dd/yy".
    const std::string date = DayToDate(value);
    // "01-15-1985" becomes "01/15/85"; a date text of another length gives an empty cell.
    return date.size() == 10 ? date.substr(0, 2) + "/" + date.substr(3, 2) + "/" + date.substr(8)
                             : std::string();
}

}  // namespace vtx
