#pragma once

#include <array>
#include <cstdint>

#include "platform/clock.h"
#include "platform/sim_bus.h"

namespace vtx {

// What a simulated CTM-05 counts, and how it fails.
struct SimCtm05Settings {
    static constexpr int kCounters = 5;

    // Events per second that reach counters 1..5 (index 0..4) through
    // whatever source their mode selects; the gates are taken as open.
    std::array<double, kCounters> eventRates{};

    // Faults.
    std::array<bool, kCounters> stuck{};  // the counter never moves
    bool absent = false;                  // no card at the address: the ports float high
};

// The card that stands in for a configured one: counter n sees n events a
// second.
SimCtm05Settings DefaultSimCtm05Settings();

// A CTM-05 on the simulated bus at `base`: a timing controller with five
// 16-bit counters, each with a mode, a load and a hold register, reached
// through the data pointer (command port B + 1, data port B + 0). Armed
// counters count down, binary and repetitively, reloading from the load
// register, at the rate model's pace on the given clock. The card maps its
// two ports when built and unmaps them when destroyed; it refers to itself
// from the bus, so it stays where it was built.
class SimCtm05 {
  public:
    SimCtm05(SimBus& bus, const Clock& clock, int base, const SimCtm05Settings& settings);
    SimCtm05(const SimCtm05&) = delete;
    SimCtm05& operator=(const SimCtm05&) = delete;

    // False when absent, or when another card holds the ports.
    bool installed() const { return static_cast<bool>(mapping_); }
    // Rates and faults may be changed at any time.
    SimCtm05Settings& settings() { return settings_; }

    // The registers of counter 1..5 as the last port access left them.
    std::uint16_t mode(int counter) const { return counterAt(counter).mode; }
    std::uint16_t load(int counter) const { return counterAt(counter).load; }
    std::uint16_t hold(int counter) const { return counterAt(counter).hold; }
    std::uint16_t count(int counter) const { return counterAt(counter).count; }
    bool armed(int counter) const { return counterAt(counter).armed; }
    std::uint16_t masterMode() const { return control_[kMasterMode]; }

  private:
    struct Counter {
        std::uint16_t mode = 0;
        std::uint16_t load = 0;
        std::uint16_t hold = 0;
        std::uint16_t count = 0;
        bool armed = false;
        double pendingEvents = 0.0;
    };

    // The registers of the control group, by data-pointer element.
    static constexpr int kAlarm1 = 0;
    static constexpr int kAlarm2 = 1;
    static constexpr int kMasterMode = 2;
    static constexpr int kControlRegisters = 3;

    const Counter& counterAt(int counter) const;
    std::uint8_t read(std::uint16_t port);
    void write(std::uint16_t port, std::uint8_t value);
    void command(std::uint8_t value);
    void onCounters(int mask, void (*action)(Counter&));
    std::uint16_t* pointedRegister();
    void advancePointer();
    void masterReset();
    void countEvents();
    static void countDown(Counter& counter, std::int64_t events);
    std::int64_t millis() const;

    const Clock& clock_;
    int base_;
    SimCtm05Settings settings_;
    std::array<Counter, SimCtm05Settings::kCounters> counters_{};
    std::array<std::uint16_t, kControlRegisters> control_{};
    // The data pointer: group 1..5 a counter, 7 the control group; element
    // 0 mode, 1 load, 2 hold (for the control group: alarm 1, alarm 2,
    // master mode); and whether the next data byte is the high one.
    int group_ = 1;
    int element_ = 0;
    bool highByte_ = false;
    std::int64_t lastCount_ = 0;  // ms, when events were last added to the counters
    SimBus::Mapping mapping_;
};

}  // namespace vtx
