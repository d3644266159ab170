#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/port_bus.h"

namespace vtx {

struct PortRange {
    std::uint16_t first = 0;
    std::uint16_t count = 0;
};

// Where ISA plug-in cards answer: every card base address the setup accepts,
// with the card's registers above it, lies in 0x100..0x3FF.
inline constexpr PortRange kIsaCardPorts{0x100, 0x300};

// The real I/O ports of an x86 Linux PC. Access is granted by the kernel
// (ioperm) for the ranges asked for when the bus is opened, which needs root
// or the CAP_SYS_RAWIO capability. Until it is opened, when the kernel refuses,
// and on hosts without x86 port instructions, the bus behaves as one without
// cards: reads give 0xFF and writes are dropped. A port outside the granted
// ranges behaves the same, since touching it would kill the program.
class HostPortBus : public PortBus {
  public:
    HostPortBus() = default;
    HostPortBus(const HostPortBus&) = delete;
    HostPortBus& operator=(const HostPortBus&) = delete;
    ~HostPortBus() override;

    // Asks for all the ranges at once: either every one is granted, or none
    // is and `message` says why.
    bool open(const std::vector<PortRange>& ranges, std::string& message);
    bool open(std::string& message) { return open({kIsaCardPorts}, message); }
    bool isOpen() const { return !granted_.empty(); }

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

  private:
    bool granted(std::uint16_t port) const;
    void releaseAll();

    std::vector<PortRange> granted_;
};

}  // namespace vtx
