#include "support/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace vtx {
namespace {

struct NumberStyle {
    int significantDigits;
    char exponentLetter;
};

constexpr NumberStyle kSingleStyle{7, 'E'};
constexpr NumberStyle kDoubleStyle{16, 'D'};

void StripTrailingZeros(DecimalDigits& number) {
    const auto last = number.digits.find_last_not_of('0');
    number.digits.resize(last == std::string::npos ? 0 : last + 1);
    if (number.isZero()) {
        number.negative = false;
        number.exponent = 0;
    }
}

// Reads the scientific text of std::to_chars: "-1.2345e+07", "5e-01".
DecimalDigits ParseScientific(std::string_view text) {
    DecimalDigits number;
    if (!text.empty() && text.front() == '-') {
        number.negative = true;
        text.remove_prefix(1);
    }
    const auto e = text.find('e');
    number.digits.reserve(e);
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            number.digits.push_back(c);
        }
    }
    std::string_view exponent = text.substr(e + 1);
    if (!exponent.empty() && exponent.front() == '+') {
        exponent.remove_prefix(1);
    }
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), number.exponent);
    StripTrailingZeros(number);
    return number;
}

template <typename T>
DecimalDigits ShortestDigitsOf(T value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return ParseScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

// Propagates a round-up through the kept digits; a carry out of the first
// digit becomes a new leading "1" one power higher.
void IncrementLastDigit(DecimalDigits& number) {
    for (auto it = number.digits.rbegin(); it != number.digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    number.digits.insert(number.digits.begin(), '1');
    ++number.exponent;
}

// Fixed notation reaches from 10^(places - 1) down to 10^-(places - 1) (1E-06
// for singles): smaller values always take an exponent, even when their digits
// would fit.
bool FitsFixed(std::string_view digits, int exponent, int places) {
    if (exponent >= places || exponent < 1 - places) {
        return false;
    }
    if (exponent >= 0) {
        return true;
    }
    const int leadingZeros = -exponent - 1;
    return leadingZeros + static_cast<int>(digits.size()) <= places;
}

void AppendFixedText(std::string& text, std::string_view digits, int exponent) {
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) {
        text += '.';
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
        return;
    }
    const int integerDigits = exponent + 1;
    if (count <= integerDigits) {
        text += digits;
        text.append(static_cast<std::size_t>(integerDigits - count), '0');
        return;
    }
    const auto split = static_cast<std::size_t>(integerDigits);
    text += digits.substr(0, split);
    text += '.';
    text += digits.substr(split);
}

void AppendExponentText(std::string& text, std::string_view digits, int exponent, char letter) {
    text += digits.front();
    if (digits.size() > 1) {
        text += '.';
        text += digits.substr(1);
    }
    text += letter;
    text += exponent < 0 ? '-' : '+';
    const std::string magnitude = std::to_string(std::abs(exponent));
    if (magnitude.size() < 2) {
        text += '0';
    }
    text += magnitude;
}

// The digits of std::to_chars' scientific text ("-1.2345e+07") without the
// point and trailing zeros, kept in place of the text.
struct ScientificDigits {
    bool negative = false;
    std::string_view digits;
    int exponent = 0;
};

ScientificDigits DigitsInPlace(char* text, std::size_t length) {
    ScientificDigits number;
    std::size_t at = 0;
    if (length > 0 && text[0] == '-') {
        number.negative = true;
        at = 1;
    }
    char* const first = text + at;
    std::size_t count = 0;
    for (; at < length && text[at] != 'e'; ++at) {
        if (text[at] != '.') {
            first[count++] = text[at];
        }
    }
    const std::string_view exponent(text + at + 1, at < length ? length - at - 1 : 0);
    const std::size_t sign = !exponent.empty() && exponent.front() == '+' ? 1 : 0;
    std::from_chars(exponent.data() + sign, exponent.data() + exponent.size(), number.exponent);
    while (count > 0 && first[count - 1] == '0') {
        --count;
    }
    number.digits = std::string_view(first, count);
    return number;
}

std::string NonFiniteText(double value) {
    if (std::isnan(value)) {
        return " NaN";
    }
    return value < 0 ? "-Inf" : " Inf";
}

template <typename T>
std::string BasicNumberText(T value, NumberStyle style) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    // The shortest digits that read back as the value, unless that takes more
    // places than the type shows: then the value rounded to those places.
    char buffer[64];
    auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const auto mantissa = scientific.substr(0, scientific.find('e'));
    const auto shortestDigits = std::count_if(mantissa.begin(), mantissa.end(),
                                              [](char c) { return c >= '0' && c <= '9'; });
    if (shortestDigits > style.significantDigits) {
        written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                std::chars_format::scientific, style.significantDigits - 1);
        scientific = std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer));
    }
    const ScientificDigits number = DigitsInPlace(buffer, scientific.size());
    if (number.digits.empty()) {
        return " 0";
    }
    constexpr std::size_t kLongestText = 24;
    std::string text;
    text.reserve(kLongestText);
    text += number.negative ? '-' : ' ';
    if (FitsFixed(number.digits, number.exponent, style.significantDigits)) {
        AppendFixedText(text, number.digits, number.exponent);
    } else {
        AppendExponentText(text, number.digits, number.exponent, style.exponentLetter);
    }
    return text;
}

}  // namespace

char DecimalDigits::digitAt(int power) const {
    const int index = exponent - power;
    if (index < 0 || index >= static_cast<int>(digits.size())) {
        return '0';
    }
    return digits[static_cast<std::size_t>(index)];
}

DecimalDigits ShortestDigits(float value) {
    return ShortestDigitsOf(value);
}

DecimalDigits ShortestDigits(double value) {
    return ShortestDigitsOf(value);
}

DecimalDigits RoundAtPower(DecimalDigits number, int power) {
    const int kept = number.exponent - power + 1;
    if (number.isZero() || kept >= static_cast<int>(number.digits.size())) {
        return number;
    }
    if (kept < 0 || (kept == 0 && number.digits.front() < '5')) {
        number.digits.clear();
        StripTrailingZeros(number);
        return number;
    }
    if (kept == 0) {
        number.digits = "1";
        number.exponent = power;
        return number;
    }
    const bool roundUp = number.digits[static_cast<std::size_t>(kept)] >= '5';
    number.digits.resize(static_cast<std::size_t>(kept));
    if (roundUp) {
        IncrementLastDigit(number);
    }
    StripTrailingZeros(number);
    return number;
}

std::string Str(float value) {
    return BasicNumberText(value, kSingleStyle);
}

std::string Str(double value) {
    return BasicNumberText(value, kDoubleStyle);
}

std::string StrInt(long value) {
    return (value >= 0 ? " " : "") + std::to_string(value);
}

}  // namespace vtx
