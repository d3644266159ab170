/*
 * Checks how the limits of a y axis are chosen: the step that suits a range, the outward rounding
 * of both limits, the margin added by autoscaling and the repair of equal or inverted limits.
 * RoundYLimits changes the limits it is given and returns the digit it rounded at.
 */
#include "graphs/y_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace vtx {
namespace {

struct RoundingCase {
    double minimum, maximum;
    double roundedMinimum, roundedMaximum;
    // Positive positions are places after the point (2 is hundredths), negative ones digits before
    // it (-1 units, -2 tens). For 0 to 735 the tens decide, so 735 opens to 750.
    int digitPosition;
};

TEST(YScale, LimitsRoundOutwardsToADigitOfZeroOrFive) {
    const RoundingCase cases[] = {
        {10.2, 10.7, 10.15, 10.75, 2},  // the digit must first appear
        {12, 47.3, 10, 50, -1},
        {3.6, 4.4, 3.55, 4.45, 2},
        {-1, 1, -1.5, 1.5, 1},  // "1." has no tenths digit
        {0, 735, 0, 750, -2},
        {-12.3, 0.4, -15, 5, -1},  // the units digit of " .4" is its blank
        {1003, 8297, 1000, 8500, -3},
        {0.1, 0.10005, 0.1, 0.10005, 5},  // too fine to round
        {0, 2e9, 0, 2e9, 0},              // above the table
    };
    for (const RoundingCase& c : cases) {
        // A fresh copy for each row, because the call below rounds in place.
        YLimits limits{c.minimum, c.maximum};
        EXPECT_EQ(RoundYLimits(limits), c.digitPosition) << c.minimum << " " << c.maximum;
        EXPECT_DOUBLE_EQ(limits.minimum, c.roundedMinimum) << c.minimum;
        EXPECT_DOUBLE_EQ(limits.maximum, c.roundedMaximum) << c.maximum;
    }
}

TEST(YScale, NiceStepsByRange) {
    const struct {
        double range;
        double increment;
        int digitPosition;
    } cases[] = {{0.0009, 0.00001, 5}, {0.001, 0.0001, 4}, {0.5, 0.01, 2}, {9, 0.1, 1},
                 {9.5, 1, -1},         {35.3, 1, -1},      {999, 10, -2},  {500000, 10000, -5},
                 {999999, 100000, -6}, {5e8, 10000000, -8}};
    for (const auto& c : cases) {
        const NiceStep step = NiceStepOf(c.range);
        EXPECT_DOUBLE_EQ(step.increment, c.increment) << c.range;
        EXPECT_EQ(step.digitPosition, c.digitPosition) << c.range;
    }
    EXPECT_FALSE(NiceStepOf(1e9).rounds);
}

TEST(YScale, AutoscaleKeepsAMarginWithinOneSpan) {
    const struct {
        std::vector<double> values;
        double minimum, maximum;
    } cases[] = {
        {{4, 4, 4}, 3.6, 4.4}, {{0, 0}, -1, 1},  {{0, 10}, 0, 11},
        {{10, 0}, -1, 10},     {{-5, 5}, -5, 6},
    };
    for (const auto& c : cases) {
        const YLimits limits = AutoscaleY(c.values, {}, true);
        EXPECT_DOUBLE_EQ(limits.minimum, c.minimum);
        EXPECT_DOUBLE_EQ(limits.maximum, c.maximum);
    }
}

TEST(YScale, FixedLimitsOpenWhenEqualAndSwapWhenInverted) {
    // Equal limits move apart by a tenth of their value: 5 gives 4.5 and 5.5.
    EXPECT_DOUBLE_EQ(OpenYLimits({5, 5}).minimum, 4.5);
    EXPECT_DOUBLE_EQ(OpenYLimits({5, 5}).maximum, 5.5);
    EXPECT_DOUBLE_EQ(OpenYLimits({8, 2}).minimum, 2);
    EXPECT_DOUBLE_EQ(OpenYLimits({8, 2}).maximum, 8);
}

}  // namespace
}  // namespace vtx
