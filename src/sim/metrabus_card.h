#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/sim_bus.h"
#include "sim/output_log.h"
#include "sim/sim_signal.h"

namespace vtx {

// How a simulated MetraBus board fails.
struct SimMetraBusFaults {
    bool busyNeverClears = false;  // MTHERM-20: busy while it is addressed
    bool wrongEcho = false;        // the echo comes back with bit 0 inverted
    bool absent = false;           // nothing answers on its addresses: data floats 0xFF
};

// An MTHERM-20 board: 20 inputs, each with a thermocouple and a voltage side.
struct SimMtherm20Settings {
    static constexpr int kChannels = 20;

    int busAddress = 0;  // the board answers on it and the next two
    // Indexed by channel 1..20 less 1: degrees C at the thermocouple and
    // volts at the voltage input. A reading is 10 x C or 400 x V, two's
    // complement, clipped to 16 bits.
    std::array<SimSignal, kChannels> temperatures{};
    std::array<SimSignal, kChannels> volts{};
    // Status reads that still find the busy bit set after a channel select.
    int busyReads = 2;
    SimMetraBusFaults faults;
};

// An MAO-8 board: eight 8-bit output latches that read back.
struct SimMao8Settings {
    static constexpr int kOutputs = 8;

    int busAddress = 0;        // output k answers on the address + k - 1
    SimMetraBusFaults faults;  // busyNeverClears does not apply
};

// A MetraBus interface card and the boards on its bus.
struct SimMetraBusSettings {
    std::vector<SimMtherm20Settings> mtherm20;
    std::vector<SimMao8Settings> mao8;
    bool absent = false;  // no interface card at the address
};

// A board as the loaded test places it: interface card 1..4 and bus address.
struct SimMetraBusBoardPlace {
    int interfaceCard = 0;
    int busAddress = 0;
};

// The default boards of interface card `interfaceCard`: those placed on it,
// each MTHERM-20 input a slow sine of its own period on both sides.
SimMetraBusSettings DefaultSimMetraBus(int interfaceCard,
                                       const std::vector<SimMetraBusBoardPlace>& mtherm20,
                                       const std::vector<SimMetraBusBoardPlace>& mao8);

// A MetraBus interface card on the simulated bus at `base` (D + 0 data,
// D + 1 bus address on write and status on read, bit 7 busy) with its
// boards. Data goes to and from the board register at the bus address last
// written; where no board answers, data reads float 0xFF. The status shows
// the busy line of the addressed board. The card maps its ports when built
// and unmaps them when destroyed; it refers to itself from the bus, so it
// stays where it was built.
class SimMetraBus {
  public:
    SimMetraBus(SimBus& bus, const Clock& clock, int base, const SimMetraBusSettings& settings);
    SimMetraBus(const SimMetraBus&) = delete;
    SimMetraBus& operator=(const SimMetraBus&) = delete;

    // False when absent, or when another card holds the ports.
    bool installed() const { return static_cast<bool>(mapping_); }
    // The boards it was built with, numbered from 0 in the order given;
    // their signals and faults may be changed at any time.
    SimMtherm20Settings& mtherm20(std::size_t board) { return mtherm20_.at(board).settings; }
    SimMao8Settings& mao8(std::size_t board) { return mao8_.at(board).settings; }

    int busAddress() const { return address_; }
    // The code latched in output 1..8 of an MAO-8.
    int mao8Code(std::size_t board, int output) const;
    // Where every MAO-8 code written is recorded; none when null.
    void setOutputLog(SimOutputLog* log) { log_ = log; }

  private:
    struct Mtherm20Board {
        SimMtherm20Settings settings;
        std::uint8_t channelByte = 0;  // as last selected, voltage flag included
        std::uint16_t word = 0;        // the last conversion
        int busyLeft = 0;
    };
    struct Mao8Board {
        SimMao8Settings settings;
        std::array<std::uint8_t, SimMao8Settings::kOutputs> codes{};
    };

    std::uint8_t read(std::uint16_t port);
    void write(std::uint16_t port, std::uint8_t value);
    std::uint8_t status();
    std::uint8_t readData();
    void writeData(std::uint8_t value);
    void convert(Mtherm20Board& board, std::uint8_t channelByte);
    Mtherm20Board* addressedMtherm20();
    Mao8Board* addressedMao8();
    double seconds() const;

    const Clock& clock_;
    int base_;
    std::vector<Mtherm20Board> mtherm20_;
    std::vector<Mao8Board> mao8_;
    int address_ = 0;
    SimOutputLog* log_ = nullptr;
    SimBus::Mapping mapping_;
};

}  // namespace vtx
