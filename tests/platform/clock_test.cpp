/*
 * Moves a virtual clock by hand and checks its calendar and its milliseconds, including dates
 * before 1970.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace vtx {
namespace {

TEST(VirtualClock, RunsAcrossMidnightIntoTheNextDayAndYear) {
    VirtualClock clock(DateTime{1999, 12, 31, 23, 59, 50, 0});
    clock.advance(std::chrono::seconds(20));
    EXPECT_EQ(clock.now(), (DateTime{2000, 1, 1, 0, 0, 10, 0}));
}

TEST(VirtualClock, SettingTheClockMovesOnlyTheProgramsOffset) {
    VirtualClock clock(DateTime{2026, 12, 22, 12, 0, 0, 0});
    // The last field is hundredths, so 50 of them plus 500 ms make a full second; 1993 has no 29
    // February, so the next day is 1 March.
    clock.set(DateTime{1993, 2, 28, 23, 59, 59, 50});
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(clock.now(), (DateTime{1993, 3, 1, 0, 0, 0, 0}));
}

TEST(LocalMillis, RoundTripsLeapDaysAndHundredths) {
    const DateTime cases[] = {
        {2000, 2, 29, 13, 14, 15, 16},  {1900, 3, 1, 0, 0, 0, 0},
        {2065, 12, 31, 23, 59, 59, 99}, {1980, 1, 1, 0, 0, 0, 0},
        {1969, 12, 31, 23, 59, 59, 99},
    };
    for (const DateTime& when : cases) {
        EXPECT_EQ(fromLocalMillis(toLocalMillis(when)), when) << when.year << "-" << when.month;
    }
}

// The clock's milliseconds are those of its date and time, to the hundredth,
// on either side of 1970 and between hundredths.
TEST(VirtualClock, MillisAreThoseOfTheDateAndTime) {
    const struct {
        DateTime start;
        std::chrono::milliseconds after;
    } cases[] = {
        {{1993, 12, 1, 10, 0, 0, 0}, std::chrono::milliseconds(0)},
        {{1993, 12, 1, 10, 0, 0, 0}, std::chrono::milliseconds(1237)},
        {{1969, 12, 31, 23, 59, 59, 0}, std::chrono::milliseconds(999)},
        {{1969, 12, 31, 23, 59, 59, 0}, std::chrono::milliseconds(3)},
        {{1960, 6, 15, 12, 0, 0, 0}, std::chrono::milliseconds(-7)},
        {{2000, 2, 29, 23, 59, 59, 99}, std::chrono::milliseconds(9)},
    };
    for (const auto& c : cases) {
        VirtualClock clock(c.start);
        clock.advance(c.after);
        EXPECT_EQ(clock.nowMillis(), toLocalMillis(clock.now()))
            << c.start.year << " + " << c.after.count() << " ms";
    }
}

}  // namespace
}  // namespace vtx
