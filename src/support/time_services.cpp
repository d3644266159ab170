/*
 * Converts clock time to timer ticks and back in whole-number arithmetic, and waits by comparing
 * tick counts. The day and the time within it are scaled apart, so midnight falls exactly on a
 * multiple of kTicksPerDay.
 */
#include "support/time_services.h"

#include <algorithm>
#include <chrono>

namespace vtx {

namespace {

constexpr std::int64_t kMillisPerDay = 86'400'000;

std::int64_t tickOfMillis(std::int64_t millis) {
    // Rounds down to the earlier day, where plain division would round towards zero: -1 ms gives
    // day -1 with 86399999 ms into it.
    const std::int64_t day =
        millis >= 0 ? millis / kMillisPerDay : (millis + 1) / kMillisPerDay - 1;
    const std::int64_t ofDay = millis - day * kMillisPerDay;
    return day * kTicksPerDay + ofDay * kTicksPerDay / kMillisPerDay;
}

// The first millisecond at which the counter shows the tick.
std::int64_t millisOfTick(std::int64_t tick) {
    const std::int64_t day = tick >= 0 ? tick / kTicksPerDay : (tick + 1) / kTicksPerDay - 1;
    const std::int64_t ofDay = tick - day * kTicksPerDay;
    // Rounds up: tick 1 begins at millisecond 55, since 54 still counts as tick 0.
    return day * kMillisPerDay + (ofDay * kMillisPerDay + kTicksPerDay - 1) / kTicksPerDay;
}

}  // namespace

std::int64_t TickCount(const DateTime& when) {
    return tickOfMillis(toLocalMillis(when));
}

void PauseTicks(Clock& clock, int count) {
    if (count <= 0) {
        return;
    }
    const std::int64_t target = TickCount(clock.now()) + count;
    for (std::int64_t now = toLocalMillis(clock.now()); tickOfMillis(now) < target;
         now = toLocalMillis(clock.now())) {
        const std::int64_t wait = std::max<std::int64_t>(millisOfTick(target) - now, 1);
        clock.sleep(std::chrono::milliseconds(wait));
    }
}

}  // namespace vtx
