#include "calc/equation_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "support/number_text.h"

namespace vtx {
namespace {

bool IsSign(char c) {
    return c == '+' || c == '-';
}
bool IsExponentLetter(char c) {
    return c == 'E' || c == 'D';
}

// A number read by from_chars, which takes no "+" and no "D".
std::string PortableNumber(std::string_view number) {
    std::string text;
    for (char c : number) {
        if (c == '+') {
            continue;
        }
        text += IsExponentLetter(c) ? 'e' : c;
    }
    return text;
}

bool HasNegativeExponent(std::string_view number) {
    const auto letter = number.find_first_of("ED");
    return letter != std::string_view::npos && letter + 1 < number.size() &&
           number[letter + 1] == '-';
}

}  // namespace

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool HasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), IsDigit);
}

std::size_t NumberEnd(std::string_view text, std::size_t from) {
    std::size_t i = from;
    if (i < text.size() && IsSign(text[i])) {
        ++i;
    }
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) {
        return from;
    }
    if (i < text.size() && IsExponentLetter(text[i])) {
        std::size_t e = i + 1;
        if (e < text.size() && IsSign(text[e])) {
            ++e;
        }
        if (e < text.size() && IsDigit(text[e])) {
            while (e < text.size() && IsDigit(text[e])) {
                ++e;
            }
            return e;
        }
    }
    return i;
}

std::size_t OperandStart(std::string_view text, std::size_t op) {
    std::size_t i = op;
    bool exponentSeen = false;
    while (i > 0) {
        const char c = text[i - 1];
        if (IsDigit(c) || c == '.') {
            --i;
            continue;
        }
        if (IsExponentLetter(c)) {
            if (exponentSeen) {
                break;
            }
            exponentSeen = true;
            --i;
            continue;
        }
        if (!IsSign(c)) {
            break;
        }
        if (i == 1) {
            return 0;
        }
        const char before = text[i - 2];
        if (IsDigit(before) || before == '.') {
            break;  // a binary plus or minus
        }
        if (IsExponentLetter(before) && !exponentSeen) {
            --i;  // the sign of the exponent
            continue;
        }
        return i - 1;  // the operand's own sign
    }
    return i;
}

double ReadNumber(std::string_view text) {
    const std::string_view number = text.substr(0, NumberEnd(text, 0));
    if (number.empty()) {
        return 0;
    }
    // Most numbers need no rewriting: read them where they stand.
    const bool portableAlready =
        std::none_of(number.begin(), number.end(), [](char c) { return c == '+' || c == 'D'; });
    const std::string portable = portableAlready ? std::string() : PortableNumber(number);
    const std::string_view readable = portableAlready ? number : std::string_view(portable);
    double value = 0;
    const auto [end, error] =
        std::from_chars(readable.data(), readable.data() + readable.size(), value);
    if (error == std::errc::result_out_of_range) {
        if (HasNegativeExponent(number)) {
            return 0;
        }
        const double huge = std::numeric_limits<double>::infinity();
        return number.front() == '-' ? -huge : huge;
    }
    return error == std::errc() ? value : 0;
}

std::string SpliceText(double value) {
    std::string text = Str(value);
    if (!text.empty() && text.front() == ' ') {
        text.erase(0, 1);
    }
    return text;
}

std::string SpliceText(float value) {
    std::string text = Str(value);
    if (!text.empty() && text.front() == ' ') {
        text.erase(0, 1);
    }
    const auto letter = text.find('E');
    if (letter != std::string::npos) {
        text[letter] = 'D';
    }
    return text;
}

bool IsPlainNumber(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const std::string own = SpliceText(ReadNumber(text));
    return text == own || (text.front() == '+' && text.substr(1) == own);
}

bool IsOneNumber(std::string_view text) {
    return !text.empty() && NumberEnd(text, 0) == text.size();
}

std::optional<long> ToLong(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
        return std::nullopt;
    }
    return static_cast<long>(rounded);
}

}  // namespace vtx
