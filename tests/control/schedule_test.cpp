/*
 * Checks which block of an equation schedule, and which window of an ON/OFF schedule, is active at
 * a given moment. A schedule is first settled at the moment controls come on, by a call with
 * false, and is then asked with true. Settling fills in state kept in the settings object itself,
 * so the same object must serve both calls. In the block times 0 is blank and a negative number is
 * relative, in seconds or days. ON/OFF windows need no settling and depend only on the settings,
 * the weekday and the time.
 */
#include "control/schedule.h"

#include <gtest/gtest.h>

#include <string>

#include "control/control_table.h"
#include "support/dates.h"

namespace vtx {
namespace {

constexpr std::int32_t kHour = 3600;

// Monday 4 January 2027.
const int kMonday = DateToDay("01-04-2027");

ScheduleMoment at(int day, std::int32_t seconds) {
    return {day, seconds};
}

// The blocks are numbered from 1, as is the result of ActiveScheduleBlock, where 0 means that no
// block has started yet.
EquationSettings blocks(ScheduleBlock first, ScheduleBlock second, ScheduleBlock third) {
    EquationSettings settings;
    settings.Blocks.at(1) = first;
    settings.Blocks.at(2) = second;
    settings.Blocks.at(3) = third;
    return settings;
}

// The schedule settled at controls-on (`start`), then asked at each moment.
int activeAt(EquationSettings& settings, ScheduleMoment start, ScheduleMoment now) {
    // Settling again on each call lets a test ask the same settings several times without one
    // answer influencing the next.
    ActiveScheduleBlock(settings, start, false);
    return ActiveScheduleBlock(settings, now, true);
}

TEST(EquationSchedule, ASequenceOfTimesWithoutDates) {
    struct Case {
        // Seconds after midnight, with a negative number counted from the start of the block
        // before. For block 3 at -3600 after block 2 at 17:00 the start is 18:00.
        std::int32_t block1, block2, block3;
        int day;  // after the reference day
        std::int32_t time;
        int expected;
    } cases[] = {
        // Block 1 at 08:00, block 2 at 17:00, block 3 blank: block 2 for good.
        {8 * kHour, 17 * kHour, 0, 0, 7 * kHour, 0},
        {8 * kHour, 17 * kHour, 0, 0, 8 * kHour, 1},
        {8 * kHour, 17 * kHour, 0, 0, 16 * kHour, 1},
        {8 * kHour, 17 * kHour, 0, 0, 17 * kHour, 2},
        {8 * kHour, 17 * kHour, 0, 5, 3 * kHour, 2},
        // Block 1 at 22:00, block 2 at 06:00: the next day's 06:00.
        {22 * kHour, 6 * kHour, 0, 0, 23 * kHour, 1},
        {22 * kHour, 6 * kHour, 0, 1, 5 * kHour, 1},
        {22 * kHour, 6 * kHour, 0, 1, 6 * kHour, 2},
        // Block 3 one hour after block 2, relative.
        {8 * kHour, 17 * kHour, -kHour, 0, 17 * kHour + 1, 2},
        {8 * kHour, 17 * kHour, -kHour, 0, 18 * kHour, 3},
    };
    for (const Case& c : cases) {
        EquationSettings settings = blocks({0, c.block1, ""}, {0, c.block2, ""}, {0, c.block3, ""});
        // Settled one second after midnight, before the first block of any case is due.
        EXPECT_EQ(activeAt(settings, at(kMonday, 1), at(kMonday + c.day, c.time)), c.expected)
            << c.block1 << " " << c.block2 << " " << c.block3 << " day " << c.day << " at "
            << c.time;
    }
}

TEST(EquationSchedule, BlockThreesRelativeDayCountsFromBlockTwosCompletedDay) {
    // Block 1 08:00, block 2 17:00 without date, block 3 "+1" day, no time:
    // block 3 starts on the day after block 2's day.
    EquationSettings settings = blocks({0, 8 * kHour, ""}, {0, 17 * kHour, ""}, {-1, 0, ""});
    EXPECT_EQ(activeAt(settings, at(kMonday, 1), at(kMonday, 20 * kHour)), 2);
    // One second into the next day is enough. The relative day leads to midnight and not to 17:00,
    // since block 3 has no time of its own.
    EXPECT_EQ(activeAt(settings, at(kMonday, 1), at(kMonday + 1, 1)), 3);
}

TEST(EquationSchedule, DatesAndARelativeFirstBlock) {
    EquationSettings dated =
        blocks({static_cast<std::int16_t>(kMonday + 2), 9 * kHour, ""}, {0, 0, ""}, {0, 0, ""});
    EXPECT_EQ(activeAt(dated, at(kMonday, 1), at(kMonday + 1, 10 * kHour)), 0);
    EXPECT_EQ(activeAt(dated, at(kMonday, 1), at(kMonday + 2, 9 * kHour)), 1);
    EquationSettings relativeFirst = blocks({0, -60, ""}, {0, 8 * kHour, ""}, {0, 0, ""});
    // A relative first block has nothing before it to count from. It stays active, and block 2 at
    // 08:00 has still not taken over three days later.
    EXPECT_EQ(activeAt(relativeFirst, at(kMonday, 1), at(kMonday + 3, 9 * kHour)), 1);
}

TEST(EquationSchedule, ACycleAlternatesBlocksTwoAndThreeEachForItsLength) {
    // Cycle from 08:00: block 2 for an hour, block 3 for half an hour.
    EquationSettings settings = blocks({0, 8 * kHour, ""}, {0, -kHour, ""}, {0, -1800, ""});
    ActiveScheduleBlock(settings, at(kMonday, 7 * kHour), false);
    const std::int32_t step = 20;
    std::string seen;
    for (std::int32_t t = 7 * kHour; t < 11 * kHour; t += step) {
        const int block = ActiveScheduleBlock(settings, at(kMonday, t), true);
        // Only changes are recorded, so the string gives the order of the blocks and not the
        // number of passes.
        if (seen.empty() || seen.back() != static_cast<char>('0' + block)) {
            seen += static_cast<char>('0' + block);
        }
        const std::int32_t fromStart = t - 8 * kHour;
        // The block is compared from the second pass of the cycle onwards. The period is 3600 +
        // 1800 = 5400 seconds: at 09:40 the cycle is 6000 seconds old, 600 into its second period,
        // so block 2 is due.
        if (fromStart >= step) {
            const std::int32_t inPeriod = fromStart % (kHour + 1800);
            EXPECT_EQ(block, inPeriod < kHour ? 2 : 3) << "at " << SecondsToTime(t);
        }
    }
    // None until 08:00, block 2 to 09:00, block 3 to 09:30, block 2 to 10:30 and block 3 to the
    // end at 11:00.
    EXPECT_EQ(seen, "02323");
}

TEST(EquationSchedule, ACycleKeepsItsTimesOverAMonthOfLatePasses) {
    // Passes every 7 s, so every block end is seen late; after 30 days the
    // blocks still change within one pass of their times.
    EquationSettings settings = blocks({0, 0, ""}, {0, -kHour, ""}, {0, -1800, ""});
    const ScheduleMoment start = at(kMonday, 0);
    ActiveScheduleBlock(settings, start, false);
    const std::int64_t period = kHour + 1800;
    // Held in 64 bits, like the moments it is compared with; the thirty days contain 480 periods.
    const std::int64_t last = start.absolute() + 30LL * 86400;
    // A cycle begins with block 2, so the first change to be timed is the one to block 3.
    int lastBlock = 2;
    for (std::int64_t n = start.absolute(); n < last; n += 7) {
        const int block = ActiveScheduleBlock(settings, ScheduleMoment::FromAbsolute(n), true);
        if (block != lastBlock) {
            const std::int64_t intoPeriod = (n - start.absolute()) % period;
            const std::int64_t change = block == 3 ? kHour : 0;
            // The first hour ends at 3600, but the passes fall on 3598 and 3605, so block 3 is
            // seen 5 seconds late. If each block were timed from such a late pass, the delays
            // would add up over the month and soon exceed one pass.
            EXPECT_LT(intoPeriod - change, 7) << "at " << n;
            lastBlock = block;
        }
    }
}

TEST(EquationSchedule, MomentsAfter2048DoNotOverflow) {
    // Day numbers begin in 1980, and a signed 32-bit count of seconds spans only about 68 years,
    // so a moment in 2050 needs the wider type.
    const int day = DateToDay("06-01-2050");
    EquationSettings settings = blocks({0, 8 * kHour, ""}, {0, 17 * kHour, ""}, {0, 0, ""});
    EXPECT_EQ(activeAt(settings, at(day, 1), at(day, 9 * kHour)), 1);
    EXPECT_EQ(activeAt(settings, at(day, 1), at(day, 18 * kHour)), 2);
}

TEST(OnOffWindow, DaysTwoAndSixSplitTheWeek) {
    OnOffSettings settings;
    settings.Day.at(1) = 2;
    settings.Day.at(2) = 6;
    settings.StartTime.at(1) = -1;  // "ALL": window 1 under day setting 1
    settings.StopTime.at(1) = 0;
    settings.StartTime.at(2) = 0;
    settings.StopTime.at(2) = -1;  // window 2 under day setting 2
    // Sunday .. Saturday.
    const int sunday = kMonday - 1;
    // 5 stands for window 1 and 6 for window 2. The weekday counts from Sunday as 1, so day
    // setting 1 rules from Monday, 2, up to Thursday, 5, and day setting 2 from Friday, 6, round
    // to Sunday.
    const int expected[] = {6, 5, 5, 5, 5, 6, 6};
    for (int d = 0; d < 7; ++d) {
        EXPECT_EQ(ActiveOnOffWindow(settings, at(sunday + d, 12 * kHour)), expected[d])
            << "weekday " << d + 1;
    }
}

TEST(OnOffWindow, TimesOfTheWindow) {
    struct Case {
        std::int32_t start, stop, t;
        int expected;
    } cases[] = {
        {22 * kHour, 6 * kHour, 23 * kHour, 5}, {22 * kHour, 6 * kHour, 5 * kHour, 5},
        {22 * kHour, 6 * kHour, 12 * kHour, 6}, {22 * kHour, 6 * kHour, 22 * kHour, 5},
        {8 * kHour, 17 * kHour, 7 * kHour, 6},  {8 * kHour, 17 * kHour, 8 * kHour, 5},
        {8 * kHour, 17 * kHour, 17 * kHour, 6}, {0, 0, 12 * kHour, 5},
        {-1, 17 * kHour, 20 * kHour, 5},        {8 * kHour, -1, 9 * kHour, 6},
    };
    for (const Case& c : cases) {
        OnOffSettings settings;
        // Monday is weekday 2, so both day settings fall on the day asked and the times under
        // setting 1 apply.
        settings.Day.at(1) = 2;
        settings.Day.at(2) = 2;
        settings.StartTime.at(1) = c.start;
        settings.StopTime.at(1) = c.stop;
        EXPECT_EQ(ActiveOnOffWindow(settings, at(kMonday, c.t)), c.expected)
            << c.start << "-" << c.stop << " at " << c.t;
    }
}

TEST(OnOffWindow, TheWindowModeAndASingleDayFixTheWindow) {
    OnOffSettings settings;
    settings.WindowMode = 2;
    EXPECT_EQ(ActiveOnOffWindow(settings, at(kMonday, 0)), 6);
    settings.WindowMode = 1;
    EXPECT_EQ(ActiveOnOffWindow(settings, at(kMonday, 0)), 5);
    // Mode 0 leaves the choice to the days. With only one day setting filled its window holds
    // throughout, here on a Monday although the day given is 3.
    settings.WindowMode = 0;
    settings.Day.at(1) = 0;
    settings.Day.at(2) = 3;
    EXPECT_EQ(ActiveOnOffWindow(settings, at(kMonday, 0)), 6);
    settings.Day.at(1) = 3;
    settings.Day.at(2) = 0;
    EXPECT_EQ(ActiveOnOffWindow(settings, at(kMonday, 0)), 5);
}

}  // namespace
}  // namespace vtx
