/*
 * Gives drivers the machine's real I/O ports, with a check before each access. open() asks the
 * kernel for the ranges in turn and records those granted; in8 and out8 touch a port only if it
 * lies in a recorded range. The destructor and each new open() hand back what was recorded. The
 * four port helpers exist in two variants, so the class itself needs no conditional code.
 */
#include "platform/host_port_bus.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#define VANTRIX_HOST_PORTS 1
#include <sys/io.h>
#else
#define VANTRIX_HOST_PORTS 0
#endif

namespace vtx {

namespace {

constexpr std::uint8_t kFloatingBus = 0xFF;
constexpr int kPortSpace = 0x10000;

std::string rangeText(const PortRange& range) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%X..0x%X", static_cast<unsigned>(range.first),
                  static_cast<unsigned>(range.first + range.count - 1));
    return text;
}

bool validRange(const PortRange& range) {
    // The sum is an int and does not wrap at 16 bits: first 0xFFFF with count 1 gives 0x10000 and
    // fits, count 2 does not.
    return range.count > 0 && range.first + range.count <= kPortSpace;
}

#if VANTRIX_HOST_PORTS

std::string refusal(const PortRange& range, int error) {
    const std::string ports = "the I/O ports " + rangeText(range);
    switch (error) {
        case EPERM:
        case EACCES:
            return "Access to " + ports +
                   " was refused: real cards need root or the CAP_SYS_RAWIO capability. "
                   "Running without cards.";
        case ENOSYS:
            return "This system gives no access to " + ports + ". Running without cards.";
        default:
            return "Access to " + ports + " failed (" + std::strerror(error) +
                   "). Running without cards.";
    }
}

bool grant(const PortRange& range, std::string& message) {
    if (ioperm(range.first, range.count, 1) == 0) {
        return true;
    }
    message = refusal(range, errno);
    return false;
}

void revoke(const PortRange& range) {
    ioperm(range.first, range.count, 0);
}

std::uint8_t readPort(std::uint16_t port) {
    return inb(port);
}

void writePort(std::uint16_t port, std::uint8_t value) {
    // outb takes the value first and the port second.
    outb(value, port);
}

#else

bool grant(const PortRange&, std::string& message) {
    message = "This computer has no x86 I/O ports. Running without cards.";
    return false;
}

void revoke(const PortRange&) {}

std::uint8_t readPort(std::uint16_t) {
    return kFloatingBus;
}

void writePort(std::uint16_t, std::uint8_t) {}

#endif

}  // namespace

HostPortBus::~HostPortBus() {
    releaseAll();
}

bool HostPortBus::open(const std::vector<PortRange>& ranges, std::string& message) {
    releaseAll();
    message.clear();
    for (const PortRange& range : ranges) {
        if (!validRange(range)) {
            // A count of 0 would put the range's end below its start, so the message names just
            // the first port.
            message = "The I/O port range starting at " + rangeText({range.first, 1}) +
                      " does not fit the port space. Running without cards.";
            releaseAll();
            return false;
        }
        if (!grant(range, message)) {
            releaseAll();
            return false;
        }
        // Recorded only after the grant, so a failure further on revokes exactly what was given.
        // An empty list succeeds but leaves isOpen() false.
        granted_.push_back(range);
    }
    return true;
}

std::uint8_t HostPortBus::in8(std::uint16_t port) {
    return granted(port) ? readPort(port) : kFloatingBus;
}

void HostPortBus::out8(std::uint16_t port, std::uint8_t value) {
    if (granted(port)) {
        writePort(port, value);
    }
}

bool HostPortBus::granted(std::uint16_t port) const {
    for (const PortRange& range : granted_) {
        // For first 0x100 and count 0x300, port 0x3FF differs by 0x2FF and passes; 0x400 differs
        // by 0x300 and fails.
        if (port >= range.first && port - range.first < range.count) {
            return true;
        }
    }
    return false;
}

void HostPortBus::releaseAll() {
    for (const PortRange& range : granted_) {
        revoke(range);
    }
    granted_.clear();
}

}  // namespace vtx
