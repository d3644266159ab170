/*
 * Turns the whole detailed point listing into one CSV text by running a DetailedPointListing over
 * the source and converting each cell to UTF-8.
 */
#include "display/point_listing_export.h"

#include <array>
#include <string_view>
#include <vector>

#include "display/point_listing.h"
#include "platform/cp437.h"
#include "support/csv_writer.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr int kEveryCardType = 8;

constexpr std::array<std::string_view, PointListingRow::kColumns> kColumnNames = {
    "Name",      "Card", "Constant", "Operator",       "Units",   "Offset",
    "Range key", "Low",  "High",     "Processing key", "Interval"};

}  // namespace

std::string PointListingCsv(GlobalState& global, const PointListingSource& source) {
    std::string table;
    AppendCsvRow(table, std::vector<std::string>(kColumnNames.begin(), kColumnNames.end()));
    DetailedPointListing listing;
    // "Printer" makes Rows return all rows instead of the first page of twelve.
    if (!listing.Start(global, source, {kEveryCardType, "By Card", "Printer"})) {
        return table;
    }
    for (const PointListingRow& row : listing.Rows()) {
        std::vector<std::string> cells;
        for (int column = 1; column <= PointListingRow::kColumns; ++column) {
            // Trimming matters for the name above all, which the listing pads with blanks to seven
            // characters.
            cells.push_back(cp437ToUtf8(TrimBoth(row.at(column))));
        }
        AppendCsvRow(table, cells);
    }
    return table;
}

}  // namespace vtx
