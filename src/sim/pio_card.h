#pragma once

#include <array>
#include <cstdint>

#include "platform/clock.h"
#include "platform/sim_bus.h"
#include "sim/output_log.h"

namespace vtx {

// What the outside world drives onto one input line of a simulated PIO.
struct SimPioLine {
    enum class Shape { Constant, Square };
    Shape shape = Shape::Constant;
    int level = 0;        // constant only: 0 or 1
    double period = 0.0;  // s, square only: low for the first half of each
                          // period, high for the second; 0 or below holds low
};

// The lines of a simulated PIO, and how it fails. Bit n (1..24) of the card
// is element n - 1 and mask bit n - 1: port A holds bits 1..8, port B 9..16,
// port C 17..24, each port's first bit in its least significant bit.
struct SimPioSettings {
    static constexpr int kBits = 24;

    std::array<SimPioLine, kBits> lines{};

    // Faults.
    std::uint32_t stuckHigh = 0;  // lines that always read 1
    std::uint32_t stuckLow = 0;   // lines that always read 0
    bool absent = false;          // no card at the address: the ports float high
};

// Slowly changing inputs: line n a square wave of period n minutes.
SimPioSettings DefaultSimPioSettings();

// A PIO on the simulated bus at `base`: an 8255-type interface in mode 0.
// A control write with bit 7 set is a mode set: it sets the directions of
// port A (bit 4), port C upper half (bit 3), port B (bit 1) and port C lower
// half (bit 0), 1 input, and clears every output latch. With bit 7 clear it
// sets (bit 0 = 1) or resets bit (bits 3..1) of port C's latch. Only mode 0
// is simulated: the group mode bits are ignored. A port, or half of port C,
// reads its input lines when it is an input and its latch when it is an
// output. After power-up every port is an input. The card maps its four
// ports when built and unmaps them when destroyed; it refers to itself from
// the bus, so it stays where it was built.
class SimPio {
  public:
    static constexpr int kPorts = 3;
    static constexpr std::uint8_t kPowerUpControl = 0x9B;

    SimPio(SimBus& bus, const Clock& clock, int base, const SimPioSettings& settings);
    SimPio(const SimPio&) = delete;
    SimPio& operator=(const SimPio&) = delete;

    // False when absent, or when another card holds the ports.
    bool installed() const { return static_cast<bool>(mapping_); }
    // Lines and faults may be changed at any time.
    SimPioSettings& settings() { return settings_; }

    // The last mode set.
    std::uint8_t control() const { return control_; }
    // The output latch of port 1..3, whether or not the port is an output.
    std::uint8_t latch(int port) const;
    // The lines of port 1..3 that are inputs under the last mode set.
    std::uint8_t inputMask(int port) const;
    // Where the port bytes and mode sets written are recorded; none when null.
    void setOutputLog(SimOutputLog* log) { log_ = log; }

  private:
    std::uint8_t read(std::uint16_t port) const;
    void write(std::uint16_t port, std::uint8_t value);
    void writeControl(std::uint8_t value);
    std::uint8_t inputLines(int port) const;
    int lineLevel(const SimPioLine& line) const;

    const Clock& clock_;
    int base_;
    SimPioSettings settings_;
    std::uint8_t control_ = kPowerUpControl;
    std::array<std::uint8_t, kPorts> latches_{};
    SimOutputLog* log_ = nullptr;
    SimBus::Mapping mapping_;
};

}  // namespace vtx
