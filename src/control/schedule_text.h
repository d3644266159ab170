#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vtx {

// The schedule cells of the control settings forms and their values.
enum class ScheduleKind {
    Date,       // a day number; "mm/dd/yy"
    Time,       // seconds since midnight; "hh:mm:ss"
    OnOffTime,  // a time, or -1 for "ALL"
};

// A cell's value: a date in 16 bits, a time in 32. "+n" is a cycle of n days
// or seconds, stored as -n; 0 is blank.
struct ScheduleValue {
    std::int16_t date = 0;
    std::int32_t time = 0;
};

// Leading and trailing blanks ignored; an empty text, and a text that is no
// valid cell, give 0 (blank): the cell checks are what tell the operator.
// "+n" gives -n: as a time for n from 1 to 86400, as a date for n from 1 to
// 32767. A time has exactly 8 characters "hh:mm:ss", hours 0..24, minutes and
// seconds 0..60. A date is month, day and year separated by "-", "/" or ":",
// month 1..12 and day 1..31, on the calendar from 1 January 1980 on.
ScheduleValue ParseSchedule(ScheduleKind kind, std::string_view text);

// The cell text of a value: a date "mm/dd/yy", a time "hh:mm:ss", 0 empty, a
// cycle -n "+" and n with its sign position ("+ 5"), -1 of an on/off time
// "ALL".
std::string ScheduleText(ScheduleKind kind, std::int32_t value);

}  // namespace vtx
