#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/sim_bus.h"
#include "sim/output_log.h"
#include "sim/sim_signal.h"

namespace vtx {

// What a simulated DAS-8 puts on its inputs, and how it fails.
struct SimDas8Settings {
    static constexpr int kChannels = 8;
    static constexpr int kCounters = 2;

    // Indexed by multiplexer channel 0..7. The converter spans -5 V..+5 V and
    // clips outside it.
    std::array<SimSignal, kChannels> signals{};
    // Events per second at the clock input of counters 0 and 1.
    std::array<double, kCounters> eventRates{};
    // IP1..IP3 as bits 0..2.
    int inputs = 0;
    // Status reads that still find the busy bit set after a conversion start.
    int busyReads = 3;

    // Faults.
    bool busyNeverClears = false;
    std::uint16_t stuckHigh = 0;  // result bits (12-bit) that always read 1
    std::uint16_t stuckLow = 0;   // result bits that always read 0
    bool absent = false;          // no card at the address: the ports float high
};

// A DAS-8 on the simulated bus at `base`: an 8-channel 12-bit converter
// behind a multiplexer, the OP1..OP4 latch, IP1..IP3, and the three counters
// of an 8254 (mode 0, binary), counters 0 and 1 counting events of the rate
// model on the given clock. Nothing drives counter 2's clock input: it takes
// its control words and counts, but without a clock edge no count loads or
// moves. The card maps its eight ports when built and unmaps them when
// destroyed; it refers to itself from the bus, so it stays where it was built.
class SimDas8 {
  public:
    SimDas8(SimBus& bus, const Clock& clock, int base, const SimDas8Settings& settings);
    SimDas8(const SimDas8&) = delete;
    SimDas8& operator=(const SimDas8&) = delete;

    // False when absent, or when another card holds the ports.
    bool installed() const { return static_cast<bool>(mapping_); }
    // Signals, rates, inputs and faults may be changed at any time.
    SimDas8Settings& settings() { return settings_; }

    // What another simulated card drives onto input `channel` (0..7) in place
    // of its signal: volts at the given second. An empty source gives the
    // input back to its signal.
    using AnalogSource = std::function<double(double seconds)>;
    void setAnalogSource(int channel, AnalogSource source);

    int muxChannel() const { return control_ & 0x07; }
    int outputs() const { return control_ >> 4; }
    // Where every change of OP1..OP4 is recorded; none when null.
    void setOutputLog(SimOutputLog* log) { log_ = log; }

  private:
    static constexpr int kTimerCounters = 3;  // the 8254's

    struct Counter {
        std::uint16_t element = 0;  // the counting element
        std::uint16_t reload = 0;   // the count register, loaded on the next event
        std::uint8_t lowWritten = 0;
        int accessMode = 3;  // 1 low byte only, 2 high byte only, 3 low then high
        bool writeHigh = false;
        bool readHigh = false;
        bool loadPending = false;
        bool counting = true;
        bool latched = false;
        std::uint16_t latch = 0;
        double pendingEvents = 0.0;
    };

    std::uint8_t read(std::uint16_t port);
    void write(std::uint16_t port, std::uint8_t value);
    std::uint8_t status();
    void startConversion();
    void writeCounterControl(std::uint8_t word);
    void writeCounter(Counter& counter, std::uint8_t value);
    std::uint8_t readCounter(Counter& counter);
    void countEvents();
    void countOn(Counter& counter, std::int64_t events);
    double seconds() const;

    const Clock& clock_;
    int base_;
    SimDas8Settings settings_;
    std::array<AnalogSource, SimDas8Settings::kChannels> sources_{};
    std::array<Counter, kTimerCounters> counters_{};
    std::uint8_t control_ = 0;
    SimOutputLog* log_ = nullptr;
    bool outputsWritten_ = false;
    std::uint16_t result_ = 0;
    int busyLeft_ = 0;
    std::int64_t lastCount_ = 0;  // ms, when events were last added to the counters
    SimBus::Mapping mapping_;
};

}  // namespace vtx
