/*
 * Converts between calendar dates and a count of local milliseconds since 1970, and reads the time
 * on that scale. Clock adds its offset to whatever sourceMillis() returns, so setting the time
 * changes the offset alone. HostClock builds its source value from the host's local calendar
 * fields, put through the same toLocalMillis() that set() uses, which keeps both on one scale.
 */
#include "platform/clock.h"

#include <ctime>
#include <thread>

namespace vtx {

namespace {

constexpr std::int64_t kMillisPerDay = 86'400'000;
constexpr std::int64_t kMillisPerHundredth = 10;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(int year, int month, int day) {
    // January and February count to the year before, so a leap day comes last in its year.
    const int y = year - (month <= 2 ? 1 : 0);
    // Subtracting 399 makes the division round down: year -1 gives era -1, not 0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t days, int& year, int& month, int& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<int>(days - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(yoe + era * 400) + (month <= 2 ? 1 : 0);
}

}  // namespace

std::int64_t toLocalMillis(const DateTime& when) {
    const std::int64_t days = daysFromCivil(when.year, when.month, when.day);
    const std::int64_t seconds = when.hour * 3600 + when.minute * 60 + when.second;
    return days * kMillisPerDay + seconds * 1000 + when.hundredths * 10;
}

DateTime fromLocalMillis(std::int64_t millis) {
    std::int64_t days = millis / kMillisPerDay;
    std::int64_t rest = millis % kMillisPerDay;
    // Division truncates toward zero, so a time before 1970 needs a borrow: -1 gives day -1 and
    // rest 86,399,999, which is 23:59:59.99.
    if (rest < 0) {
        rest += kMillisPerDay;
        --days;
    }
    DateTime when;
    civilFromDays(days, when.year, when.month, when.day);
    when.hour = static_cast<int>(rest / 3'600'000);
    when.minute = static_cast<int>(rest / 60'000 % 60);
    when.second = static_cast<int>(rest / 1000 % 60);
    when.hundredths = static_cast<int>(rest / 10 % 100);
    return when;
}

std::int64_t Clock::nowMillis() const {
    const std::int64_t millis = sourceMillis() + offsetMillis_;
    // Adding the divisor back keeps the remainder in 0..9 for negative times too, so this rounds
    // down as now() does: -3 becomes -10.
    const std::int64_t belowHundredth =
        (millis % kMillisPerHundredth + kMillisPerHundredth) % kMillisPerHundredth;
    return millis - belowHundredth;
}

std::int64_t HostClock::sourceMillis() const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    const DateTime when{local.tm_year + 1900,
                        local.tm_mon + 1,
                        local.tm_mday,
                        local.tm_hour,
                        local.tm_min,
                        local.tm_sec,
                        0};
    return toLocalMillis(when) + now.tv_nsec / 1'000'000;
}

void HostClock::sleep(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

}  // namespace vtx
