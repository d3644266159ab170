#include "storage/value_fit.h"

#include "support/strings.h"

namespace vtx {

namespace {

// "E+dd" or "D-dd": letter, sign and two digits.
constexpr int kExponentLength = 4;
// The exponent form needs room for a mantissa digit and its point.
constexpr int kNarrowestExponentField = 6;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool hasExponentLetter(std::string_view text) {
    return text.find_first_of("ED") != std::string_view::npos;
}

bool endsWithTwoDigitExponent(std::string_view text) {
    if (text.size() <= static_cast<std::size_t>(kExponentLength)) {
        return false;
    }
    const std::string_view tail = text.substr(text.size() - kExponentLength);
    return (tail[0] == 'E' || tail[0] == 'D') && (tail[1] == '+' || tail[1] == '-') &&
           isDigit(tail[2]) && isDigit(tail[3]);
}

bool plainFits(std::string_view text, int width) {
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) {
        return static_cast<int>(text.size()) <= width;
    }
    return width >= static_cast<int>(point) + 1;
}

// A mantissa cut short must keep its point, or the value would read as
// another one; a whole mantissa stands as it is ("1E+07" is ten million).
std::string exponentFit(std::string_view text, int width) {
    const std::size_t mantissaLength = text.size() - kExponentLength;
    std::string mantissa(text.substr(0, mantissaLength));
    const bool cut = static_cast<int>(text.size()) > width;
    if (cut) {
        mantissa = Left(mantissa, width - kExponentLength);
    }
    if (cut && mantissa.find('.') == std::string::npos) {
        return std::string(static_cast<std::size_t>(width), '*');
    }
    return PadRight(mantissa + std::string(text.substr(mantissaLength)), width);
}

}  // namespace

std::string FitValue(std::string_view text, int width) {
    if (width <= 0) {
        return "";
    }
    const std::string trimmed = TrimBoth(text);
    if (!hasExponentLetter(trimmed)) {
        return plainFits(trimmed, width) ? PadRight(trimmed, width)
                                         : std::string(static_cast<std::size_t>(width), '*');
    }
    if (width >= kNarrowestExponentField && endsWithTwoDigitExponent(trimmed)) {
        return exponentFit(trimmed, width);
    }
    return std::string(static_cast<std::size_t>(width), '*');
}

}  // namespace vtx
