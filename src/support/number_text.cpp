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
bool FitsFixed(const DecimalDigits& number, int places) {
    const int exponent = number.exponent;
    if (exponent >= places || exponent < 1 - places) {
        return false;
    }
    if (exponent >= 0) {
        return true;
    }
    const int leadingZeros = -exponent - 1;
    return leadingZeros + static_cast<int>(number.digits.size()) <= places;
}

void AppendFixedText(std::string& text, const DecimalDigits& number) {
    const int count = static_cast<int>(number.digits.size());
    if (number.exponent < 0) {
        text += '.';
        text.append(static_cast<std::size_t>(-number.exponent - 1), '0');
        text += number.digits;
        return;
    }
    const int integerDigits = number.exponent + 1;
    if (count <= integerDigits) {
        text += number.digits;
        text.append(static_cast<std::size_t>(integerDigits - count), '0');
        return;
    }
    const auto split = static_cast<std::size_t>(integerDigits);
    const std::string_view digits(number.digits);
    text += digits.substr(0, split);
    text += '.';
    text += digits.substr(split);
}

std::string ExponentText(const DecimalDigits& number, char letter) {
    std::string text(1, number.digits.front());
    if (number.digits.size() > 1) {
        text += "." + number.digits.substr(1);
    }
    text += letter;
    text += number.exponent < 0 ? '-' : '+';
    const std::string magnitude = std::to_string(std::abs(number.exponent));
    return text + (magnitude.size() < 2 ? "0" : "") + magnitude;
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
    DecimalDigits number = ParseScientific(scientific);
    if (number.isZero()) {
        return " 0";
    }
    std::string text(1, number.negative ? '-' : ' ');
    if (FitsFixed(number, style.significantDigits)) {
        constexpr std::size_t kLongestFixed = 24;
        text.reserve(kLongestFixed);
        AppendFixedText(text, number);
        return text;
    }
    return text + ExponentText(number, style.exponentLetter);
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
