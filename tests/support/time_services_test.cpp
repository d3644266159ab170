/*
 * Checks tick counting and waiting on a VirtualClock, comparing the tick count before and after
 * each pause.
 */
#include "support/time_services.h"

#include <gtest/gtest.h>

namespace vtx {
namespace {

struct PauseCase {
    DateTime start;
    int count;
    std::int64_t ticksPassed;
};

TEST(PauseTicks, WaitsForThatManyChangesOfTheTickCounter) {
    // The wait counts changes of the counter, not elapsed time, so it may begin in the middle of a
    // tick. The third start is 0.05 seconds before midnight, and its three ticks run into the next
    // year. Zero or negative counts return at once.
    const PauseCase cases[] = {
        {{1993, 12, 1, 10, 0, 0, 0}, 18, 18},   {{1993, 12, 1, 10, 0, 0, 3}, 1, 1},
        {{1993, 12, 31, 23, 59, 59, 95}, 3, 3},  // the counter's reset at midnight counts
        {{1993, 12, 1, 10, 0, 0, 0}, 0, 0},     {{1993, 12, 1, 10, 0, 0, 0}, -5, 0},
    };
    for (const PauseCase& c : cases) {
        VirtualClock clock(c.start);
        const std::int64_t before = TickCount(clock.now());
        PauseTicks(clock, c.count);
        EXPECT_EQ(TickCount(clock.now()) - before, c.ticksPassed)
            << c.start.hour << ":" << c.start.minute << ":" << c.start.second << "."
            << c.start.hundredths << " count " << c.count;
    }
}

TEST(TickCount, CountsAFullDayOfTicksFromMidnight) {
    EXPECT_EQ(TickCount({1980, 1, 2, 0, 0, 0, 0}) - TickCount({1980, 1, 1, 0, 0, 0, 0}),
              kTicksPerDay);
    // The counter runs at about 18.2 ticks a second, so the first second holds 18 whole ones.
    EXPECT_EQ(TickCount({1980, 1, 1, 0, 0, 1, 0}) - TickCount({1980, 1, 1, 0, 0, 0, 0}), 18);
}

}  // namespace
}  // namespace vtx
