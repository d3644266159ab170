/*
 * Pins the text form of numbers, where the first place is a blank or a minus and a fraction has no
 * zero before its point. The value tables go through ExpectTexts, whose type argument picks single
 * or double precision and with it seven or sixteen digits. The rounding step on decimal digits is
 * also tested by itself.
 */
#include "support/number_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace vtx {
namespace {

template <typename T>
struct TextCase {
    T value;
    const char* expected;
};

// Callers must name T, because it cannot be deduced from nested braces.
template <typename T>
void ExpectTexts(std::initializer_list<TextCase<T>> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(Str(c.value), c.expected) << "value " << c.value;
    }
}

TEST(StrSingle, WritesSevenDigitsWithBlankSignAndNoLeadingZero) {
    ExpectTexts<float>({
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {0.5f, " .5"},
        {-0.5f, "-.5"},
        {0.1f, " .1"},
        {0.1f + 0.2f, " .3"},
        {1.5f, " 1.5"},
        {100.0f, " 100"},
        {-1234.5f, "-1234.5"},
        {1234567.0f, " 1234567"},
        {9999999.0f, " 9999999"},
        {1.0f / 3.0f, " .3333333"},
        {2.0f / 3.0f, " .6666667"},
    });
}

TEST(StrSingle, SwitchesToExponentWhenTheDigitsDoNotFitSevenPlaces) {
    // .0000015 fits in seven decimal places and stays plain, while 1.25E-06 and 1/30 would need
    // eight and take an exponent. 1E-07 takes one too, although seven places would hold it.
    // 99999999 has no exact float and is stored as 100000000, hence 1E+08.
    ExpectTexts<float>({
        {12345678.0f, " 1.234568E+07"},
        {10000000.0f, " 1E+07"},
        {99999999.0f, " 1E+08"},
        {1E+38f, " 1E+38"},
        {-1E+38f, "-1E+38"},
        {std::numeric_limits<float>::max(), " 3.402823E+38"},
        {1.0f / 30.0f, " 3.333334E-02"},
        {0.000001f, " .000001"},
        {0.0000015f, " .0000015"},
        {0.00000125f, " 1.25E-06"},
        {1E-07f, " 1E-07"},
        {1.5E-07f, " 1.5E-07"},
        {std::numeric_limits<float>::denorm_min(), " 1E-45"},
    });
}

TEST(StrDouble, WritesSixteenDigitsAndUsesDForTheExponent) {
    // The sum 0.1 + 0.2 differs from 0.3 only in its seventeenth digit, so rounding to sixteen
    // gives .3. Widening 0.1f keeps the float's error, which sixteen digits do show.
    ExpectTexts<double>({
        {0.0, " 0"},
        {0.5, " .5"},
        {-0.5, "-.5"},
        {0.1, " .1"},
        {0.1 + 0.2, " .3"},
        {1.0 / 3.0, " .3333333333333333"},
        {static_cast<double>(0.1f), " .1000000014901161"},
        {1234567890123456.0, " 1234567890123456"},
        {12345678901234567.0, " 1.234567890123457D+16"},
        {123456789012345678.0, " 1.234567890123457D+17"},
        {1E-15, " .000000000000001"},
        {1E-16, " 1D-16"},
        {1.5E-16, " 1.5D-16"},
        {1E+300, " 1D+300"},
        {-2.5E-300, "-2.5D-300"},
    });
}

TEST(StrDouble, NamesValuesThatAreNoNumbers) {
    ExpectTexts<double>({
        {std::numeric_limits<double>::quiet_NaN(), " NaN"},
        {std::numeric_limits<double>::infinity(), " Inf"},
        {-std::numeric_limits<double>::infinity(), "-Inf"},
    });
}

TEST(StrInt, KeepsTheSignPlace) {
    const std::pair<long, const char*> cases[] = {
        {7, " 7"}, {-3, "-3"}, {0, " 0"}, {-2147483648L, "-2147483648"}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(StrInt(value), expected) << value;
    }
}

TEST(RoundAtPower, CarriesIntoANewLeadingDigit) {
    // Rounding to hundredths carries 9.995 up to 10.00. The zeros are dropped, leaving the digit 1
    // with exponent 1, that is 1 times 10.
    const DecimalDigits rounded = RoundAtPower(ShortestDigits(9.995), -2);
    EXPECT_EQ(rounded.digits, "1");
    EXPECT_EQ(rounded.exponent, 1);
    EXPECT_TRUE(RoundAtPower(ShortestDigits(-0.004), -2).isZero());
    // A value that rounds to zero loses its sign, so no minus appears in front of a zero.
    EXPECT_FALSE(RoundAtPower(ShortestDigits(-0.004), -2).negative);
}

}  // namespace
}  // namespace vtx
