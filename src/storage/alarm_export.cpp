#include "storage/alarm_export.h"

#include <optional>
#include <string>
#include <vector>

#include "storage/record_text.h"
#include "storage/storage_parts.h"
#include "support/csv_writer.h"
#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr std::size_t kLoggedFields = 5;

// The comma-separated fields of a logged line, quotes taken off and blanks
// trimmed; nullopt for a quote left open.
std::optional<std::vector<std::string>> loggedFields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    for (std::string& field : fields) {
        field = TrimBoth(field);
    }
    return fields;
}

// The lines of the log without their CR LF and the end-of-file byte.
std::vector<std::string_view> logLines(std::string_view text) {
    if (const std::size_t end = text.find('\x1A'); end != std::string_view::npos) {
        text = text.substr(0, end);
    }
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end);
        while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) {
            text.remove_prefix(1);
        }
    }
    return lines;
}

}  // namespace

ExportResult ExportAlarmLog(StorageParts& system, const ExportRange& range,
                            const CsvOptions& options, const ExportSink& sink) {
    ExportResult result;
    const std::string name = system.global.DataDir + "Alarm";
    const std::optional<std::string> log =
        system.files.FileExists(name) ? system.files.ReadWholeFile(name) : std::nullopt;
    if (!log) {
        ShowMessage(system, "The alarm log " + name + " cannot be found.", message_kind::kNotice);
        return result;
    }
    std::string table;
    AppendCsvRow(table, {"Channel", "Value", "Date and time", "Key"});
    const std::vector<std::string_view> lines = logLines(*log);
    for (std::size_t number = 2; number <= lines.size(); ++number) {
        const std::optional<std::vector<std::string>> fields = loggedFields(lines[number - 1]);
        const std::string iso = fields && fields->size() == kLoggedFields
                                    ? IsoDateTime((*fields)[2], (*fields)[3])
                                    : std::string();
        double channel = 0.0;
        if (iso.empty() || !ReadStoredNumber((*fields)[0], channel)) {
            result.skipped.push_back("line " + std::to_string(number) + " of " + name +
                                     " skipped: it is not a whole logged alarm");
            continue;
        }
        if (!InExportRange(range, iso)) {
            continue;
        }
        AppendCsvField(table, (*fields)[0]);
        table += ',';
        AppendExportCell(table, (*fields)[1], options.markers);
        table += ',' + iso + ',';
        AppendCsvField(table, (*fields)[4]);
        table += "\r\n";
        ++result.rows;
    }
    result.done = sink(table);
    return result;
}

}  // namespace vtx
