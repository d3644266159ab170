/*
 * Turns date text, calendar fields and day numbers into one another, and clock times into text or
 * seconds. Date text is split and checked field by field, and only a date that passes IsValidDate
 * reaches DayNumberOf, whose formula gives the number. The way back from a number searches with
 * that same formula, so both directions must keep sharing one leap rule. No state is held between
 * calls.
 */
#include "support/dates.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "support/strings.h"

namespace vtx {
namespace {

// Indexed by month 1..12; a common year.
constexpr std::array<int, 13> kDaysBeforeMonth = {0,   0,   31,  59,  90,  120, 151,
                                                  181, 212, 243, 273, 304, 334};
constexpr std::array<int, 13> kDaysInMonth = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;
constexpr int kTwoDigitWindowStart = 66;  // 66..99 are 19yy

constexpr std::string_view kDateSeparators = "/-";

bool IsLeapYear(int year) {
    return (year - 1900) % 4 == 0;
}

int DaysInMonth(int month, int year) {
    return kDaysInMonth[static_cast<std::size_t>(month)] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// The leap days between 1 January 1980 and the start of the year, negative
// before 1980; integer division truncates toward zero, as the stored day
// numbers were computed.
int LeapDaysBefore(int y) {
    // 1980 gives 3 / 4 = 0 and 1981 gives 4 / 4 = 1, as 29 February 1980 then lies behind; 1976
    // gives -4 / 4 = -1.
    return y >= 80 ? (y - 77) / 4 : (y - 80) / 4;
}

int DayNumberOf(int year, int month, int day) {
    const int y = year - 1900;
    const int leapDay = IsLeapYear(year) && month > 2 ? 1 : 0;
    // 29200 is 80 * 365, which makes 1 January 1980 day 1. 1 March 1980 is 0 + 0 + 59 + 1 + 1 =
    // 61, the last 1 being the leap day that the common-year table lacks.
    return y * 365 - 29200 + LeapDaysBefore(y) + kDaysBeforeMonth[static_cast<std::size_t>(month)] +
           day + leapDay;
}

bool IsValidDate(int year, int month, int day) {
    // The month is tested before DaysInMonth uses it as an array index, so the order of these
    // conditions matters.
    return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(month, year);
}

// A field of minLength..maxLength decimal digits.
std::optional<int> DigitField(std::string_view text, std::size_t minLength, std::size_t maxLength) {
    // The length limit also bounds the value: callers here allow at most four digits, so the sum
    // below stays within int.
    if (text.size() < minLength || text.size() > maxLength) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<int> YearField(std::string_view text) {
    if (text.size() == 2) {
        const auto yy = DigitField(text, 2, 2);
        return yy ? std::optional<int>(YearFromTwoDigits(*yy)) : std::nullopt;
    }
    return DigitField(text, 4, 4);
}

std::string TwoDigits(long value) {
    const long v = std::labs(value) % 100;
    return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

std::string FourDigits(int value) {
    return TwoDigits(value / 100) + TwoDigits(value % 100);
}

int YearOfDay(int day) {
    // The division is only a first guess, and the loops correct it either way. Day 14611 is 1
    // January 2020, but 14610 / 366 = 39 gives 2019 and the second loop moves on; day 0 gives 1980
    // and the first loop steps back to 1979.
    int year = std::clamp(1980 + (day - 1) / 366, kFirstYear, kLastYear);
    while (year > kFirstYear && DayNumberOf(year, 1, 1) > day) {
        --year;
    }
    while (year < kLastYear && DayNumberOf(year + 1, 1, 1) <= day) {
        ++year;
    }
    return year;
}

}  // namespace

int YearFromTwoDigits(int yy) {
    return (yy >= kTwoDigitWindowStart ? 1900 : 2000) + yy;
}

int DateToDay(std::string_view text) {
    const std::string date = TrimBoth(text);
    const auto first = date.find_first_of(kDateSeparators);
    if (first == std::string::npos) {
        return kInvalidDay;
    }
    const auto second = date.find_first_of(kDateSeparators, first + 1);
    if (second == std::string::npos) {
        return kInvalidDay;
    }
    const std::string_view view(date);
    const auto month = DigitField(view.substr(0, first), 1, 2);
    const auto day = DigitField(view.substr(first + 1, second - first - 1), 1, 2);
    const auto year = YearField(view.substr(second + 1));
    if (!month || !day || !year || !IsValidDate(*year, *month, *day)) {
        return kInvalidDay;
    }
    return DayNumberOf(*year, *month, *day);
}

int DayNumber(const DateTime& date) {
    if (!IsValidDate(date.year, date.month, date.day)) {
        return kInvalidDay;
    }
    return DayNumberOf(date.year, date.month, date.day);
}

std::string DayToDate(int day) {
    // Valid numbers run from -29219 to 31412, so kInvalidDay lies outside them and gives the empty
    // string too.
    if (day < DayNumberOf(kFirstYear, 1, 1) || day > DayNumberOf(kLastYear, 12, 31)) {
        return {};
    }
    const int year = YearOfDay(day);
    int dayOfMonth = day - DayNumberOf(year, 1, 1) + 1;
    int month = 1;
    // Day 61 loses 31 and 29 and ends as day 1 of month 3. The month cannot pass 12, since
    // YearOfDay chose the year that holds the day.
    while (dayOfMonth > DaysInMonth(month, year)) {
        dayOfMonth -= DaysInMonth(month, year);
        ++month;
    }
    return TwoDigits(month) + "-" + TwoDigits(dayOfMonth) + "-" + FourDigits(year);
}

int DayOfWeek(int day) {
    // Day 1 gives 2 % 7 + 1 = 3, the Tuesday that 1 January 1980 was.
    if (day >= 1) {
        return (day + 1) % 7 + 1;
    }
    // Before 1980 the weekday comes from the 16-bit pattern of day - 1; as
    // 65536 = 2 (mod 7) this continues the weekday sequence of later days.
    return static_cast<std::uint16_t>(day - 1) % 7 + 1;
}

long TimeToSeconds(std::string_view text) {
    constexpr std::array<long, 3> kPartSeconds = {kSecondsPerHour, kSecondsPerMinute, 1};
    long seconds = 0;
    for (long unit : kPartSeconds) {
        // The first part always counts as hours: "01:30" is 3600 + 30 * 60 = 5400. Without a
        // further colon the rest of the text is the last part.
        const auto colon = text.find(':');
        seconds += DigitsToLong(text.substr(0, colon)) * unit;
        if (colon == std::string_view::npos) {
            break;
        }
        text.remove_prefix(colon + 1);
    }
    return seconds;
}

std::string SecondsToTime(long seconds) {
    // The smallest long has no positive counterpart, so it is raised by one before labs.
    const long magnitude = std::labs(std::max(seconds, -std::numeric_limits<long>::max()));
    return TwoDigits(magnitude / kSecondsPerHour) + ":" +
           TwoDigits(magnitude / kSecondsPerMinute % 60) + ":" + TwoDigits(magnitude % 60);
}

void ClockString(std::string& text, const DateTime& now) {
    constexpr std::size_t kClockLength = 11;
    if (text.size() < kClockLength) {
        return;
    }
    // Eight characters of time, a colon and two digits make exactly 11, so the text keeps its
    // length and whatever follows.
    text.replace(0, kClockLength, TimeText(now) + ":" + TwoDigits(now.hundredths));
}

std::string DateTextLong(const DateTime& now) {
    return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + FourDigits(now.year);
}

std::string DateTextShort(const DateTime& now) {
    return TwoDigits(now.month) + "/" + TwoDigits(now.day) + "/" + TwoDigits(now.year);
}

std::string TimeText(const DateTime& now) {
    return TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
}

long SecondsOfDay(const DateTime& now) {
    return static_cast<long>(now.hour) * kSecondsPerHour +
           static_cast<long>(now.minute) * kSecondsPerMinute + now.second;
}

}  // namespace vtx
