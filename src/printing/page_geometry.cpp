#include "printing/page_geometry.h"

#include <algorithm>

#include "support/messages/message_table.h"
#include "support/reporter.h"
#include "support/rounding.h"
#include "support/services.h"

namespace vtx {

namespace {

// Lines beyond the margins that every page keeps for the shortest header.
constexpr int kShortestHeader = 8;
// An Epson printer takes the page length as one byte of at most 127.
constexpr int kLongestEpsonPage = 127;
// The detailed listing's line of eleven fields.
constexpr int kDetailedWidth = 60;

constexpr int kNoValueColumn = 10;
constexpr int kNoBodyLine = 11;
constexpr int kTooNarrow = 12;

}  // namespace

int HeaderLines(ListingKind kind) {
    switch (kind) {
        case ListingKind::SummaryPoints:
            return 6;
        case ListingKind::DetailedPoints:
            return 10;
        case ListingKind::ValueTable:
            break;
    }
    return 8;
}

std::optional<PageGeometry> CheckPageGeometry(Services& system, PrinterSetup& setup,
                                              ListingKind kind) {
    setup.pageLength =
        std::max(setup.pageLength, setup.topMargin + setup.bottomMargin + kShortestHeader);
    PageGeometry geometry;
    geometry.valueColumns = RoundHalfEven((setup.rightMargin - setup.leftMargin) / 10.0 - 2);
    geometry.lineWidth = geometry.valueColumns * 10 + 20;
    // A page breaks after the line that reaches the bottom margin, so even a
    // page that has no room below its header takes one line.
    const bool pageFits =
        setup.family == PrinterFamily::Laser || setup.pageLength <= kLongestEpsonPage;
    geometry.bodyLines = pageFits ? std::max(1, setup.pageLength - setup.bottomMargin -
                                                    setup.topMargin - HeaderLines(kind))
                                  : 0;
    int refusal = 0;
    if (geometry.valueColumns < 1) {
        refusal = kNoValueColumn;
    }
    if (geometry.bodyLines < 1) {
        refusal = kNoBodyLine;
    }
    if (kind == ListingKind::DetailedPoints && geometry.valueColumns * 10 < kDetailedWidth) {
        refusal = kTooNarrow;
    }
    if (refusal != 0) {
        ShowMessage(system, MessageText(MessageModule::Printer, refusal), message_kind::kHaltable);
        return std::nullopt;
    }
    return geometry;
}

}  // namespace vtx
