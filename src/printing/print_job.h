#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/page_geometry.h"
#include "printing/printer_setup.h"

namespace vtx {

struct Services;

// The reply flag a print job sets: the message box answers a printer
// message left alone with Esc.
inline constexpr std::string_view kPrintingReply = "Print";

// What the header of every page of a printout shows.
struct PageHeading {
    ListingKind kind = ListingKind::ValueTable;
    std::string title;     // "PAST VALUES", "SUMMARY POINT LISTING", ...
    std::string cardLine;  // the third line: the card, the results or the listing
    int width = 0;         // the printed line width; never wider than the margins
    // Below the rule of asterisks: a value table's two lines of channel
    // names and units, or the detailed listing's line of field names.
    std::vector<std::string> columnLines;
};

// One printout on the setup's printer, from the start strings to the eject.
// While it runs the message box answers a printer message left alone with
// Esc ("Print" in ReplyFlag), so an unattended fault gives the job up. Once
// any send is given up (Esc at a message or waiting) the job stays given up
// and sends nothing more.
class PrintJob {
  public:
    // Checks the page geometry for the kind of printout and sends the start
    // strings; nothing when the geometry refuses or the start is given up.
    static std::optional<PrintJob> Start(Services& system, PrinterSetup& setup, ListingKind kind,
                                         std::string statusTitle);
    ~PrintJob();
    PrintJob(PrintJob&& other) noexcept;
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;
    PrintJob& operator=(PrintJob&&) = delete;

    const PageGeometry& geometry() const { return geometry_; }
    int linesUsed() const { return linesUsed_; }
    // Body lines printed on the present page.
    int bodyLinesOnPage() const { return linesUsed_ - headerEnd_; }
    // The line the page breaks at: the page length less the bottom margin.
    int pageEnd() const;

    // The header of the next page.
    bool Header(const PageHeading& heading);
    // A body line, on a new page (with its header) when the present one is
    // full.
    bool BodyLine(std::string_view text, const PageHeading& heading);
    // A body line on the present page.
    bool Line(std::string_view text);
    // The next page and its header: a form feed on Epson printers; laser
    // printers are started again, which ejects the page.
    bool BreakPage(const PageHeading& heading);
    // The end of the printout: `ending` is sent as it is, then the job is
    // handed to the printer.
    bool End(std::string_view ending);

  private:
    PrintJob(Services& system, PrinterSetup& setup, PageGeometry geometry, std::string statusTitle);
    bool send(std::string_view text, bool line);
    bool sendStart();
    std::string lineEnd() const;

    Services* system_;
    PrinterSetup* setup_;
    PageGeometry geometry_;
    std::string statusTitle_;
    int page_ = 0;
    int linesUsed_ = 0;
    int headerEnd_ = 0;
    bool givenUp_ = false;
    bool owner_ = true;
};

// A line of the page header: the text padded to width - 11 and the text at
// its right, unless fewer than 10 columns are left for it.
std::string HeaderLine(std::string_view text, std::string_view right, int width);
// The title centred in the width.
std::string CentredTitle(std::string_view title, int width);

}  // namespace vtx
