/*
 * Fits number texts into a fixed width: decimals may be cut and short texts are padded, but a
 * number that would lose its size becomes asterisks.
 */
#include "storage/value_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vtx {
namespace {

struct FitCase {
    std::string text;
    int width;
    std::string expected;
};

void expectFits(const std::vector<FitCase>& cases) {
    for (const FitCase& c : cases) {
        EXPECT_EQ(FitValue(c.text, c.width), c.expected)
            << "text \"" << c.text << "\" width " << c.width;
    }
}

// The decimal point must fit too: "250.75" gives "250." at width 4 but asterisks at width 3.
TEST(ValueFitTest, PlainNumbersAreCutOrPadded) {
    expectFits({
        {" 12.5", 9, "12.5     "},
        {"12.34567", 5, "12.34"},
        {"250.75", 2, "**"},
        {"250.75", 4, "250."},
        {"250.75", 3, "***"},
        {"-3", 2, "-3"},
        {"-30", 2, "**"},
        {" 1234567", 7, "1234567"},
        {" 1234567", 6, "******"},
        {std::string("7\0\0", 3), 3, "7  "},
    });
}

// The exponent is kept whole and only the mantissa is cut: at width 6, "E+10" takes four places
// and leaves "1.".
TEST(ValueFitTest, ExponentFormKeepsItsExponent) {
    expectFits({
        {" 3.402823E+38", 9, "3.402E+38"},
        {"-1.5E-07", 9, "-1.5E-07 "},
        {"1.234567E+10", 6, "1.E+10"},
        {"1.234567E+10", 5, "*****"},
        // A whole mantissa stands, point or not: ten million is no overflow.
        {"1E+10", 9, "1E+10    "},
        {" 1E+07", 9, "1E+07    "},
        {"-2E-08", 6, "-2E-08"},
        {"1.234567D+17", 8, "1.23D+17"},
        {"1.5E+7", 9, "*********"},
    });
}

}  // namespace
}  // namespace vtx
