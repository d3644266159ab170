#pragma once

#include <cstdint>

namespace vtx {

struct EquationSettings;
struct OnOffSettings;

// A moment on the program's calendar: the day number and the seconds since
// midnight, and the absolute moment day x 86400 + seconds in 64 bits, which a
// 32-bit count would overflow in January 2048.
struct ScheduleMoment {
    int day = 0;
    std::int32_t seconds = 0;

    std::int64_t absolute() const;
    static ScheduleMoment FromAbsolute(std::int64_t moment);
};

// Which of the three schedule blocks of an equation entry is active at now: 1,
// 2 or 3, or 0 for none yet. Until the first complete control pass since
// controls were switched on (`settled` false) the entry's reference moment
// follows now. Block 1 relative: always block 1. Blocks 2 and 3 both relative:
// a cycle that starts at block 1's start and alternates between blocks 2
// and 3, each for its own length, the next period counted from the end of
// the last so that the cycle keeps its times. Otherwise a sequence of start
// moments, a relative block counting from the one before. The reference
// moment is where a blank start of block 1 and the cycle count from.
int ActiveScheduleBlock(EquationSettings& settings, const ScheduleMoment& now, bool settled);

// The slot of the on/off window active at now: 5 (window 1) or 6 (window 2).
// The window mode fixes one, a single day setting fixes its own; otherwise
// the day setting that began most recently in the week gives the start and
// stop of window 1, "ALL" (-1) for the whole day, a stop before the start
// for a window across midnight.
int ActiveOnOffWindow(const OnOffSettings& settings, const ScheduleMoment& now);

}  // namespace vtx
