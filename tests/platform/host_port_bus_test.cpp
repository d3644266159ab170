/*
 * Checks how a port bus behaves when it has been granted no ports: reads give 0xFF, and a refused
 * open explains itself in the message. The kernel's refusal is tried in a child process, because
 * root given up with setuid cannot be regained by the tests that follow.
 */
#include "platform/host_port_bus.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vtx {
namespace {

constexpr std::uint16_t kDas8Base = 0x300;

TEST(HostPortBus, WithoutGrantedPortsBehavesAsABusWithoutCards) {
    HostPortBus unopened;
    EXPECT_EQ(unopened.in8(kDas8Base), 0xFF);

    HostPortBus empty;
    std::string message = "stale";
    EXPECT_TRUE(empty.open({}, message));
    EXPECT_EQ(message, "");
    EXPECT_FALSE(empty.isOpen());
    empty.out8(kDas8Base, 0x12);
    EXPECT_EQ(empty.in8(kDas8Base), 0xFF);
}

TEST(HostPortBus, ARangePastTheEndOfThePortSpaceIsRefused) {
    HostPortBus bus;
    std::string message;
    // 0xFFFC + 8 is 0x10004, past the last port 0xFFFF. The first range is valid, so granting it
    // alone would show.
    EXPECT_FALSE(bus.open({{0x300, 8}, {0xFFFC, 8}}, message));
    EXPECT_NE(message, "");
    EXPECT_FALSE(bus.isOpen()) << "all ranges or none";
    EXPECT_EQ(bus.in8(0x300), 0xFF);
}

// Run without privileges in a child, so the kernel refuses even when the
// tests run as root; no port is touched either way.
int openUnprivileged() {
    if (geteuid() == 0 && setuid(65534) != 0) {
        return 2;
    }
    HostPortBus bus;
    std::string message;
    if (bus.open({{kDas8Base, 16}}, message)) {
        return 3;
    }
    if (message.empty()) {
        return 4;
    }
    return bus.in8(kDas8Base) == 0xFF ? 0 : 5;
}

TEST(HostPortBusDeathTest, RefusedAccessIsExplainedAndReadsFloatHigh) {
    // Only exit code 0 passes; 2 to 5 tell which step went wrong.
    EXPECT_EXIT(std::exit(openUnprivileged()), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vtx
