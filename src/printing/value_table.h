#pragma once

#include <string>

#include "storage/record_window.h"

namespace vtx {

struct StorageParts;
struct PrinterSetup;

// A printed table of stored values as the display hands it to the printer:
// the card, the first channel, the range of records (the newest page for
// present values) and the running-totals option of the window; the third
// header line ("DAS-8 Card Number 1", "Results - 1") and the General
// Information's status title.
struct ValueTablePrintout {
    WindowSettings window;
    std::string cardLine;
    std::string statusTitle;
};

// The title of a table: "PRESENT VALUES" for the newest page, otherwise
// "PAST VALUES", with " - CUMULATIVE" when running totals are printed.
std::string ValueTableTitle(const WindowSettings& window);

// Prints the table on the setup's printer, from the page geometry check to
// the eject: a line for each record of the window with its date, its time
// and as many channels from the first one as the page's value columns
// hold. Running totals are kept in double precision; a total past the
// limit is reported, and its channel prints 0 from then on. A missing index
// or data file is reported and ends the printout, as Esc does (without the
// eject).
void PrintValueTable(StorageParts& system, PrinterSetup& setup, const ValueTablePrintout& table);

}  // namespace vtx
