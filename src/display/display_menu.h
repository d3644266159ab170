#pragma once

namespace vtx {

struct FormsParts;
struct PrinterParts;

// The sequences of the Display menu. Each runs its settings forms with
// their pick lists and checks, then its display, and comes back to its form
// until the operator leaves the form with Esc.

// Display, Real Time, Table: the card choice ("RlTmTab") and the card's
// live table. Cycles run while it is open even with monitoring off.
void RunRealTimeTable(FormsParts& system);

// Display, Real Time, Screen: the sub-menu of the test's screen libraries
// in the screen directory, then of the chosen library's screens, then the
// chosen screen with live values; back to the screens after Esc. Cycles run
// while it is open even with monitoring off.
void RunRealTimeScreen(FormsParts& system);

// Display, Storage, Table: the settings ("TabSet"); present values ("PR"
// with "P") show in the live table of the newest records.
void RunStorageTable(FormsParts& system);

// Display, Storage, Printer: the settings ("PrtSet"), then the printed
// table of stored or present values while "Printing" is shown.
void RunStoragePrinter(FormsParts& system, PrinterParts& printer);

}  // namespace vtx
