/*
 * Converts between date texts, day numbers, weekdays, clock texts and seconds, and compares the
 * results with fixed values and with each other. Day 1 is 1 January 1980, earlier days are 0 or
 * negative, and the calendar runs from 1900 to 2065. Longer loops check that the conversions agree
 * over whole ranges, not just at chosen dates.
 */
#include "support/dates.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace vtx {
namespace {

TEST(DateToDay, CountsFromTheFirstOfJanuary1980) {
    // 1900 counts as a leap year here: 2/29/1900 is day -29160, right before 3/1/1900 at -29159.
    const std::pair<const char*, int> cases[] = {
        {"1/1/80", 1},         {"01-01-1980", 1},     {"1/1/1980", 1},     {" 1-1/80 ", 1},
        {"12/31/79", 0},       {"12/31/1979", 0},     {"2/28/00", 7364},   {"2/29/00", 7365},
        {"03/01/2000", 7366},  {"12/31/1999", 7305},  {"1/1/2000", 7306},  {"12/21/26", 17157},
        {"12/22/2026", 17158}, {"12/31/2065", 31412}, {"1/1/1966", -5112}, {"3/1/1900", -29159},
        {"2/29/1900", -29160}, {"1/1/1900", -29219},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(DateToDay(text), expected) << text;
    }
}

TEST(DateToDay, ReadsTwoDigitYearsIn1966To2065) {
    // The turn lies between 65 and 66: 65 is read as 2065, 66 as 1966.
    const std::pair<const char*, const char*> sameDay[] = {{"1/1/66", "1/1/1966"},
                                                           {"12/31/99", "12/31/1999"},
                                                           {"1/1/00", "1/1/2000"},
                                                           {"12/31/65", "12/31/2065"},
                                                           {"07/04/26", "07/04/2026"}};
    for (const auto& [twoDigits, fourDigits] : sameDay) {
        EXPECT_EQ(DateToDay(twoDigits), DateToDay(fourDigits)) << twoDigits;
    }
}

TEST(DateToDay, RefusesTextsThatAreNoCalendarDate) {
    // Besides impossible days, this covers years outside 1900 to 2065, years of one or three
    // digits, missing or extra parts, signs and dots.
    const char* const cases[] = {
        "13/01/90",   "1/1/2066", "1/1/1899", "0/1/90",   "1/0/90", "1/32/90", "2/30/90",
        "2/29/01",    "4/31/90",  "1/1/190",  "1/1/1",    "1//90",  "1/1",     "",
        "  -  -19  ", "a/1/90",   "1/1/90/1", "123/1/90", "1.1.90", "+1/1/90",
    };
    for (const char* text : cases) {
        EXPECT_EQ(DateToDay(text), kInvalidDay) << "[" << text << "]";
    }
}

// Anchored at 1980, every date from 1 March 1900 on lies as many days from
// 1 January 1980 as the real calendar says.
TEST(DayNumber, AgreesWithTheCalendarFromMarch1900) {
    constexpr std::int64_t kMillisPerDay = 86'400'000;
    const std::int64_t epoch = toLocalMillis(DateTime{1980, 1, 1});
    // Steps of 37 days keep the loop short while landing on changing days of the month.
    for (std::int64_t millis = toLocalMillis(DateTime{1900, 3, 1});
         millis <= toLocalMillis(DateTime{2065, 12, 31}); millis += 37 * kMillisPerDay) {
        const DateTime date = fromLocalMillis(millis);
        // The added 1 is there because 1 January 1980 is day 1, not day 0.
        const int day = static_cast<int>((millis - epoch) / kMillisPerDay) + 1;
        EXPECT_EQ(DayNumber(date), day) << DateTextLong(date);
        EXPECT_EQ(DateToDay(DateTextLong(date)), day) << DateTextLong(date);
    }
    EXPECT_EQ(DayNumber(DateTime{2066, 1, 1}), kInvalidDay);
    EXPECT_EQ(DayNumber(DateTime{1999, 2, 29}), kInvalidDay);
}

TEST(DayToDate, InvertsDateToDayOverTheWholeCalendar) {
    const int first = DateToDay("1/1/1900");
    const int last = DateToDay("12/31/2065");
    for (int day = first; day <= last; ++day) {
        const std::string text = DayToDate(day);
        // ASSERT stops at the first wrong day, which otherwise could repeat for tens of thousands
        // of days.
        ASSERT_EQ(DateToDay(text), day) << day << " gave " << text;
    }
    EXPECT_EQ(DayToDate(1), "01-01-1980");
    EXPECT_EQ(DayToDate(7365), "02-29-2000");
    EXPECT_EQ(DayToDate(17158), "12-22-2026");
    // One day beyond either end gives an empty text, as does the invalid day.
    EXPECT_EQ(DayToDate(first - 1), "");
    EXPECT_EQ(DayToDate(last + 1), "");
    EXPECT_EQ(DayToDate(kInvalidDay), "");
}

TEST(DayOfWeek, NumbersSundayAsOne) {
    const std::pair<int, int> cases[] = {{1, 3},    {0, 2},     {-1, 1},    {7305, 6},
                                         {7306, 7}, {17158, 3}, {-5112, 7}, {31412, 5}};
    for (const auto& [day, expected] : cases) {
        EXPECT_EQ(DayOfWeek(day), expected) << day;
    }
    // Each day must follow the one before, also across zero: 3 leads to 4, and 7 % 7 + 1 leads
    // back to 1. The loop ends early enough for day + 1 to stay within 32767.
    for (int day = -32767; day < 32767; ++day) {
        ASSERT_EQ(DayOfWeek(day + 1), DayOfWeek(day) % 7 + 1) << day;
    }
}

TEST(TimeToSeconds, ReadsHoursMinutesSeconds) {
    // Missing seconds count as zero, so "1:02" is 3600 + 120 = 3720.
    const std::pair<const char*, long> cases[] = {
        {"00:00:00", 0},     {"12:34:56", 45296}, {"23:59:59", 86399},
        {"24:00:00", 86400}, {"1:02", 3720},      {"", 0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(TimeToSeconds(text), expected) << text;
    }
}

TEST(SecondsToTime, WritesEightCharactersOfTheMagnitude) {
    // Hours keep two digits: 363599 seconds are 100:59:59 and come out as "00:59:59". The sign is
    // dropped.
    const std::pair<long, const char*> cases[] = {{0, "00:00:00"},
                                                  {45296, "12:34:56"},
                                                  {-45296, "12:34:56"},
                                                  {86400, "24:00:00"},
                                                  {363599, "00:59:59"}};
    for (const auto& [seconds, expected] : cases) {
        EXPECT_EQ(SecondsToTime(seconds), expected) << seconds;
    }
    // The magnitude of LONG_MIN does not fit in a long, so only the length is checked.
    EXPECT_EQ(SecondsToTime(LONG_MIN).size(), 8U);
}

TEST(ClockString, FillsOnlyTextsOfElevenCharactersOrMore) {
    const DateTime now{2026, 12, 22, 10, 5, 9, 7};
    std::string exact(11, ' ');
    ClockString(exact, now);
    EXPECT_EQ(exact, "10:05:09:07");
    // Only the first eleven characters are overwritten; the last two stay, and the text never
    // changes its length.
    std::string longer = "xxxxxxxxxxxxY";
    ClockString(longer, now);
    EXPECT_EQ(longer, "10:05:09:07xY");
    std::string shorter(10, ' ');
    ClockString(shorter, now);
    EXPECT_EQ(shorter, std::string(10, ' '));
}

TEST(DateTimeTexts, WriteTodayInTheProgramsForms) {
    const DateTime now{2026, 1, 2, 9, 5, 7, 3};
    EXPECT_EQ(DateTextLong(now), "01-02-2026");
    EXPECT_EQ(DateTextShort(now), "01/02/26");
    EXPECT_EQ(TimeText(now), "09:05:07");
    EXPECT_EQ(SecondsOfDay(now), 9 * 3600 + 5 * 60 + 7);
}

}  // namespace
}  // namespace vtx
