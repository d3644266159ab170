#pragma once

#include <cstdint>

namespace vtx {

// The ISA I/O port space as drivers see it. Drivers take the bus they are
// given; they cannot tell a simulated card from a real one.
class PortBus {
  public:
    virtual ~PortBus() = default;
    virtual std::uint8_t in8(std::uint16_t port) = 0;
    virtual void out8(std::uint16_t port, std::uint8_t value) = 0;
};

// A bus without cards: every read floats high.
class EmptyBus : public PortBus {
  public:
    std::uint8_t in8(std::uint16_t) override { return 0xFF; }
    void out8(std::uint16_t, std::uint8_t) override {}
};

}  // namespace vtx
