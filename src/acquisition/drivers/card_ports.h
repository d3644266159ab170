#pragma once

#include <cstdint>

#include "acquisition/drivers/port_pause.h"
#include "platform/port_bus.h"

namespace vtx {

// Whether a card of `span` ports can sit at `base`: its ports must exist,
// and port 0 is no card's place.
constexpr bool UsableBase(int base, int span) {
    return base >= 1 && base + span - 1 <= 0xFFFF;
}

// The ports of one card for one register operation. Every access after the
// first is preceded by the settling pause the cards need.
class CardPorts {
  public:
    CardPorts(PortBus& bus, int base) : bus_(bus), base_(base) {}

    bool usable(int span) const { return UsableBase(base_, span); }

    std::uint8_t in(int offset) {
        pause();
        return bus_.in8(port(offset));
    }
    // Values above a byte keep their low byte, as the port takes it.
    void out(int offset, int value) {
        pause();
        bus_.out8(port(offset), static_cast<std::uint8_t>(value));
    }

  private:
    std::uint16_t port(int offset) const { return static_cast<std::uint16_t>(base_ + offset); }
    void pause() {
        if (accessed_) {
            PortPause();
        }
        accessed_ = true;
    }

    PortBus& bus_;
    int base_;
    bool accessed_ = false;
};

}  // namespace vtx
