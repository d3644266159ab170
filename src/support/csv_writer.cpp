/*
 * Builds CSV text in a string the caller owns and turns the program's dates and times into
 * year-first form. AppendCsvRow passes each field through AppendCsvField, so quoting is decided in
 * one place. The date functions return an empty string for input that does not read.
 */
#include "support/csv_writer.h"

#include <cctype>

#include "support/dates.h"

namespace vtx {

namespace {

bool needsQuotes(std::string_view text) {
    // Blanks at either end are quoted because some readers would trim them.
    return text.find_first_of(",\"\r\n") != std::string_view::npos ||
           (!text.empty() && (text.front() == ' ' || text.back() == ' '));
}

}  // namespace

bool IsTimeOfDay(std::string_view time) {
    if (time.size() != 8 || time[2] != ':' || time[5] != ':') {
        return false;
    }
    for (const std::size_t digit : {0U, 1U, 3U, 4U, 6U, 7U}) {
        if (std::isdigit(static_cast<unsigned char>(time[digit])) == 0) {
            return false;
        }
    }
    // Two-digit texts compare in number order, so "59" passes and "60" does not.
    return TimeToSeconds(time) < 24L * 3600L && time.substr(3, 2) < "60" && time.substr(6) < "60";
}

void AppendCsvField(std::string& out, std::string_view text) {
    if (!needsQuotes(text)) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        // A quote inside the field is doubled: say "hi" becomes "say ""hi""".
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

void AppendCsvRow(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        AppendCsvField(out, fields[i]);
    }
    out += "\r\n";
}

std::string IsoDate(std::string_view date) {
    const int day = DateToDay(date);
    if (day == kInvalidDay) {
        return {};
    }
    // DayToDate gives "mm-dd-yyyy".
    const std::string text = DayToDate(day);
    // "03-15-2024" becomes "2024-03-15".
    return text.substr(6, 4) + "-" + text.substr(0, 2) + "-" + text.substr(3, 2);
}

std::string IsoDateTime(std::string_view date, std::string_view time) {
    std::string iso = IsoDate(date);
    if (iso.empty() || !IsTimeOfDay(time)) {
        return {};
    }
    iso += ' ';
    iso += time;
    return iso;
}

}  // namespace vtx
