#pragma once

#include <string>

namespace vtx {

// A finite number as exact decimal digits: d1.d2d3... x 10^exponent, with no
// leading or trailing zero digits. Zero has no digits.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
    // The digit standing at 10^power ('0' outside the digits).
    char digitAt(int power) const;
};

// The shortest digits that read back as the same value: 0.1f gives "1" at
// 10^-1, not the float's full binary expansion. The value must be finite.
DecimalDigits ShortestDigits(float value);
DecimalDigits ShortestDigits(double value);

// Keeps the digits at 10^power and above, rounding half away from zero on the
// decimal digits (so 2.675 to two places is 2.68).
DecimalDigits RoundAtPower(DecimalDigits number, int power);

// Number text as the program writes every value: a blank for values >= 0 or
// "-", the value rounded to 7 significant digits for singles and 16 for
// doubles (0.1f is " .1", the largest single " 3.402823E+38"), no "0" before
// the point (".5"), no trailing zeros or point. Magnitudes from 1E-06 (1D-15)
// up to below 1E+07 (1D+16) show in fixed notation when all their digits,
// leading zeros after the point included, fit in 7 (16) places; others show
// as d.dddE+dd, doubles with "D" (" 1.234567890123457D+17").
std::string Str(float value);
std::string Str(double value);

// Signed integer text: " 7", "-3".
std::string StrInt(long value);

}  // namespace vtx
