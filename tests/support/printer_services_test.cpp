/*
 * Sends text to simulated printer ports and compares the reply, a count and a status, with the
 * bytes that arrived. The fixture attaches a memory sink to port 2 only, so the other ports show
 * what happens without a printer. A whole screen goes out through the same port.
 */
#include "support/printer_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/screen_services.h"

namespace vtx {
namespace {

class PrinterServicesTest : public ::testing::Test {
  protected:
    PrinterServicesTest() {
        auto sink = std::make_unique<MemorySink>();
        // The plain pointer is taken before ownership moves to the port, and it stays valid only
        // as long as the port keeps the sink.
        printed_ = sink.get();
        printers_.port(2).attach(std::move(sink));
    }

    Printers printers_;
    MemorySink* printed_ = nullptr;
};

TEST_F(PrinterServicesTest, AReadyPrinterTakesTheWholeText) {
    const PrinterReply reply = PrinterSend(printers_, 2, "\x1B@line\r\n");
    // Eight bytes: the escape code, the @, four letters, carriage return and line feed.
    EXPECT_EQ(reply.sent, 8u);
    EXPECT_EQ(reply.status, printer_status::kReady);
    EXPECT_EQ(printed_->bytes(), "\x1B@line\r\n");
}

TEST_F(PrinterServicesTest, SendingStopsWhereThePrinterTurnsBusy) {
    printers_.port(2).acceptAtMost(5);
    const PrinterReply reply = PrinterSend(printers_, 2, "0123456789");
    EXPECT_EQ(reply.sent, 5u);
    EXPECT_EQ(reply.status, printer_status::kBusy | printer_status::kTimeOut);
    EXPECT_EQ(printed_->bytes(), "01234");
}

TEST_F(PrinterServicesTest, PortsWithoutAPrinterTakeNothing) {
    struct PortCase {
        int port;
        std::uint8_t status;
    };
    // Port 1 reports itself switched off, while 0 and 4 give only a time-out. Sending to each of
    // the three must set the time-out bit, so the reply is masked and the separate status is
    // compared whole.
    const PortCase cases[] = {{1, printer_status::kSwitchedOff},
                              {0, printer_status::kTimeOut},
                              {4, printer_status::kTimeOut}};
    for (const PortCase& c : cases) {
        const PrinterReply reply = PrinterSend(printers_, c.port, "text");
        EXPECT_EQ(reply.sent, 0u) << "port " << c.port;
        EXPECT_EQ(reply.status & printer_status::kTimeOut, printer_status::kTimeOut)
            << "port " << c.port;
        EXPECT_EQ(PrinterStatus(printers_, c.port), c.status) << "port " << c.port;
    }
    EXPECT_EQ(printed_->bytes(), "");
}

TEST_F(PrinterServicesTest, PrintScreenSendsEveryRowWithItsLineEnd) {
    TextScreen screen;
    WriteAt(screen, "\xB3 Total", 1, 1, kKeepAttribute);
    // Puts a zero character code in the last cell, which must be printed as a blank.
    screen.setCell(25, 80, Cell{0, 0x07});
    const PrinterReply reply = PrintScreen(printers_, 2, screen);
    const std::string& bytes = printed_->bytes();
    // Each of the 25 rows sends its 80 characters and a two-byte line end, 2050 bytes together, so
    // trailing blanks are not trimmed.
    ASSERT_EQ(bytes.size(), 25u * 82u);
    EXPECT_EQ(reply.sent, bytes.size());
    EXPECT_EQ(bytes.substr(0, 7), "\xB3 Total");
    EXPECT_EQ(bytes.substr(80, 2), "\r\n");
    // The last row begins at 24 * 82, and offset 79 in it is column 80.
    EXPECT_EQ(bytes.substr(24 * 82 + 79, 3), " \r\n");
}

}  // namespace
}  // namespace vtx
