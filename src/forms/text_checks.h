#pragma once

#include <string_view>

namespace vtx {

// The checks of typed texts that several forms share.

// 0 for a valid number text; 1 a character other than digits, signs, "." and
// the exponent letters E and D; 2 a misused exponent letter; 3 a misused
// decimal point; 4 plus sign; 5 minus sign; 6 an exponent outside -35..35; -1
// any other malformed text.
int CheckNumberText(std::string_view text);

// The FORMEDIT message of a number-text code (49 .. 55).
int NumberTextMessage(int code);

// 0 valid or blank, -1 wrong form, -2 out of range. Style 1 is mm-dd-yy with
// a range test (the clock); style 3 is mm/dd/yy without one (schedules).
int CheckDateText(std::string_view text, int style);

// 0 valid or blank, -1 wrong form, -2 out of range (hh:mm:ss).
int CheckTimeText(std::string_view text);

// Point names may hold letters, digits, "_" and "#"; an empty name passes.
bool IsValidPointName(std::string_view name);

}  // namespace vtx
