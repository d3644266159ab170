#include "storage/cumulative_totals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stored_review_fixture.h"

namespace vtx {
namespace {

TEST(CumulativeTotals, AShorterTextOfTheSameNumberTakesTheLongersDigits) {
    struct Case {
        float total;
        float value;
        float alignedTotal;
        float alignedValue;
    };
    const Case cases[] = {
        // 1.2 and 1.234567 agree as far as the shorter one goes.
        {1.234567E+20F, 1.2E+20F, 1.234567E+20F, 1.234567E+20F},
        {1.2E+20F, 1.234567E+20F, 1.234567E+20F, 1.234567E+20F},
        {-1.234567E+20F, 1.2E+20F, -1.234567E+20F, 1.234567E+20F},
        // The digits differ: both stay.
        {1.234567E+20F, 1.3E+20F, 1.234567E+20F, 1.3E+20F},
        // The same number of decimals, or a plain text, or no decimals.
        {1.25E+20F, 1.27E+20F, 1.25E+20F, 1.27E+20F},
        {12.5F, 12.25F, 12.5F, 12.25F},
        {1.234567E+20F, 125.5F, 1.234567E+20F, 125.5F},
    };
    for (const Case& c : cases) {
        float total = c.total;
        float value = c.value;
        AlignForAddition(total, value);
        EXPECT_EQ(total, c.alignedTotal) << c.total << " + " << c.value;
        EXPECT_EQ(value, c.alignedValue) << c.total << " + " << c.value;
    }
}

class CumulativeLimitTest : public testing::StoredReviewFixture {};

TEST_F(CumulativeLimitTest, ARecordTakenAwayAgainLeavesExactlyNothing) {
    CumulativeTotals totals;
    totals.reset(2);
    totals.totals[0] = 1.234567E+20F;
    AddToTotal(parts_, totals, 1, 1.2E+20F, -1);
    EXPECT_EQ(totals.totals[0], 0.0F);
}

TEST_F(CumulativeLimitTest, ATotalPassingTheLimitIsReportedOnceAndStaysAtZero) {
    CumulativeTotals totals;
    totals.reset(3);
    for (int n = 0; n < 4; ++n) {
        AddToTotal(parts_, totals, 2, 3.5E+37F, +1);
        AddToTotal(parts_, totals, 3, -3.5E+37F, +1);
    }
    EXPECT_EQ(totals.totals[1], 0.0F);
    EXPECT_EQ(totals.totals[2], 0.0F);
    EXPECT_TRUE(totals.frozen[1]);
    EXPECT_FALSE(totals.frozen[0]);
    EXPECT_EQ(reporter_.shown,
              (std::vector<std::string>{
                  "The value for channel # 2 is at its limit. Resetting to zero.",
                  "The value for channel # 3 is at its limit. Resetting to zero."}));
    AddToTotal(parts_, totals, 2, -1.0F, -1);
    EXPECT_EQ(totals.totals[1], 0.0F);
}

}  // namespace
}  // namespace vtx
