/*
 * Runs one printout on the printer and keeps count of its pages and lines. Start checks the
 * geometry and sends the start strings; Header has to come before the body, because it sets the
 * counts that BodyLine compares with the page end. End only sends the closing text, and the
 * destructor finishes the job on the port. Texts go out through send, which remembers the first
 * refusal and sends nothing after it, so a caller may skip single results and test a later one.
 */
#include "printing/print_job.h"

#include <algorithm>
#include <utility>

#include "platform/machine.h"
#include "printing/printer_codes.h"
#include "printing/printer_send.h"
#include "support/dates.h"
#include "support/number_text.h"
#include "support/rounding.h"
#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

// The columns the header keeps at the right of its lines for the page
// number, the date and the time.
constexpr int kRightColumns = 11;
constexpr int kLeastRightRoom = 10;

}  // namespace

// A 22-character title in a width of 80 gets 29 blanks before it. A title wider than the width
// gets none and is not cut.
std::string CentredTitle(std::string_view title, int width) {
    const int blanks = RoundHalfEven((width - static_cast<int>(title.size())) / 2.0);
    return std::string(static_cast<std::size_t>(std::max(blanks, 0)), ' ') + std::string(title);
}

// In a width of 80 a short text is padded to 69 characters, so the right text starts in column 70.
// A text of 71 characters or more is returned alone, and that line goes without its page number,
// date or time.
std::string HeaderLine(std::string_view text, std::string_view right, int width) {
    if (width - static_cast<int>(text.size()) < kLeastRightRoom) {
        return std::string(text);
    }
    return PadRight(text, width - kRightColumns) + std::string(right);
}

std::optional<PrintJob> PrintJob::Start(Services& system, PrinterSetup& setup, ListingKind kind,
                                        std::string statusTitle) {
    const std::optional<PageGeometry> geometry = CheckPageGeometry(system, setup, kind);
    if (!geometry) {
        return std::nullopt;
    }
    // The job exists before the start strings are sent, so a start that is given up still passes
    // through the destructor, which clears the reply flag and finishes the port's job.
    PrintJob job(system, setup, *geometry, std::move(statusTitle));
    if (!job.sendStart()) {
        return std::nullopt;
    }
    return job;
}

PrintJob::PrintJob(Services& system, PrinterSetup& setup, PageGeometry geometry,
                   std::string statusTitle)
    : system_(&system), setup_(&setup), geometry_(geometry), statusTitle_(std::move(statusTitle)) {
    system.global.ReplyFlag = kPrintingReply;
}

// The new job takes over the clean-up. Without clearing owner_ in the old one, its destructor
// would reset the reply flag and finish the port's job while the new one is still printing.
PrintJob::PrintJob(PrintJob&& other) noexcept
    : system_(other.system_),
      setup_(other.setup_),
      geometry_(other.geometry_),
      statusTitle_(std::move(other.statusTitle_)),
      page_(other.page_),
      linesUsed_(other.linesUsed_),
      headerEnd_(other.headerEnd_),
      givenUp_(other.givenUp_) {
    other.owner_ = false;
}

PrintJob::~PrintJob() {
    if (!owner_) {
        return;
    }
    // Only the job's own value is cleared; a flag set to something else in the meantime is kept.
    if (system_->global.ReplyFlag == kPrintingReply) {
        system_->global.ReplyFlag.clear();
    }
    system_->machine.printers.port(setup_->port).finishJob();
}

int PrintJob::pageEnd() const {
    return setup_->pageLength - setup_->bottomMargin;
}

std::string PrintJob::lineEnd() const {
    return LineEnd(setup_->family);
}

bool PrintJob::send(std::string_view text, bool line) {
    if (!givenUp_ &&
        !SendToPrinter(*system_, *setup_, text, line ? PrintedPart::Line : PrintedPart::Control)) {
        givenUp_ = true;
    }
    return !givenUp_;
}

bool PrintJob::sendStart() {
    for (const std::string& text : JobStartStrings(*setup_)) {
        if (!send(text, false)) {
            return false;
        }
    }
    return true;
}

bool PrintJob::Line(std::string_view text) {
    ++linesUsed_;
    return send(std::string(text) + lineEnd(), true);
}

bool PrintJob::Header(const PageHeading& heading) {
    ++page_;
    const bool epson = setup_->family == PrinterFamily::Epson;
    // The Epson start strings carry no top margin, unlike the laser ones, so here it is made of
    // line ends.
    if (epson) {
        std::string feeds;
        for (int line = 0; line < setup_->topMargin; ++line) {
            feeds += lineEnd();
        }
        send(feeds + DoubleStrikeOn(), true);
    }
    const DateTime now = system_->machine.clock.now();
    // A header wider than the margins would wrap on the printer.
    const int width = std::min(heading.width, setup_->rightMargin - setup_->leftMargin);
    Line(HeaderLine(CentredTitle(heading.title, width), "Page" + StrInt(page_), width));
    Line(HeaderLine(statusTitle_, DateTextLong(now), width));
    Line(HeaderLine(heading.cardLine, TimeText(now), width));
    Line(std::string(static_cast<std::size_t>(std::max(width - 1, 0)), '*'));
    for (const std::string& line : heading.columnLines) {
        Line(line);
    }
    if (heading.kind != ListingKind::SummaryPoints) {
        const int rule = heading.kind == ListingKind::ValueTable ? width : width - 1;
        Line(std::string(static_cast<std::size_t>(std::max(rule, 0)), '*'));
    }
    if (epson) {
        send(DoubleStrikeOff(), true);
    }
    // Replaces the count that the Line calls above built up with the fixed header size
    // CheckPageGeometry also reckons with: a top margin of 3 and a summary listing give 9. Both
    // counters get the same value, so the new page starts with no body lines.
    linesUsed_ = setup_->topMargin + HeaderLines(heading.kind);
    headerEnd_ = linesUsed_;
    return !givenUp_;
}

bool PrintJob::BreakPage(const PageHeading& heading) {
    if (setup_->family == PrinterFamily::Epson) {
        send(std::string(1, printer_code::kFormFeed), false);
    } else {
        // The start strings begin with the reset, which also drops the margins and the pitch, so
        // the whole set is sent again and not the reset alone.
        sendStart();
    }
    return Header(heading);
}

bool PrintJob::BodyLine(std::string_view text, const PageHeading& heading) {
    // With a page length of 66, margins of 3 and a detailed listing, the header ends at 13 and the
    // page at 63, which leaves 50 lines. The test for body lines keeps a page whose header already
    // reaches the page end from being ejected empty.
    if (linesUsed_ >= pageEnd() && bodyLinesOnPage() > 0 && !BreakPage(heading)) {
        return false;
    }
    return Line(text);
}

bool PrintJob::End(std::string_view ending) {
    return send(ending, false);
}

}  // namespace vtx
