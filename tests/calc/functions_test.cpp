/*
 * Checks the evaluator's built-in functions one by one against known values. A name is first
 * turned into its slot through FunctionName, then ApplyFunction computes that slot, so the cases
 * do not depend on the numbering. An argument with no result is expected to give an empty optional
 * rather than a number.
 */
#include "calc/functions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vtx {
namespace {

// Slots count from 1, which leaves 0 free to mean that no slot has the name.
int SlotOf(std::string_view name) {
    for (int slot = 1; slot <= kFunctionCount; ++slot) {
        if (FunctionName(slot) == name) {
            return slot;
        }
    }
    return 0;
}

struct FunctionCase {
    std::string name;
    double x;
    std::optional<double> value;  // none: the argument is outside the domain
};

TEST(ApplyFunction, EachSlotComputesItsFunction) {
    // Some rows fix a choice of range: ARCCOT of -1 is 2.356, three quarters of pi, not minus a
    // quarter, and ARCSEC of -2 is two thirds of pi. @NOT inverts the bits of an integer, so 5
    // gives -6, and 3E9 has no result because it exceeds a 32-bit integer. SINH of 1000 has none
    // because it overflows a double.
    const std::vector<FunctionCase> cases{
        {"ARCSINH", 1, 0.881373587},
        {"ARCCOSH", 2, 1.316957897},
        {"ARCTANH", 0.5, 0.549306144},
        {"ARCSECH", 0.5, 1.316957897},
        {"ARCCSCH", 1, 0.881373587},
        {"ARCCOTH", 2, 0.549306144},
        {"ARCSIN", 0.5, 0.523598776},
        {"ARCCOS", 0.5, 1.047197599},
        {"ARCSEC", 2, 1.047197551},
        {"ARCSEC", -2, 2.094395102},
        {"ARCCSC", 2, 0.523598776},
        {"ARCCOT", 1, 0.785398163},
        {"ARCCOT", -1, 2.356194490},
        {"SINH", 1, 1.175201194},
        {"TANH", 1, 0.761594156},
        {"SECH", 1, 0.648054274},
        {"CSCH", 1, 0.850918128},
        {"COTH", 1, 1.313035285},
        {"@NOT", 5, -6},
        {"COS", 0, 1},
        {"SIN", 0.5, 0.479425539},
        {"TAN", 1, 1.557407725},
        {"LOG", 100, 2},
        {"LN", 1, 0},
        {"SQR", 9, 3},
        {"ABS", -2, 2},
        {"COT", 1, 0.642092616},
        {"ATN", 1, 0.785398163},
        {"SEC", 0, 1},
        {"CSC", 0.5, 2.085829643},
        {"LOG", 0, std::nullopt},
        {"LN", -1, std::nullopt},
        {"SQR", -1, std::nullopt},
        // The ends of the inverse sine and cosine have values.
        {"ARCSIN", 1, 1.570796327},
        {"ARCSIN", -1, -1.570796327},
        {"ARCCOS", 1, 0},
        {"ARCCOS", -1, 3.141592654},
        {"ARCSIN", 1.5, std::nullopt},
        {"ARCCOS", -1.5, std::nullopt},
        {"COT", 0, std::nullopt},
        {"ARCSEC", 0.5, std::nullopt},
        {"@NOT", 3E9, std::nullopt},
        {"SINH", 1000, std::nullopt},
    };
    for (const FunctionCase& c : cases) {
        SCOPED_TRACE(c.name + " of " + std::to_string(c.x));
        const int slot = SlotOf(c.name);
        // Ends the test on an unknown name, so that ApplyFunction is not called with slot 0.
        ASSERT_NE(slot, 0);
        const auto value = ApplyFunction(slot, c.x);
        // Presence is compared first; once both sides agree, testing value alone is enough before
        // both optionals are dereferenced.
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (value) {
            EXPECT_NEAR(*value, *c.value, 1E-7);
        }
    }
}

}  // namespace
}  // namespace vtx
