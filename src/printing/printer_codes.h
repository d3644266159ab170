#pragma once

#include <string>
#include <vector>

#include "printing/printer_setup.h"

namespace vtx {

namespace printer_code {
inline constexpr char kEsc = 27;
inline constexpr char kFormFeed = 12;
inline constexpr char kLineFeed = 10;
inline constexpr char kCarriageReturn = 13;
}  // namespace printer_code

// The strings that start a print job on the setup's printer, in the order
// they are sent.
std::vector<std::string> JobStartStrings(const PrinterSetup& setup);

// What ends a page: a form feed on Epson printers, the reset on laser ones.
std::string PageEject(PrinterFamily family);

// Epson printers return the carriage with the line feed; laser printers are
// sent the carriage return after it.
std::string LineEnd(PrinterFamily family);

// Places a printed graph on a laser page at the setup's graph row and column.
std::string LaserGraphPosition(const PrinterSetup& setup);

// Double-strike on and off, around the header of a page on Epson printers.
std::string DoubleStrikeOn();
std::string DoubleStrikeOff();

}  // namespace vtx
