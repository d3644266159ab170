#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace vtx {

struct FormsParts;

// The CLOCK form (Utility, Set Clock): today's date "mm-dd-yy" and the time
// "hh:mm:ss" shown, a new date and a new time typed. Setting the clock moves
// the program's own clock, never the host's.

// What a typed new date or time does to the clock: nothing (blank), the
// message that refuses it, or the date and time to set.
struct ClockChange {
    std::optional<std::string> refusal;
    std::optional<DateTime> setTo;
};

// "mm-dd-yy" (the year in the window 1966..2065) or "mm-dd-yyyy", on the day
// `now`, keeping its time. A day the month does not have is "Invalid date.".
ClockChange NewDate(std::string_view text, const DateTime& now);
// "hh:mm:ss", exactly 8 characters, on the day of `now`.
ClockChange NewTime(std::string_view text, const DateTime& now);

// The form's clock setter, as the cell hook of a field the operator leaves:
// sets the clock from the new date or the new time, and, while monitoring or controls run,
// starts their schedule again from the new time as switching on does. True
// when the text was refused (and said so).
bool SetClockFromField(FormsParts& system, int field, std::string_view text);

// Today's date and the time in their fields, from the clock as it is now.
void ShowClockFields(FormsParts& system, std::vector<std::string>& texts);

}  // namespace vtx
