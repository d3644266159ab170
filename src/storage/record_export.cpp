/*
 * Turns a card's stored records into CSV text and hands it to a sink in pieces. ExportCardRecords
 * walks the wanted index entries through ReadWindowRecords; its callback notes unusable records,
 * drops those outside the time range and passes the rest to CsvTable. DateTimes makes the ISO text
 * that serves both as the range test and as the first cell. CsvTable gathers rows until a piece is
 * full, so the last piece needs an explicit flush. A sink that refuses a piece stops the export.
 */
#include "storage/record_export.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/cp437.h"
#include "storage/index_file.h"
#include "storage/record_layout.h"
#include "storage/record_text.h"
#include "storage/record_window.h"
#include "storage/storage_parts.h"
#include "support/csv_writer.h"
#include "support/messages/message_table.h"
#include "support/services.h"

namespace vtx {

namespace {

// Pieces of about this size go to the sink.
constexpr std::size_t kPieceBytes = 1 << 16;
// Progress is reported each time this many more rows are exported.
constexpr std::int64_t kProgressRows = 20000;

std::string display(int number) {
    return MessageText(MessageModule::Display, number);
}

bool isMarker(std::string_view text) {
    return text == "NA" || text == "EXP";
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// Appends the number text as a spreadsheet reads it ("D" exponents as "E", a
// "0" before a bare point, no "+" sign) when the stored text is a number;
// false, with nothing appended, when it is not.
bool appendPlainNumber(std::string& out, std::string_view text) {
    // " -.5D+02" becomes "-0.5E+02": the blank is trimmed, the sign copied, the zero put before
    // the point and the D changed.
    text = trimmed(text);
    const std::size_t start = out.size();
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        if (text.front() == '-') {
            out += '-';
        }
        text.remove_prefix(1);
    }
    // Asking for a digit or a point here keeps out words such as "inf" and "nan", which from_chars
    // would accept as numbers.
    if (text.empty() ||
        (text.front() != '.' && std::isdigit(static_cast<unsigned char>(text.front())) == 0)) {
        out.resize(start);
        return false;
    }
    if (text.front() == '.') {
        out += '0';
    }
    for (const char c : text) {
        out += c == 'D' || c == 'd' ? 'E' : c;
    }
    double value = 0.0;
    // Pointers into `out` are taken only now, since the appends above may move its buffer. The
    // parse must use up the whole text and fit a double, so "12abc" and "1E999" are both taken
    // back out.
    const char* end = out.data() + out.size();
    const auto [stop, error] = std::from_chars(out.data() + start, end, value);
    if (error != std::errc{} || stop != end) {
        out.resize(start);
        return false;
    }
    return true;
}

// Whole entries of the named index; -1 when it does not open.
std::int32_t entriesOf(FileServices& files, const std::string& name) {
    const int handle = files.FileExists(name) ? files.OpenFile(name) : -1;
    if (handle < 0) {
        return -1;
    }
    const std::int32_t count = IndexEntryCount(files, handle);
    files.CloseFile(handle);
    return count;
}

std::vector<std::string> utf8Cells(const std::vector<std::string>& texts) {
    std::vector<std::string> cells;
    cells.reserve(texts.size());
    for (const std::string& text : texts) {
        cells.push_back(cp437ToUtf8(text));
    }
    return cells;
}

// The rows of one export, gathered into pieces for the sink.
class CsvTable {
  public:
    CsvTable(const CsvOptions& options, const ExportSink& sink) : options_(options), sink_(sink) {}

    // The units row only for a layout that stores units.
    void header(const std::vector<std::string>& names, const std::vector<std::string>& units,
                std::size_t channels, bool storesUnits) {
        std::vector<std::string> row{"Date and time"};
        std::vector<std::string> named = utf8Cells(names);
        // Missing names become empty cells and surplus ones are cut, so that the header has as
        // many columns as the rows; the units get the same treatment below.
        named.resize(channels);
        row.insert(row.end(), named.begin(), named.end());
        AppendCsvRow(text_, row);
        if (options_.units && storesUnits) {
            std::vector<std::string> unitRow{""};
            std::vector<std::string> given = utf8Cells(units);
            given.resize(channels);
            unitRow.insert(unitRow.end(), given.begin(), given.end());
            AppendCsvRow(text_, unitRow);
        }
    }

    // The comma is written before each cell even when the cell stays empty, so a marker left blank
    // does not shift the channels after it.
    void row(const std::string& dateTime, const std::vector<std::string>& channels) {
        text_ += dateTime;
        for (const std::string& channel : channels) {
            text_ += ',';
            AppendExportCell(text_, channel, options_.markers);
        }
        text_ += "\r\n";
    }

    // Called after a whole row, so a piece ends at a row end and may be somewhat larger than
    // kPieceBytes. True also when there was nothing to send yet.
    bool flushIfFull() { return text_.size() < kPieceBytes || flush(); }
    bool flush() {
        const bool written = text_.empty() || sink_(text_);
        // The text is dropped even when the sink refused it, so a later flush does not send it
        // again.
        text_.clear();
        return written;
    }

  private:
    const CsvOptions& options_;
    const ExportSink& sink_;
    std::string text_;
};

// ISO date-times of records, the date part kept while the records share
// their date.
class DateTimes {
  public:
    // Empty when the date or the time is none.
    const std::string& of(const std::string& date, const std::string& time) {
        // Both texts start empty, so an empty date on the first call matches and leaves the ISO
        // date empty, which means none. The reference returned is overwritten by the next call.
        if (date != date_) {
            date_ = date;
            isoDate_ = IsoDate(date);
        }
        iso_.clear();
        if (!isoDate_.empty() && IsTimeOfDay(time)) {
            iso_ = isoDate_;
            iso_ += ' ';
            iso_ += time;
        }
        return iso_;
    }

  private:
    std::string date_;
    std::string isoDate_;
    std::string iso_;
};

// The reason is read from what was filled in: no date means the entry itself failed, a date
// without channels means its record did, and otherwise the date or time was refused.
std::string skipNote(const RecordWindow& window, std::int32_t entry, const PageRecord& record) {
    std::string note = "entry " + std::to_string(entry) + " of " + window.indexName;
    if (record.Date.empty()) {
        return note + " skipped: it is not a whole entry";
    }
    note += " (" + record.Date + " " + record.Time + ")";
    return record.Channels.empty() ? note + " skipped: its record is not a whole one"
                                   : note + " skipped: its date or time is no date or time";
}

}  // namespace

// ISO texts sort in time order, so comparing strings is enough. Both ends are included and an
// empty one is open. A bound holding a date alone sorts before the times of that day.
bool InExportRange(const ExportRange& range, std::string_view iso) {
    return (range.from.empty() || iso >= range.from) && (range.to.empty() || iso <= range.to);
}

void AppendExportCell(std::string& out, std::string_view stored, MarkerCells markers) {
    // appendPlainNumber has already written the cell when it gives true. Otherwise the cell gets
    // the stored text, or stays empty when the markers option is not Text.
    if ((isMarker(stored) || !appendPlainNumber(out, stored)) && markers == MarkerCells::Text) {
        AppendCsvField(out, cp437ToUtf8(stored));
    }
}

ExportResult ExportCardRecords(StorageParts& system, int cardType, int card,
                               const ExportRange& range, const CsvOptions& options,
                               const ExportSink& sink, const ExportProgress& progress) {
    ExportResult result;
    const RecordLayout* layout = RecordLayoutOf(cardType);
    if (layout == nullptr) {
        return result;
    }
    RecordWindow window;
    window.settings.cardType = cardType;
    window.settings.card = card;
    window.indexName = IndexFileName(*layout, system.global.DataDir, card);
    const std::int32_t count = entriesOf(system.files, window.indexName);
    if (count < 0) {
        ShowMessage(system, display(3) + window.indexName + display(4), message_kind::kNotice);
        return result;
    }
    // Brings the range within the index: with 500 entries, 0 and 0 mean 1 to 500, and 400 to 900
    // means 400 to 500.
    const std::int32_t first = std::max(range.first, 1);
    const std::int32_t last = range.last > 0 ? std::min(range.last, count) : count;
    const auto channels = static_cast<std::size_t>(layout->channels);
    const bool storesUnits = layout->headerRecords > 1;
    CsvTable table(options, sink);
    DateTimes dateTimes;
    RecordPage headers;
    bool headed = false;
    bool written = true;
    const bool read = ReadWindowRecords(
        system, window, first, last, headers, [&](std::int32_t entry, PageRecord& record) {
            // Returning true goes on to the next record, so one unusable record costs a note and
            // not the export.
            if (record.Channels.empty()) {
                result.skipped.push_back(skipNote(window, entry, record));
                return true;
            }
            const std::string& iso = dateTimes.of(record.Date, record.Time);
            if (iso.empty()) {
                result.skipped.push_back(skipNote(window, entry, record));
                return true;
            }
            // A record outside the time range is left out without a note, unlike the unusable ones
            // above.
            if (!InExportRange(range, iso)) {
                return true;
            }
            // The header waits for the first exported row because `headers` is still empty before
            // ReadWindowRecords runs.
            if (!headed) {
                table.header(headers.names, headers.units, channels, storesUnits);
                headed = true;
            }
            record.Channels.resize(channels);
            table.row(iso, record.Channels);
            ++result.rows;
            // The total is the number of entries asked for, so the row count may end below it when
            // records are skipped or out of range.
            if (progress && result.rows % kProgressRows == 0) {
                progress(result.rows, last - first + 1);
            }
            written = table.flushIfFull();
            return written;
        });
    // An export without rows still gets its header.
    if (!headed) {
        table.header(headers.names, headers.units, channels, storesUnits);
    }
    // Sends the rows left since the last full piece; after a refused piece the sink is not called
    // again.
    written = written && table.flush();
    result.done = read && written;
    return result;
}

}  // namespace vtx
