#pragma once

#include <optional>

#include "printing/printer_setup.h"

namespace vtx {

struct Services;

// What a printout prints: a table of values, or one of the two point
// listings. Each has its own header.
enum class ListingKind { ValueTable, SummaryPoints, DetailedPoints };

// The lines a page header takes below the top margin.
int HeaderLines(ListingKind kind);

// The room the setup leaves on a page for a printout of the kind.
struct PageGeometry {
    int valueColumns = 0;  // 10 characters each, beside the date and the time
    int bodyLines = 0;     // lines printed below the header of each page
    int lineWidth = 0;     // value columns x 10 + 20
};

// The room of the setup's page: a page too short for the margins and a
// header is lengthened (in the setup). A page without a value column, a
// line of body or, for the detailed listing, an 80-column line reports the
// last of these (PRINTER 10, 11, 12) and gives nothing.
std::optional<PageGeometry> CheckPageGeometry(Services& system, PrinterSetup& setup,
                                              ListingKind kind);

}  // namespace vtx
