#pragma once

#include <string_view>

#include "printing/printer_setup.h"

namespace vtx {

struct Services;
class Keyboard;
class Printers;

// The printer's answer to the ready query: -1 ready, 0 busy, any other value
// a printer that is not ready for another reason (switched off, out of
// paper, a fault). The query never waits for the printer.
inline constexpr int kPrinterReady = -1;
inline constexpr int kPrinterBusy = 0;
int PrinterReady(Printers& printers, int port);

// The message a refusal reports: PRINTER 13 for control strings, PRINTER 9
// for the lines of headers and bodies.
enum class PrintedPart { Control, Line };

// Sends a text to the setup's printer with retry: an Epson printer is asked
// first whether it is ready (the message again while it is busy, once for
// any other answer); an Esc waiting in the keyboard buffer gives up; a
// printer that takes part of the text is sent the rest after the message.
// False when the job is given up (Esc at a message or waiting).
bool SendToPrinter(Services& system, const PrinterSetup& setup, std::string_view text,
                   PrintedPart part);

// Whether an Esc waits in the keyboard buffer; other keys pressed while a
// job prints are read and dropped, and an end request stays for the next
// wait (and ends the job as Esc does).
bool EscWaiting(Keyboard& keyboard);

}  // namespace vtx
