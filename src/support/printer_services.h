#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/printer_port.h"
#include "platform/text_screen.h"

namespace vtx {

// What the printer said to a text sent to it: the BIOS status byte after the
// last byte, and how many bytes it took. A printer that stops taking bytes
// answers with the time-out bit set, as the BIOS reports a character that was
// not taken in time.
struct PrinterReply {
    std::uint8_t status = 0;
    std::size_t sent = 0;
};

// Ports are 1..3 (LPT1..LPT3). A port number outside them has no printer:
// nothing is sent and the answer is a time-out.
PrinterReply PrinterSend(Printers& printers, int port, std::string_view text);
std::uint8_t PrinterStatus(Printers& printers, int port);
// Sends every row of the text screen as its characters (code page 437 bytes as
// they are, NUL as a blank) followed by CR LF, as one print job.
PrinterReply PrintScreen(Printers& printers, int port, const TextScreen& screen);

}  // namespace vtx
