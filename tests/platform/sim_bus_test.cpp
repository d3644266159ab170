/*
 * Checks SimBus, which passes reads and writes of 16-bit port addresses to the handlers mapped
 * there. A Mapping stands for a range: it is false when the range was refused, and the range is
 * given up when it is destroyed or assigned over. Device is the card used in these tests; its
 * answer and writes show what reached it.
 */
#include "platform/sim_bus.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vtx {
namespace {

// A device whose every port reads back a fixed value and records writes.
struct Device {
    std::uint8_t answer = 0x5A;
    std::vector<SimBus::Access> writes;

    // The handlers hold this, so the Device has to outlive the range. The caller must keep the
    // Mapping, as dropping it unmaps the card.
    SimBus::Mapping install(SimBus& bus, std::uint16_t first, std::uint16_t count) {
        return bus.map(
            first, count, [this](std::uint16_t) { return answer; },
            [this](std::uint16_t port, std::uint8_t value) {
                writes.push_back({true, port, value});
            });
    }
};

TEST(SimBus, RefusesRangesThatOverlapAMappedCardOrLeaveThePortSpace) {
    struct Case {
        std::uint16_t first, count;
        bool accepted;
    };
    // The first card holds 0x300 to 0x307. 0x2F8 + 8 ends just below it and 0x308 starts just
    // above, while 0x2F9 + 8 takes in 0x300. 0xFFFF is the last port there is, so a second one
    // after it would wrap round to 0 in 16 bits.
    const Case cases[] = {
        {0x2F8, 8, true},  {0x2F9, 8, false},  {0x300, 8, false}, {0x307, 1, false},
        {0x302, 2, false}, {0x2F0, 32, false}, {0x308, 4, true},  {0x310, 0, false},
        {0xFFFF, 1, true}, {0xFFFF, 2, false},
    };
    for (const Case& c : cases) {
        SimBus bus;
        Device card;
        Device other;
        const SimBus::Mapping base = card.install(bus, 0x300, 8);
        const SimBus::Mapping tried = other.install(bus, c.first, c.count);
        EXPECT_EQ(static_cast<bool>(tried), c.accepted) << std::hex << c.first << "+" << c.count;
        EXPECT_EQ(bus.in8(0x300), 0x5A) << "the first card must keep its ports";
    }
}

TEST(SimBus, UnmappedPortsFloatHighAndIgnoreWrites) {
    SimBus bus;
    Device card;
    const SimBus::Mapping mapping = card.install(bus, 0x300, 4);
    bus.out8(0x304, 0x12);
    EXPECT_EQ(bus.in8(0x304), 0xFF);
    EXPECT_EQ(bus.in8(0x2FF), 0xFF);
    EXPECT_TRUE(card.writes.empty());
    // Without a read handler a mapped port reads like an unmapped one.
    const SimBus::Mapping writeOnly =
        bus.map(0x310, 1, nullptr, [](std::uint16_t, std::uint8_t) {});
    EXPECT_EQ(bus.in8(0x310), 0xFF);
}

TEST(SimBus, MappingUnmapsWhenDestroyedAndTravelsWithAMove) {
    SimBus bus;
    Device card;
    SimBus::Mapping kept;
    {
        SimBus::Mapping first = card.install(bus, 0x300, 8);
        kept = std::move(first);
        EXPECT_FALSE(first);
    }
    EXPECT_TRUE(bus.mapped(0x300)) << "the moved-from Mapping must not unmap";
    SimBus::Mapping moved(std::move(kept));
    EXPECT_TRUE(bus.mapped(0x307));

    Device second;
    // The new range is mapped before the assignment gives up the old one.
    moved = second.install(bus, 0x200, 4);
    EXPECT_FALSE(bus.mapped(0x300)) << "assigning over a Mapping unmaps its old range";
    EXPECT_TRUE(bus.mapped(0x200));
    { const SimBus::Mapping gone = std::move(moved); }
    EXPECT_FALSE(bus.mapped(0x200));
    EXPECT_TRUE(static_cast<bool>(card.install(bus, 0x300, 8))) << "a freed range maps again";
}

// Cards come and go beside each other: every port answers for the card
// mapped there now, and a port a card gave up floats again.
TEST(SimBus, EachPortReachesTheCardMappedThereNow) {
    SimBus bus;
    Device left{0x11, {}};
    Device right{0x22, {}};
    Device later{0x33, {}};
    Device top{0x44, {}};
    const SimBus::Mapping rightMapping = right.install(bus, 0x308, 4);
    { const SimBus::Mapping gone = left.install(bus, 0x300, 8); }
    // left has given up 0x300 to 0x307, so later can take two ports in the middle, and 0x300 and
    // 0x304 beside them float.
    const SimBus::Mapping laterMapping = later.install(bus, 0x302, 2);
    const SimBus::Mapping topMapping = top.install(bus, 0xFFFF, 1);
    const std::pair<std::uint16_t, std::uint8_t> reads[] = {
        {0x300, 0xFF}, {0x302, 0x33}, {0x303, 0x33}, {0x304, 0xFF},
        {0x308, 0x22}, {0x30B, 0x22}, {0x30C, 0xFF}, {0xFFFF, 0x44},
    };
    for (const auto& [port, value] : reads) {
        EXPECT_EQ(bus.in8(port), value) << std::hex << port;
    }
    bus.out8(0x303, 7);
    EXPECT_EQ(later.writes, (std::vector<SimBus::Access>{{true, 0x303, 7}}));
    EXPECT_TRUE(left.writes.empty());
}

TEST(SimBus, LogsEveryAccessInOrderOnlyWhileLogging) {
    SimBus bus;
    Device card;
    const SimBus::Mapping mapping = card.install(bus, 0x300, 2);
    bus.out8(0x300, 1);
    bus.setLogging(true);
    bus.out8(0x301, 0x80);
    // The log holds the byte a read returned at that time, and 0xFF for the unmapped 0x3FF.
    card.answer = 0x42;
    bus.in8(0x300);
    bus.in8(0x3FF);
    bus.out8(0x3FF, 7);
    bus.setLogging(false);
    bus.in8(0x300);
    const std::vector<SimBus::Access> expected = {
        {true, 0x301, 0x80}, {false, 0x300, 0x42}, {false, 0x3FF, 0xFF}, {true, 0x3FF, 7}};
    // The accesses before and after logging are missing, and switching it off keeps what was
    // logged until clearLog.
    EXPECT_EQ(bus.log(), expected);
    bus.clearLog();
    EXPECT_TRUE(bus.log().empty());
}

}  // namespace
}  // namespace vtx
