/*
 * Checks typed numbers, dates, times and point names and answers with codes, leaving the messages
 * to the caller. A number is split at its exponent letter, and both parts go through the same sign
 * test. Dates and times are trimmed, then tested for length, separators and characters before
 * their digits are read, because the digit helpers do no bounds checks of their own. Blank texts
 * pass every check.
 */
#include "forms/text_checks.h"

#include <algorithm>
#include <cctype>

#include "support/strings.h"

namespace vtx {

namespace {

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// E marks the exponent of a single, D of a double; either may stand in any
// number text.
constexpr std::string_view kExponentLetters = "eEdD";

bool isExponentLetter(char ch) {
    return kExponentLetters.find(ch) != std::string_view::npos;
}

int countOf(std::string_view text, char ch) {
    return static_cast<int>(std::count(text.begin(), text.end(), ch));
}

// A sign may stand only first, and only once.
int signCode(std::string_view part) {
    // Plus is tested before minus, which decides the code for mixed signs: "+-5" passes the plus
    // test, then fails with 5 because its minus is not first.
    const int pluses = countOf(part, '+');
    if (pluses > 1 || (pluses == 1 && part.front() != '+')) {
        return 4;
    }
    const int minuses = countOf(part, '-');
    if (minuses > 1 || (minuses == 1 && part.front() != '-')) {
        return 5;
    }
    return 0;
}

int exponentCode(std::string_view exponent) {
    if (exponent.find('.') != std::string_view::npos) {
        return 3;
    }
    // Tested before signCode, so that an exponent with both signs gives -1 and not a sign code.
    if (exponent.find('+') != std::string_view::npos &&
        exponent.find('-') != std::string_view::npos) {
        return -1;
    }
    // A letter with nothing after it is accepted, so "1E" passes, as does a number without any
    // exponent.
    if (exponent.empty()) {
        return 0;
    }
    if (const int sign = signCode(exponent); sign != 0) {
        return sign;
    }
    const long value = DigitsToLong(exponent);
    // Both limits are allowed: "1E35" passes and "1E-36" gives 6.
    return value < -35 || value > 35 ? 6 : 0;
}

// Positions count from 1, and the text must reach the highest of them.
bool digitsAt(std::string_view text, std::initializer_list<int> positions) {
    for (const int position : positions) {
        if (!isDigit(text[static_cast<std::size_t>(position - 1)])) {
            return false;
        }
    }
    return true;
}

// Reads the characters at position and the one after it, counted from 1. Both must already be
// known to be digits: "12-31-95" at 4 gives 31.
int twoDigits(std::string_view text, int position) {
    const auto at = static_cast<std::size_t>(position - 1);
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

}  // namespace

int CheckNumberText(std::string_view text) {
    for (const char ch : text) {
        if (!isDigit(ch) && ch != '+' && ch != '-' && ch != '.' && !isExponentLetter(ch)) {
            return 1;
        }
    }
    const std::size_t exponentAt = text.find_first_of(kExponentLetters);
    const auto letters = std::count_if(text.begin(), text.end(), isExponentLetter);
    // An exponent letter needs something before it, so "E5" gives 2, as does "1E2D3" with its two
    // letters.
    if (letters > 1 || exponentAt == 0) {
        return 2;
    }
    // Without a letter exponentAt is npos, and substr then takes the whole text as the mantissa.
    const std::string_view mantissa = text.substr(0, exponentAt);
    const std::string_view exponent =
        exponentAt == std::string_view::npos ? std::string_view{} : text.substr(exponentAt + 1);
    if (mantissa == "+" || mantissa == "-") {
        return -1;
    }
    if (countOf(mantissa, '.') > 1) {
        return 3;
    }
    if (!mantissa.empty()) {
        if (const int sign = signCode(mantissa); sign != 0) {
            return sign;
        }
    }
    return exponentCode(exponent);
}

int NumberTextMessage(int code) {
    switch (code) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            // Codes 1 to 6 become messages 49 to 54; anything else, -1 included, becomes 55.
            return 48 + code;
        default:
            return 55;
    }
}

int CheckDateText(std::string_view text, int style) {
    const std::string trimmed = TrimBoth(text);
    if (trimmed.empty()) {
        return 0;
    }
    // The length test must come first, since the separators are read at fixed places.
    if (trimmed.size() < 8) {
        return -1;
    }
    const char separator = style == 3 ? '/' : '-';
    if (trimmed[2] != separator || trimmed[5] != separator) {
        return -1;
    }
    for (const char ch : trimmed) {
        if (!isDigit(ch) && ch != separator) {
            return -1;
        }
    }
    // Style 3 ends here; other styles go on to the month and day, where "13-05-95" gives -2.
    if (style == 3) {
        return 0;
    }
    if (!digitsAt(trimmed, {1, 2, 4, 5})) {
        return -1;
    }
    const int month = twoDigits(trimmed, 1);
    const int day = twoDigits(trimmed, 4);
    return month < 1 || month > 12 || day < 1 || day > 31 ? -2 : 0;
}

int CheckTimeText(std::string_view text) {
    const std::string trimmed = TrimBoth(text);
    if (trimmed.empty()) {
        return 0;
    }
    if (trimmed.size() < 8 || trimmed[2] != ':' || trimmed[5] != ':') {
        return -1;
    }
    for (const char ch : trimmed) {
        if (!isDigit(ch) && ch != ':') {
            return -1;
        }
    }
    if (!digitsAt(trimmed, {1, 2, 4, 5})) {
        return -1;
    }
    const std::size_t size = trimmed.size();
    const bool secondsAreDigits = isDigit(trimmed[size - 2]) && isDigit(trimmed[size - 1]);
    if (!secondsAreDigits) {
        return -1;
    }
    // Seconds are taken from the end of the text, hours and minutes from its start: "23:59:60"
    // gives -2.
    const int seconds = (trimmed[size - 2] - '0') * 10 + (trimmed[size - 1] - '0');
    return twoDigits(trimmed, 1) > 23 || twoDigits(trimmed, 4) > 59 || seconds > 59 ? -2 : 0;
}

bool IsValidPointName(std::string_view name) {
    const std::string trimmed = TrimBoth(name);
    // Outer blanks are trimmed away, but an inner one fails: "TANK_1" passes, "TANK 1" does not.
    // The cast is needed because isalnum is undefined for negative char values.
    return std::all_of(trimmed.begin(), trimmed.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_' || ch == '#';
    });
}

}  // namespace vtx
