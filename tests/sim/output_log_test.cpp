#include "sim/output_log.h"

#include <gtest/gtest.h>

#include "sim/das8_card.h"
#include "sim/pio_card.h"

namespace vtx {
namespace {

TEST(SimOutputLog, RecordsPortBytesModeSetsAndChangesOfTheDas8Outputs) {
    VirtualClock clock;
    clock.set(DateTime{1993, 12, 1, 8, 0, 5, 0});
    SimBus bus;
    SimOutputLog log(clock);
    SimPio pio(bus, clock, 784, {});
    SimDas8 das8(bus, clock, 768, {});
    pio.setOutputLog(&log);
    das8.setOutputLog(&log);
    bus.out8(787, 0x80);  // mode set: every port an output
    bus.out8(785, 0x41);
    bus.out8(787, 0x01);  // a bit set of port C is no mode set
    bus.out8(770, 0x13);  // OP1 on, channel 3
    bus.out8(770, 0x15);  // the same outputs, channel 5
    bus.out8(770, 0x05);  // OP1 off
    EXPECT_EQ(log.text(),
              "12/01/1993 08:00:05.00 PIO-MODE 784 0 128\n"
              "12/01/1993 08:00:05.00 PIO 784 2 65\n"
              "12/01/1993 08:00:05.00 DAS8 768 0 1\n"
              "12/01/1993 08:00:05.00 DAS8 768 0 0\n");
}

}  // namespace
}  // namespace vtx
