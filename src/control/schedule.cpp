#include "control/schedule.h"

#include <algorithm>
#include <optional>

#include "control/control_table.h"
#include "support/dates.h"

namespace vtx {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr int kWindow1 = 5;
constexpr int kWindow2 = 6;
constexpr std::int32_t kAllDay = -1;

struct DayAndSeconds {
    std::int64_t day = 0;
    std::int64_t seconds = 0;

    std::int64_t absolute() const { return day * kSecondsPerDay + seconds; }
};

ScheduleMoment referenceOf(const EquationSettings& settings) {
    return {static_cast<int>(settings.ReferenceDay), settings.ReferenceSeconds};
}

void setReference(EquationSettings& settings, const ScheduleMoment& moment) {
    settings.ReferenceDay = static_cast<float>(moment.day);
    settings.ReferenceSeconds = moment.seconds;
}

bool relative(const ScheduleBlock& block) {
    return block.StartDate < 0 || block.StartTime < 0;
}

// Block 1's start: its date and time, the reference day and seconds where
// they are blank.
DayAndSeconds firstStart(const EquationSettings& settings) {
    const ScheduleBlock& block = settings.Blocks.at(1);
    const ScheduleMoment reference = referenceOf(settings);
    return {block.StartDate != 0 ? block.StartDate : reference.day,
            block.StartTime != 0 ? block.StartTime : reference.seconds};
}

// A sequence block's start after the block before it: a relative day or
// time counts from that block's, a time without a day falls on the earlier
// block's day or, when it is earlier in the day, on the day after. A blank
// block starts at moment 0.
DayAndSeconds nextInSequence(const ScheduleBlock& block, const DayAndSeconds& before) {
    DayAndSeconds start;
    if (block.StartDate > 0) {
        start.day = block.StartDate;
    } else if (block.StartDate < 0) {
        start.day = before.day - block.StartDate;
    }
    if (block.StartTime > 0) {
        start.seconds = block.StartTime;
    } else if (block.StartTime < 0) {
        start.seconds = before.seconds - block.StartTime;
    }
    if (start.day == 0 && block.StartTime != 0) {
        start.day = start.seconds < before.seconds ? before.day + 1 : before.day;
    }
    return start;
}

int sequenceBlock(EquationSettings& settings, const ScheduleMoment& now) {
    const DayAndSeconds first = firstStart(settings);
    const DayAndSeconds second = nextInSequence(settings.Blocks.at(2), first);
    const DayAndSeconds third = nextInSequence(settings.Blocks.at(3), second);
    const std::int64_t n = now.absolute();
    const std::int64_t a1 = first.absolute();
    const std::int64_t a2 = second.absolute();
    const std::int64_t a3 = third.absolute();
    if (n < a1) {
        setReference(settings, now);
        return 0;
    }
    if (a2 < a1 || n < a2) {
        return 1;
    }
    return a3 < a2 || n < a3 ? 2 : 3;
}

// The end of a cyclic block that began at `start`: "+n" seconds, "+m" days
// (to the midnight that begins that day) or both. An absolute part beside a
// relative one has no end.
std::optional<std::int64_t> cycleEnd(const ScheduleBlock& block, std::int64_t start) {
    if (block.StartDate > 0 || block.StartTime > 0) {
        return std::nullopt;
    }
    const std::int64_t day = start / kSecondsPerDay - block.StartDate;
    const std::int64_t seconds = block.StartTime < 0 ? start % kSecondsPerDay - block.StartTime : 0;
    return day * kSecondsPerDay + seconds;
}

struct CyclePeriod {
    std::int64_t start = 0;
    std::int64_t secondEnd = 0;
    std::int64_t thirdEnd = 0;
};

std::optional<CyclePeriod> periodFrom(const EquationSettings& settings, std::int64_t start) {
    const std::optional<std::int64_t> second = cycleEnd(settings.Blocks.at(2), start);
    if (!second) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> third = cycleEnd(settings.Blocks.at(3), *second);
    if (!third) {
        return std::nullopt;
    }
    return CyclePeriod{start, *second, *third};
}

int cyclicBlock(EquationSettings& settings, const ScheduleMoment& now) {
    const std::int64_t n = now.absolute();
    std::int64_t start = firstStart(settings).absolute();
    if (n < start) {
        setReference(settings, now);
        return 0;
    }
    // A cycle waiting for block 1 starts at block 1's start, not at the last
    // pass before it.
    start = std::max(start, referenceOf(settings).absolute());
    std::optional<CyclePeriod> period = periodFrom(settings, start);
    if (!period) {
        return 1;
    }
    if (n >= period->thirdEnd) {
        // The next period begins where this one ended, whole periods on
        // when passes were missed, so that no pass's lateness shifts it.
        std::int64_t next = period->thirdEnd;
        const std::int64_t length = period->thirdEnd - period->start;
        if (length > 0 && n - next >= length) {
            next += (n - next) / length * length;
        }
        setReference(settings, ScheduleMoment::FromAbsolute(next));
        period = periodFrom(settings, next);
        if (!period || period->thirdEnd <= n) {
            setReference(settings, now);
            return 2;
        }
    }
    return n < period->secondEnd ? 2 : 3;
}

// The day setting that began most recently in the week: 1 or 2.
int dayPair(int a, int b, int weekday) {
    if (a == weekday || a == b) {
        return 1;
    }
    if (a > weekday) {
        if (b < a) {
            return b > weekday ? 1 : 2;
        }
        return 2;
    }
    if (b > a) {
        return b > weekday ? 1 : 2;
    }
    return 1;
}

int windowAt(std::int32_t start, std::int32_t stop, std::int32_t t) {
    if (start == kAllDay) {
        return kWindow1;
    }
    if (stop == kAllDay) {
        return kWindow2;
    }
    if ((start == 0 || t >= start || start == stop) && t < stop) {
        return kWindow1;
    }
    if (t < start) {
        if (stop >= start) {
            return kWindow2;
        }
        return t < stop ? kWindow1 : kWindow2;
    }
    // At or after the start with the stop not later: across midnight.
    if (stop <= start) {
        return kWindow1;
    }
    return t < stop ? kWindow1 : kWindow2;
}

}  // namespace

std::int64_t ScheduleMoment::absolute() const {
    return static_cast<std::int64_t>(day) * kSecondsPerDay + seconds;
}

ScheduleMoment ScheduleMoment::FromAbsolute(std::int64_t moment) {
    return {static_cast<int>(moment / kSecondsPerDay),
            static_cast<std::int32_t>(moment % kSecondsPerDay)};
}

int ActiveScheduleBlock(EquationSettings& settings, const ScheduleMoment& now, bool settled) {
    if (!settled) {
        setReference(settings, now);
    }
    if (relative(settings.Blocks.at(1))) {
        return 1;
    }
    if (relative(settings.Blocks.at(2)) && relative(settings.Blocks.at(3))) {
        return cyclicBlock(settings, now);
    }
    return sequenceBlock(settings, now);
}

int ActiveOnOffWindow(const OnOffSettings& settings, const ScheduleMoment& now) {
    if (settings.WindowMode == 1) {
        return kWindow1;
    }
    if (settings.WindowMode == 2) {
        return kWindow2;
    }
    const int a = settings.Day.at(1);
    const int b = settings.Day.at(2);
    if (a != 0 && b == 0) {
        return kWindow1;
    }
    if (a == 0 && b != 0) {
        return kWindow2;
    }
    const int pair = dayPair(a, b, DayOfWeek(now.day));
    return windowAt(settings.StartTime.at(pair), settings.StopTime.at(pair), now.seconds);
}

}  // namespace vtx
