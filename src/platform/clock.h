#pragma once

#include <chrono>
#include <cstdint>

namespace vtx {

// A civil date and time of day as the PC clock keeps it.
struct DateTime {
    int year = 1980;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Milliseconds since 1970-01-01 00:00 of the local calendar, and back. The
// calendar is proleptic Gregorian; no time zone enters.
std::int64_t toLocalMillis(const DateTime& when);
DateTime fromLocalMillis(std::int64_t millis);

// The date and time the program sees. Setting the clock moves the program's
// own offset from the underlying time source; the host clock is never changed.
class Clock {
  public:
    virtual ~Clock() = default;

    DateTime now() const { return fromLocalMillis(sourceMillis() + offsetMillis_); }
    // toLocalMillis(now()) without the calendar: local milliseconds to the
    // hundredth now() keeps, for whoever reads the time thousands of times
    // a second (the simulated cards' signals).
    std::int64_t nowMillis() const;
    void set(const DateTime& when) { offsetMillis_ = toLocalMillis(when) - sourceMillis(); }
    // Lets the given time pass without reading keys (timer-tick pauses).
    virtual void sleep(std::chrono::milliseconds duration) = 0;

  protected:
    // The underlying time, in local milliseconds.
    virtual std::int64_t sourceMillis() const = 0;

  private:
    std::int64_t offsetMillis_ = 0;
};

// The host's local time of day.
class HostClock : public Clock {
  public:
    void sleep(std::chrono::milliseconds duration) override;

  protected:
    std::int64_t sourceMillis() const override;
};

// Time that moves only when told to: tests and headless runs.
class VirtualClock : public Clock {
  public:
    explicit VirtualClock(const DateTime& start = DateTime{1993, 12, 1, 10, 0, 0, 0})
        : millis_(toLocalMillis(start)) {}
    void advance(std::chrono::milliseconds by) { millis_ += by.count(); }
    void sleep(std::chrono::milliseconds duration) override { advance(duration); }

  protected:
    std::int64_t sourceMillis() const override { return millis_; }

  private:
    std::int64_t millis_;
};

}  // namespace vtx
