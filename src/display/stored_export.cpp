/*
 * Writes the whole range of a record window to a CSV file and tells the operator how it went.
 * ExportStoredWindow first looks for a record with a usable date and time, because the file name
 * is built from it, then makes the folder, asks before overwriting and only then writes. Giving up
 * at any of those steps returns before a file is created. The outcome travels as an ExportResult
 * from writeTable to outcomeText.
 */
#include "display/stored_export.h"

#include "forms/forms_parts.h"
#include "storage/record_export.h"
#include "storage/record_layout.h"
#include "support/csv_writer.h"
#include "support/status_line.h"

namespace vtx {

namespace {

constexpr std::string_view kFolder = "Export";
constexpr std::string_view kWorking = "Working...";
constexpr int kWorkingCentre = 43;
constexpr std::uint8_t kWorkingAttribute = 190;
constexpr std::string_view kNothing = "There are no whole records to export.";

// "yyyymmdd-hhmmss" of a record's date and time; empty when it is none.
std::string stampOf(const std::string& date, const std::string& time) {
    // Spaces become dashes, while the dashes and colons of the date and time are dropped:
    // "2026-11-30 12:01:01" gives "20261130-120101".
    std::string stamp;
    for (const char c : IsoDateTime(date, time)) {
        if (c == ' ') {
            stamp += '-';
        } else if (c != '-' && c != ':') {
            stamp += c;
        }
    }
    return stamp;
}

// The date and time of the first whole record of the range; false after a
// report when there is none.
bool firstRecordOf(FormsParts& system, const RecordWindow& window, PageRecord& first) {
    RecordPage headers;
    bool found = false;
    // The callback answers true only while no record has given a stamp, so the scan can end at the
    // first usable one. That record is copied out to the caller.
    const bool read = ReadWindowRecords(system, window, window.origin, window.last, headers,
                                        [&](std::int32_t, PageRecord& record) {
                                            found = !stampOf(record.Date, record.Time).empty();
                                            if (found) {
                                                first = record;
                                            }
                                            return !found;
                                        });
    // The notice is for a read that succeeded but found nothing; a failed read returns false
    // without it.
    if (read && !found) {
        ShowMessage(system, kNothing, message_kind::kNotice);
    }
    return read && found;
}

bool makeFolder(FormsParts& system) {
    const std::string folder = system.global.DataDir + std::string(kFolder);
    return system.files.CountDirs(folder) > 0 || system.files.MakeDir(folder);
}

bool mayWrite(FormsParts& system, const std::string& name) {
    // The question is asked only when the file is already there; a new name passes straight away.
    return !system.files.FileExists(name) ||
           ShowMessage(system, "The file " + name + " exists. Write over it?",
                       message_kind::kQuestion)
               .yes();
}

ExportResult writeTable(FormsParts& system, const RecordWindow& window, const std::string& name) {
    if (!system.files.CreateEmptyFile(name)) {
        return {};
    }
    const int handle = system.files.OpenFile(name);
    if (handle < 0) {
        return {};
    }
    const ExportRange range{window.origin, window.last, {}, {}};
    ExportResult result = ExportCardRecords(
        system, window.settings.cardType, window.settings.card, range, {true, MarkerCells::Text},
        [&](std::string_view piece) { return system.files.WriteText(handle, piece); });
    // CloseFile stands first in the condition so that the file is closed even after a failed
    // export. A failed close also turns the result into not done.
    result.done = system.files.CloseFile(handle) && result.done;
    return result;
}

std::string outcomeText(const ExportResult& result, const std::string& name) {
    if (!result.done) {
        return "The records could not be exported to " + name + ".";
    }
    std::string text = std::to_string(result.rows) + " records were exported to " + name + ".";
    // Left out records do not count as a failure; they only add a second sentence to the message.
    if (!result.skipped.empty()) {
        text += " " + std::to_string(result.skipped.size()) +
                " records that are not whole ones were left out.";
    }
    return text;
}

// The file of the card's records from the first one on.
std::string exportName(const std::string& dataDir, const RecordWindow& window,
                       const std::string& firstDate, const std::string& firstTime) {
    const RecordLayout* layout = RecordLayoutOf(window.settings.cardType);
    std::string name = dataDir + std::string(kFolder) + "\\";
    // With the prefix "DS" and card 1 the name starts "DS1-"; a card type without a layout gets a
    // name made of the stamp alone.
    if (layout != nullptr) {
        name += std::string(layout->prefix) + CardDigit(window.settings.card) + "-";
    }
    return name + stampOf(firstDate, firstTime) + ".csv";
}

}  // namespace

void ExportStoredWindow(FormsParts& system, const RecordWindow& window) {
    PageRecord first;
    if (!firstRecordOf(system, window, first)) {
        return;
    }
    const std::string name = exportName(system.global.DataDir, window, first.Date, first.Time);
    if (!makeFolder(system)) {
        ShowMessage(
            system,
            "The folder " + system.global.DataDir + std::string(kFolder) + " cannot be made.",
            message_kind::kNotice);
        return;
    }
    if (!mayWrite(system, name)) {
        return;
    }
    TextScreen& screen = system.machine.screen;
    ShowStatusBand(screen, kWorking, kWorkingCentre, kWorkingAttribute);
    const ExportResult result = writeTable(system, window, name);
    // The status text goes back over the "Working..." band before the outcome is shown, whether or
    // not the export succeeded.
    ShowTestTitle(screen, system.settings.StatusText);
    ShowMessage(system, outcomeText(result, name), message_kind::kNotice);
}

}  // namespace vtx
