#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vtx {

struct StorageParts;

// How the markers "NA" (no value) and "EXP" (the slot serves an expansion
// card) reach the table: as empty cells, which a spreadsheet leaves out of
// its sums, or as their text.
enum class MarkerCells { Empty, Text };

struct CsvOptions {
    bool units = false;  // a second row with the units under the names
    MarkerCells markers = MarkerCells::Empty;
};

// Appends the CSV cell of a stored channel text: a number as a plain number
// ("-.5" is "-0.5", "1D+17" is "1E+17"), a marker or anything else
// (asterisks of a value that did not fit) empty or as its UTF-8 text.
void AppendExportCell(std::string& out, std::string_view stored, MarkerCells markers);

// Which records of a card's index are exported: entries first..last (last 0:
// the newest), and of those the ones from `from` to `to` inclusive, ISO 8601
// date-times "yyyy-mm-dd hh:mm:ss" (either empty: no bound).
struct ExportRange {
    std::int32_t first = 1;
    std::int32_t last = 0;
    std::string from;
    std::string to;
};

// Where the table goes, a piece at a time; false when a piece could not be
// written (the export stops there).
using ExportSink = std::function<bool(std::string_view)>;
// Rows written so far of the entries to read.
using ExportProgress = std::function<void(std::int64_t rows, std::int64_t entries)>;

struct ExportResult {
    bool done = false;  // false: the index or a data file is missing
                        // (reported), or the sink failed
    std::int64_t rows = 0;
    // One line for each entry passed over: not a whole entry, or its record
    // not a whole one (a write that never finished), as the review shows it
    // blank.
    std::vector<std::string> skipped;
};

// The ISO date-time of a record's date and time is inside the range's bounds.
bool InExportRange(const ExportRange& range, std::string_view iso);

// Writes the records of card `card` of a card type (1..5, 7) as a CSV table:
// "Date and time" and the point names of the first data file read, the units
// when asked for (none for the resultants), then one row per record, read
// through the card's index and the readers the stored review uses. Nothing
// is written into the data directory.
ExportResult ExportCardRecords(StorageParts& system, int cardType, int card,
                               const ExportRange& range, const CsvOptions& options,
                               const ExportSink& sink, const ExportProgress& progress = {});

}  // namespace vtx
