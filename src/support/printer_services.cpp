#include "support/printer_services.h"

#include <string>

namespace vtx {

namespace {

bool portExists(int port) {
    return port >= 1 && port <= Printers::kPorts;
}

std::string screenText(const TextScreen& screen) {
    std::string text;
    text.reserve(static_cast<std::size_t>(screen.rows() * (screen.columns() + 2)));
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int col = 1; col <= screen.columns(); ++col) {
            const std::uint8_t ch = screen.cell(row, col).ch;
            text.push_back(ch == 0 ? ' ' : static_cast<char>(ch));
        }
        text.append("\r\n");
    }
    return text;
}

}  // namespace

PrinterReply PrinterSend(Printers& printers, int port, std::string_view text) {
    if (!portExists(port)) {
        return PrinterReply{printer_status::kTimeOut, 0};
    }
    PrinterPort& printer = printers.port(port);
    PrinterReply reply;
    reply.sent = printer.send(text);
    reply.status = printer.status();
    if (reply.sent < text.size()) {
        reply.status |= printer_status::kTimeOut;
    }
    return reply;
}

std::uint8_t PrinterStatus(Printers& printers, int port) {
    if (!portExists(port)) {
        return printer_status::kTimeOut;
    }
    return printers.port(port).status();
}

PrinterReply PrintScreen(Printers& printers, int port, const TextScreen& screen) {
    const PrinterReply reply = PrinterSend(printers, port, screenText(screen));
    if (portExists(port)) {
        printers.port(port).finishJob();
    }
    return reply;
}

}  // namespace vtx
