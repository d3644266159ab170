/*
 * Sends text to a printer port and turns trouble into messages the operator can answer.
 * SendToPrinter waits for an Epson printer to be ready, looks for a waiting Esc and then sends
 * until nothing is left; giving up at any of these steps returns false. A laser printer is not
 * queried first, so its faults show only as text left unsent.
 */
#include "printing/printer_send.h"

#include <chrono>
#include <string>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "support/keys.h"
#include "support/messages/message_table.h"
#include "support/printer_services.h"
#include "support/reporter.h"
#include "support/services.h"

namespace vtx {

namespace {

std::string refusalText(PrintedPart part) {
    return MessageText(MessageModule::Printer, part == PrintedPart::Line ? 9 : 13);
}

bool operatorGivesUp(Services& system, PrintedPart part) {
    return ShowMessage(system, refusalText(part), message_kind::kHaltable).abandon;
}

// Waits on an Epson printer while it is busy, reporting each time; any other
// not-ready answer is reported once and sending goes on.
bool epsonReady(Services& system, const PrinterSetup& setup, PrintedPart part) {
    while (true) {
        const int answer = PrinterReady(system.machine.printers, setup.port);
        if (answer == kPrinterReady) {
            return true;
        }
        if (operatorGivesUp(system, part)) {
            return false;
        }
        if (answer != kPrinterBusy) {
            return true;
        }
    }
}

}  // namespace

int PrinterReady(Printers& printers, int port) {
    using namespace printer_status;
    const std::uint8_t status = PrinterStatus(printers, port);
    if (status == kReady) {
        return kPrinterReady;
    }
    const std::uint8_t faults = kTimeOut | kIoError | kOutOfPaper;
    if ((status & faults) == 0 && (status & kNotBusy) == 0) {
        return kPrinterBusy;
    }
    // A status of 0 was already answered as busy above, so this value cannot be mistaken for
    // kPrinterBusy, and an unsigned byte cannot equal kPrinterReady.
    return status;
}

bool SendToPrinter(Services& system, const PrinterSetup& setup, std::string_view text,
                   PrintedPart part) {
    if (setup.family == PrinterFamily::Epson && !epsonReady(system, setup, part)) {
        return false;
    }
    // Looked at once for each text, so an Esc pressed while a text is being sent takes effect at
    // the next one.
    if (EscWaiting(system.machine.keyboard)) {
        return false;
    }
    while (true) {
        // Drops what the printer took: if 60 of 80 characters went out, the next round offers the
        // last 20 and repeats nothing.
        text.remove_prefix(PrinterSend(system.machine.printers, setup.port, text).sent);
        if (text.empty()) {
            return true;
        }
        if (operatorGivesUp(system, part)) {
            return false;
        }
    }
}

bool EscWaiting(Keyboard& keyboard) {
    const std::string key = keyboard.poll(std::chrono::milliseconds(0));
    if (key == std::string(1, key::kCtrlC)) {
        keyboard.stuff(key);
        return true;
    }
    return key == std::string(1, key::kEsc);
}

}  // namespace vtx
