#include "printing/value_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "printing/print_job.h"
#include "printing/printer_codes.h"
#include "storage/cumulative_totals.h"
#include "storage/record_text.h"
#include "storage/storage_parts.h"
#include "storage/value_fit.h"
#include "support/messages/message_table.h"
#include "support/number_text.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr std::string_view kPresentTitle = "PRESENT VALUES";
constexpr std::string_view kPastTitle = "PAST VALUES";
constexpr std::string_view kCumulative = " - CUMULATIVE";
constexpr std::string_view kDateHeading = "   Date   ";
constexpr std::string_view kTimeHeading = " Time     ";

constexpr int kColumn = 10;
constexpr int kValueWidth = 9;
constexpr int kLeastWidth = 45;

// Text `index` (from 0) of a list, empty past its end.
std::string textAt(const std::vector<std::string>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size()
               ? list[static_cast<std::size_t>(index)]
               : std::string();
}

// A column heading right-aligned in its 10 columns; one that does not fit
// leaves the column blank.
std::string headingColumn(std::string_view text) {
    const std::string trimmed = TrimBoth(text);
    if (trimmed.size() > static_cast<std::size_t>(kColumn)) {
        return std::string(kColumn, ' ');
    }
    return std::string(kColumn - trimmed.size(), ' ') + trimmed;
}

// The stored date or time in its 10 columns: the quotes around it become
// blanks.
std::string stampColumn(std::string_view stamp) {
    std::string text(stamp);
    if (!text.starts_with('"')) {
        text = '"' + text + '"';
    }
    std::ranges::replace(text, '"', ' ');
    return PadRight(text, kColumn);
}

// The running totals of a cumulative printout, one per printed channel.
class RunningTotals {
  public:
    RunningTotals(Services& system, int firstChannel, int channels)
        : system_(system),
          firstChannel_(firstChannel),
          totals_(static_cast<std::size_t>(channels), 0.0),
          frozen_(static_cast<std::size_t>(channels), false) {}

    // The total after the value, as a number text.
    std::string add(int column, double value) {
        const auto place = static_cast<std::size_t>(column);
        if (frozen_[place]) {
            return "0";
        }
        totals_[place] += value;
        if (totals_[place] > kTotalLimit || totals_[place] < -kTotalLimit) {
            frozen_[place] = true;
            totals_[place] = 0.0;
            ShowMessage(
                system_,
                printer(6) + TrimBoth(StrInt(firstChannel_ + column)) + printer(7) + printer(8),
                message_kind::kNotice);
        }
        return Str(totals_[place]);
    }

  private:
    static std::string printer(int number) { return MessageText(MessageModule::Printer, number); }

    Services& system_;
    int firstChannel_;
    std::vector<double> totals_;
    std::vector<bool> frozen_;
};

struct TableColumns {
    int firstChannel = 1;
    int count = 0;
};

std::string recordLine(const PageRecord& record, const TableColumns& columns,
                       std::optional<RunningTotals>& totals) {
    std::string line = stampColumn(record.Date) + stampColumn(record.Time);
    for (int column = 0; column < columns.count; ++column) {
        std::string text = textAt(record.Channels, columns.firstChannel + column - 1);
        double value = 0.0;
        if (ReadStoredNumber(text, value)) {
            text = FitValue(totals ? totals->add(column, value) : text, kValueWidth);
        }
        // A marker ("NA", "EXP") or the asterisks of a number the file could
        // not hold print as they were stored.
        line += PadRight(text, kValueWidth) + ' ';
    }
    return line;
}

PageHeading headingOf(const ValueTablePrintout& table, const TableColumns& columns,
                      const RecordPage& page, int valueColumns) {
    PageHeading heading;
    heading.kind = ListingKind::ValueTable;
    heading.title = ValueTableTitle(table.window);
    heading.cardLine = table.cardLine;
    heading.width = std::max(valueColumns * kColumn + 20, kLeastWidth);
    std::string names = std::string(kDateHeading) + std::string(kTimeHeading);
    std::string units(2 * kColumn, ' ');
    for (int column = 0; column < columns.count; ++column) {
        names += headingColumn(textAt(page.names, columns.firstChannel + column - 1));
        units += headingColumn(textAt(page.units, columns.firstChannel + column - 1));
    }
    heading.columnLines = {names, units};
    return heading;
}

}  // namespace

std::string ValueTableTitle(const WindowSettings& window) {
    if (window.range == WindowRange::Newest) {
        return std::string(kPresentTitle);
    }
    return std::string(kPastTitle) + (window.cumulative ? std::string(kCumulative) : "");
}

void PrintValueTable(StorageParts& system, PrinterSetup& setup, const ValueTablePrintout& table) {
    std::optional<PrintJob> job =
        PrintJob::Start(system, setup, ListingKind::ValueTable, table.statusTitle);
    if (!job) {
        return;
    }
    WindowSettings settings = table.window;
    settings.use = WindowUse::Print;
    // The window reads a printed page of records at a time; its own totals
    // are single precision, so the printout keeps its own.
    settings.pageSize = job->geometry().bodyLines;
    settings.channelsPerPage = job->geometry().valueColumns;
    settings.cumulative = false;
    RecordWindow window;
    RecordPage page;
    if (!OpenRecordWindow(system, settings, window) || !ReadRecordPage(system, window, page)) {
        return;
    }
    const TableColumns columns{
        window.startChannel,
        std::min(job->geometry().valueColumns, window.channelCount - window.startChannel + 1)};
    const PageHeading heading = headingOf(table, columns, page, job->geometry().valueColumns);
    std::optional<RunningTotals> totals;
    if (table.window.cumulative) {
        totals.emplace(system, columns.firstChannel, columns.count);
    }
    if (!job->Header(heading)) {
        return;
    }
    while (true) {
        for (const PageRecord& record : page.records) {
            if (!job->BodyLine(recordLine(record, columns, totals), heading)) {
                return;
            }
        }
        const std::int32_t next = window.first + settings.pageSize;
        if (page.records.empty() || next > window.last) {
            break;
        }
        window.first = next;
        if (!ReadRecordPage(system, window, page)) {
            return;
        }
    }
    job->End(PageEject(setup.family));
}

}  // namespace vtx
