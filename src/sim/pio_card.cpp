#include "sim/pio_card.h"

#include <cmath>

namespace vtx {

namespace {

inline constexpr int kSpan = 4;
inline constexpr int kControl = 3;
inline constexpr int kBitsPerPort = 8;

// Control word fields.
inline constexpr std::uint8_t kModeSet = 0x80;
inline constexpr std::uint8_t kPortAInput = 0x10;
inline constexpr std::uint8_t kPortCUpperInput = 0x08;
inline constexpr std::uint8_t kPortBInput = 0x02;
inline constexpr std::uint8_t kPortCLowerInput = 0x01;
inline constexpr int kBitSelectShift = 1;  // bit set/reset: port C bit in bits 3..1
inline constexpr std::uint8_t kBitSelect = 0x07;
inline constexpr std::uint8_t kBitSet = 0x01;

// Which control bit makes which lines of a port inputs.
struct DirectionBit {
    int port;
    std::uint8_t control;
    std::uint8_t lines;
};
inline constexpr DirectionBit kDirections[] = {
    {1, kPortAInput, 0xFF},
    {2, kPortBInput, 0xFF},
    {3, kPortCUpperInput, 0xF0},
    {3, kPortCLowerInput, 0x0F},
};

std::size_t portIndex(int port) {
    return static_cast<std::size_t>(port - 1);
}

std::uint8_t portBits(std::uint32_t mask, int port) {
    return static_cast<std::uint8_t>(mask >> (kBitsPerPort * (port - 1)));
}

}  // namespace

SimPioSettings DefaultSimPioSettings() {
    constexpr double kPeriodStep = 60.0;  // s
    SimPioSettings settings;
    for (std::size_t line = 0; line < settings.lines.size(); ++line) {
        settings.lines[line] = {SimPioLine::Shape::Square, 0,
                                kPeriodStep * static_cast<double>(line + 1)};
    }
    return settings;
}

SimPio::SimPio(SimBus& bus, const Clock& clock, int base, const SimPioSettings& settings)
    : clock_(clock), base_(base), settings_(settings) {
    if (settings_.absent || base < 0 || base > 0xFFFF) {
        return;
    }
    mapping_ = bus.map(
        static_cast<std::uint16_t>(base), kSpan, [this](std::uint16_t port) { return read(port); },
        [this](std::uint16_t port, std::uint8_t value) { write(port, value); });
}

std::uint8_t SimPio::latch(int port) const {
    return latches_.at(portIndex(port));
}

std::uint8_t SimPio::inputMask(int port) const {
    std::uint8_t mask = 0;
    for (const DirectionBit& direction : kDirections) {
        if (direction.port == port && (control_ & direction.control) != 0) {
            mask = static_cast<std::uint8_t>(mask | direction.lines);
        }
    }
    return mask;
}

// The control register cannot be read back: the port floats high.
std::uint8_t SimPio::read(std::uint16_t port) const {
    const int number = port - base_ + 1;
    if (number > kPorts) {
        return 0xFF;
    }
    const std::uint8_t inputs = inputMask(number);
    const auto level =
        static_cast<std::uint8_t>((inputLines(number) & inputs) | (latch(number) & ~inputs));
    return static_cast<std::uint8_t>((level | portBits(settings_.stuckHigh, number)) &
                                     ~portBits(settings_.stuckLow, number));
}

void SimPio::write(std::uint16_t port, std::uint8_t value) {
    const int offset = port - base_;
    if (offset == kControl) {
        writeControl(value);
        if (log_ != nullptr && (value & kModeSet) != 0) {
            log_->record(SimOutputKind::PioModeSet, base_, 0, value);
        }
    } else {
        latches_.at(static_cast<std::size_t>(offset)) = value;
        if (log_ != nullptr) {
            log_->record(SimOutputKind::PioPort, base_, offset + 1, value);
        }
    }
}

void SimPio::writeControl(std::uint8_t value) {
    if ((value & kModeSet) != 0) {
        control_ = value;
        latches_.fill(0);
        return;
    }
    std::uint8_t& portC = latches_.at(portIndex(3));
    const auto bit = static_cast<std::uint8_t>(1U << ((value >> kBitSelectShift) & kBitSelect));
    portC = static_cast<std::uint8_t>((value & kBitSet) != 0 ? portC | bit : portC & ~bit);
}

std::uint8_t SimPio::inputLines(int port) const {
    int byte = 0;
    for (int position = 0; position < kBitsPerPort; ++position) {
        const auto line = static_cast<std::size_t>(kBitsPerPort * (port - 1) + position);
        byte |= lineLevel(settings_.lines.at(line)) << position;
    }
    return static_cast<std::uint8_t>(byte);
}

int SimPio::lineLevel(const SimPioLine& line) const {
    if (line.shape == SimPioLine::Shape::Constant) {
        return line.level != 0 ? 1 : 0;
    }
    if (line.period <= 0.0) {
        return 0;
    }
    const double seconds = static_cast<double>(clock_.nowMillis()) / 1000.0;
    return std::fmod(seconds, line.period) >= line.period / 2.0 ? 1 : 0;
}

}  // namespace vtx
