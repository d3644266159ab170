/*
 * Prints a point listing as paged text, either as blocks of names under each card or as one
 * fixed-width line per point. PrintPointListing starts a job, builds one heading from the job's
 * geometry, prints the first header and the body, and then sends the ending string. The same
 * heading serves the whole listing, since a page break prints it again. A false from the job means
 * the printing was given up; the listing then returns at once and leaves the clean-up to the job's
 * destructor.
 */
#include "printing/point_printout.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "printing/print_job.h"
#include "printing/printer_codes.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr std::string_view kSummaryTitle = "SUMMARY POINT LISTING";
constexpr std::string_view kDetailedTitle = "DETAILED POINT LISTING";
constexpr std::string_view kListedNames = " Point Names";
constexpr std::string_view kDetailedFields =
    " Point     Card   Constant OP  Units   Offset  RKey Low Val   Hi Val  AKey Int";

constexpr int kNameField = 10;
constexpr int kLeastWidth = 45;
constexpr int kDetailedWidth = 80;
// The widths add up to 78, so a row whose fields all fit stays within kDetailedWidth.
constexpr std::array<int, 11> kDetailedWidths = {9, 9, 9, 3, 9, 8, 5, 9, 9, 5, 3};

// Card types 1..7 as the summary listing titles their blocks.
constexpr std::array<std::string_view, 7> kCardTitles = {
    "DAS-8 CARD # ",     "EXP-16 CARD # ", "PIO CARD # ", "CTM-05 CARD # ",
    "MTHERM-20 CARD # ", "MAO-8 CARD # ",  "RESULTS ",
};
constexpr int kResultsType = 7;

// A line of (right margin - left margin) dashes under each card.
std::string cardRule(const PrinterSetup& setup) {
    // The floor of zero keeps a right margin that lies left of the left one from becoming a huge
    // unsigned length.
    return std::string(static_cast<std::size_t>(std::max(setup.rightMargin - setup.leftMargin, 0)),
                       '-');
}

std::string detailedLine(const PrintedPointRow& row) {
    std::string line;
    for (std::size_t field = 0; field < row.size(); ++field) {
        line += PadRight(row[field], kDetailedWidths[field]);
    }
    return line;
}

PageHeading headingOf(const PointPrintout& listing, const PageGeometry& geometry) {
    PageHeading heading;
    heading.cardLine = listing.cardName + std::string(kListedNames);
    if (listing.detailed) {
        heading.kind = ListingKind::DetailedPoints;
        heading.title = kDetailedTitle;
        heading.width = kDetailedWidth;
        heading.columnLines = {std::string(kDetailedFields)};
    } else {
        heading.kind = ListingKind::SummaryPoints;
        heading.title = kSummaryTitle;
        // Margins 5 and 85 give 6 value columns and so a width of 100, which PrintJob::Header then
        // cuts to the 80 columns between the margins.
        heading.width = std::max((geometry.valueColumns + 2) * kNameField + 20, kLeastWidth);
    }
    return heading;
}

bool printCard(PrintJob& job, const PrinterSetup& setup, const PageHeading& heading,
               const PrintedCard& card) {
    const int perRow = job.geometry().valueColumns + 2;
    const int names = static_cast<int>(card.names.size());
    // Rounds up: 17 names at 8 a row take 3 rows. A card without names takes none and prints just
    // its title and rule.
    const int rows = (names + perRow - 1) / perRow;
    // The 2 stands for the title and the rule, so a card's block moves to a new page as a whole.
    // With the page end at 63, a block of 3 rows breaks once 58 lines are used. On a page without
    // body lines it is printed however long it is, because a break would only leave an empty page
    // behind.
    if (rows + job.linesUsed() + 2 >= job.pageEnd() && job.bodyLinesOnPage() > 0 &&
        !job.BreakPage(heading)) {
        return false;
    }
    job.Line(PrintedCardTitle(card.cardType, card.card));
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int place = row * perRow; place < std::min(names, (row + 1) * perRow); ++place) {
            line += PadRight(card.names[static_cast<std::size_t>(place)], kNameField);
        }
        job.Line(line);
    }
    // The results of the Line calls above can be dropped: a job that is given up stays so, and
    // this last result reports it.
    return job.Line(cardRule(setup));
}

std::string listingEnd(PrinterFamily family) {
    return family == PrinterFamily::Laser ? PageEject(family) : PageEject(family) + LineEnd(family);
}

}  // namespace

std::string PrintedCardTitle(int cardType, int card) {
    // An unknown type gives an empty title, which printCard still prints as a blank line.
    if (cardType < 1 || cardType > static_cast<int>(kCardTitles.size())) {
        return {};
    }
    const std::string title(kCardTitles[static_cast<std::size_t>(cardType - 1)]);
    return cardType == kResultsType ? title : title + std::to_string(card);
}

void PrintPointListing(Services& system, PrinterSetup& setup, const PointPrintout& listing) {
    const ListingKind kind =
        listing.detailed ? ListingKind::DetailedPoints : ListingKind::SummaryPoints;
    std::optional<PrintJob> job = PrintJob::Start(system, setup, kind, listing.statusTitle);
    if (!job) {
        return;
    }
    const PageHeading heading = headingOf(listing, job->geometry());
    if (!job->Header(heading)) {
        return;
    }
    if (listing.detailed) {
        for (const PrintedPointRow& row : listing.rows) {
            if (!job->BodyLine(detailedLine(row), heading)) {
                return;
            }
        }
    } else {
        for (const PrintedCard& card : listing.cards) {
            if (!printCard(*job, setup, heading, card)) {
                return;
            }
        }
    }
    job->End(listingEnd(setup.family));
}

}  // namespace vtx
