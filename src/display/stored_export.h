#pragma once

#include <string>

#include "storage/record_window.h"

namespace vtx {

struct FormsParts;

// The file a stored table's export writes: the data directory's "Export"
// folder, the card's prefix and digit and the date and time of the first
// record of the window's range ("C:\DATA1\Export\DS1-20261130-120101.csv").
std::string StoredExportName(const std::string& dataDir, const RecordWindow& window,
                             const std::string& firstDate, const std::string& firstTime);

// Exports the records of the window's whole range (not only the page shown)
// as a CSV table with the units row and the markers as text, "Working..."
// blinking on the status line meanwhile. An existing file is written over
// only when the operator says so; the message names the file written and
// the records skipped.
void ExportStoredWindow(FormsParts& system, const RecordWindow& window);

}  // namespace vtx
