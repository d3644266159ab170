#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"

namespace vtx {

// Day numbers count from 1 January 1980 = day 1 (31 December 1979 = day 0).
// The calendar runs from 1900 to 2065, and every year whose last two digits
// divide by 4 has a 29 February, 1900 included, as the stored day numbers
// have always counted it.
inline constexpr int kInvalidDay = -32768;
inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2065;

// Two-digit years read in the window 1966..2065: 66..99 are 19yy, 00..65 20yy.
int YearFromTwoDigits(int yy);

// "m/d/yy", "mm-dd-yyyy" and mixtures: month, day and year separated by "/"
// or "-", month and day of one or two digits, a year of two or four digits;
// surrounding blanks are ignored. kInvalidDay for anything else, for a year
// outside the calendar and for a day the month does not have (2/30/90).
int DateToDay(std::string_view text);
// The day number of a DateTime's date, kInvalidDay outside the calendar.
int DayNumber(const DateTime& date);
// "mm-dd-yyyy"; "" for a day number outside the calendar.
std::string DayToDate(int day);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(int day);

// "hh:mm:ss" to seconds since midnight; missing parts count as 0.
long TimeToSeconds(std::string_view text);
// "hh:mm:ss" of the absolute value. Always 8 characters: past 99 hours only the
// last two digits of the hours show.
std::string SecondsToTime(long seconds);

// Fills the first 11 characters of text with "hh:mm:ss:hh" (hundredths last);
// a text of 10 characters or fewer stays as it is.
void ClockString(std::string& text, const DateTime& now);

std::string DateTextLong(const DateTime& now);   // "mm-dd-yyyy"
std::string DateTextShort(const DateTime& now);  // "mm/dd/yy"
std::string TimeText(const DateTime& now);       // "hh:mm:ss"
long SecondsOfDay(const DateTime& now);

}  // namespace vtx
