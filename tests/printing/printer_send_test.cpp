/*
 * Sends texts to printers that take only a part, are busy or have no paper, and checks what
 * arrives, which messages appear and whether the job goes on. SendToPrinter offers the rest of a
 * text until all of it is taken, with a message at each hold-up. The answer true stands for Esc
 * and makes it return false, which tells the caller to give up the job; without a prepared answer
 * it tries again.
 */
#include "printing/printer_send.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/printer_port.h"
#include "printing_fixture.h"
#include "support/messages/message_table.h"

namespace vtx {
namespace {

// A printer that takes at most a few bytes of each write.
class PartialSink : public PrinterSink {
  public:
    // The writes are kept in the test's own vector, because the sink itself is handed over to the
    // port.
    PartialSink(std::size_t most, std::vector<std::string>& writes)
        : most_(most), writes_(writes) {}
    std::size_t write(std::string_view bytes) override {
        const std::string taken(bytes.substr(0, most_));
        writes_.push_back(taken);
        return taken.size();
    }

  private:
    std::size_t most_;
    std::vector<std::string>& writes_;
};

class PrinterSendTest : public testing::PrintingFixture {
  protected:
    PrinterSetup setupOf(PrinterFamily family) {
        PrinterSetup setup;
        setup.family = family;
        return setup;
    }
    PrinterPort& lpt1() { return vm_.printers.port(1); }
    // The number depends on the part being sent and not on the trouble: 9 for a line and 13 for a
    // control string, whether the printer is busy or took too little.
    std::string messageText(int number) { return MessageText(MessageModule::Printer, number); }
};

TEST_F(PrinterSendTest, APrinterThatTakesPartOfATextGetsExactlyTheRest) {
    std::vector<std::string> writes;
    lpt1().attach(std::make_unique<PartialSink>(3, writes));
    EXPECT_TRUE(
        SendToPrinter(parts_, setupOf(PrinterFamily::Epson), "ABCDEFGHIJ", PrintedPart::Line));
    EXPECT_EQ(writes, (std::vector<std::string>{"ABC", "DEF", "GHI", "J"}));
    // Ten letters at three a write need four writes; the three that fall short bring a message
    // each, the last one none.
    EXPECT_EQ(reporter_.shown, std::vector<std::string>(3, messageText(9)));
}

TEST_F(PrinterSendTest, EscAtThePartialSendMessageGivesUpTheRest) {
    std::vector<std::string> writes;
    lpt1().attach(std::make_unique<PartialSink>(4, writes));
    // The first message is answered with another try, the second with Esc, so eight of the twelve
    // letters are sent.
    reporter_.answers = {false, true};
    EXPECT_FALSE(
        SendToPrinter(parts_, setupOf(PrinterFamily::Laser), "ABCDEFGHIJKL", PrintedPart::Control));
    EXPECT_EQ(writes, (std::vector<std::string>{"ABCD", "EFGH"}));
    EXPECT_EQ(reporter_.shown, std::vector<std::string>(2, messageText(13)));
}

TEST_F(PrinterSendTest, ABusyEpsonPrinterIsAskedAgainUntilItIsReady) {
    lpt1().setBusy(true);
    reporter_.onMessage = [&] {
        // The reporter notes a message before it calls onMessage, so the size is already 2 during
        // the second message and no third one follows.
        if (reporter_.shown.size() == 2) {
            lpt1().setBusy(false);
        }
    };
    EXPECT_TRUE(SendToPrinter(parts_, setupOf(PrinterFamily::Epson), "line", PrintedPart::Line));
    EXPECT_EQ(printed(), "line");
    EXPECT_EQ(reporter_.shown, std::vector<std::string>(2, messageText(9)));
    EXPECT_EQ(reporter_.kinds, std::vector<int>(2, message_kind::kHaltable));
}

TEST_F(PrinterSendTest, ABusyPrinterAnsweredWithEscGetsNothing) {
    lpt1().setBusy(true);
    reporter_.answers = {true};
    EXPECT_FALSE(
        SendToPrinter(parts_, setupOf(PrinterFamily::Epson), "\x1bP", PrintedPart::Control));
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(reporter_.shown, std::vector<std::string>{messageText(13)});
}

TEST_F(PrinterSendTest, AnEpsonPrinterOutOfPaperIsReportedOnceBeforeTheSend) {
    lpt1().setOutOfPaper(true);
    reporter_.onMessage = [&] {
        // The paper comes back only at the second message: after the first, the send is tried
        // although the printer has none.
        if (reporter_.shown.size() == 2) {
            lpt1().setOutOfPaper(false);
        }
    };
    EXPECT_TRUE(SendToPrinter(parts_, setupOf(PrinterFamily::Epson), "text", PrintedPart::Line));
    EXPECT_EQ(printed(), "text");
    // Once for the ready query, once for the send that found no paper.
    EXPECT_EQ(reporter_.shown.size(), 2U);
}

TEST_F(PrinterSendTest, AnEscWaitingInTheKeyboardGivesUpTheJob) {
    // A waiting key other than Esc does not stop the send. Esc does so before any byte goes out,
    // and no message asks about it.
    vm_.keyboard.stuff("x");
    EXPECT_TRUE(SendToPrinter(parts_, setupOf(PrinterFamily::Laser), "a", PrintedPart::Line));
    vm_.keyboard.stuff("\x1b");
    EXPECT_FALSE(SendToPrinter(parts_, setupOf(PrinterFamily::Laser), "b", PrintedPart::Line));
    EXPECT_EQ(printed(), "a");
    EXPECT_TRUE(reporter_.shown.empty());
}

TEST_F(PrinterSendTest, TheReadyQueryTellsBusyFromOtherFaults) {
    EXPECT_EQ(PrinterReady(vm_.printers, 1), kPrinterReady);
    lpt1().setBusy(true);
    EXPECT_EQ(PrinterReady(vm_.printers, 1), kPrinterBusy);
    // Busy is cleared first, so that the next query sees the missing paper alone.
    lpt1().setBusy(false);
    lpt1().setOutOfPaper(true);
    EXPECT_EQ(PrinterReady(vm_.printers, 1), printer_status::kOutOfPaper);
    vm_.printers.port(2).attach(nullptr);
    EXPECT_EQ(PrinterReady(vm_.printers, 2), printer_status::kSwitchedOff) << "no printer";
    EXPECT_EQ(PrinterReady(vm_.printers, 4), printer_status::kTimeOut) << "no port";
}

}  // namespace
}  // namespace vtx
