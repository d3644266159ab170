#include "support/input_services.h"

#include <gtest/gtest.h>

namespace vtx {
namespace {

struct PointerCase {
    Cell under;
    std::uint16_t screenMask, cursorMask;
    Cell shown;
};

TEST(PointerCell, MasksTheCellUnderThePointer) {
    const PointerCase cases[] = {
        // The driver's default: colours inverted, blink and intensity dropped.
        {{'A', 0x1E}, 0x77FF, 0x7700, {'A', 0x61}},
        {{' ', 0x07}, 0x77FF, 0x7700, {' ', 0x70}},
        // A block character in bright white, whatever is below.
        {{'x', 0x30}, 0x0000, 0x0FDB, {0xDB, 0x0F}},
    };
    for (const PointerCase& c : cases) {
        TextPointer pointer;
        MouseTextPointer(pointer, c.screenMask, c.cursorMask);
        EXPECT_EQ(PointerCell(c.under, pointer), c.shown)
            << "cell " << int{c.under.ch} << "/" << int{c.under.attr} << " masks " << c.screenMask
            << "/" << c.cursorMask;
    }
}

}  // namespace
}  // namespace vtx
