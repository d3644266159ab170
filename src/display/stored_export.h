#pragma once

#include "storage/record_window.h"

namespace vtx {

struct FormsParts;

// Exports the records of the window's whole range (not only the page shown)
// as a CSV table with the units row and the markers as text into the data
// directory's "Export" folder, named for the card and the first record
// ("C:\DATA1\Export\DS1-20261130-120101.csv"), "Working..."
// blinking on the status line meanwhile. An existing file is written over
// only when the operator says so; the message names the file written and
// the records skipped.
void ExportStoredWindow(FormsParts& system, const RecordWindow& window);

}  // namespace vtx
