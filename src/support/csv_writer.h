#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vtx {

// Tables written for spreadsheets and scripts as RFC 4180 CSV: a field that
// holds a comma, a double quote, a carriage return or a line feed, or that
// starts or ends with a blank, goes between double quotes with its quotes
// doubled; every row ends with CR LF.
void AppendCsvField(std::string& out, std::string_view text);
void AppendCsvRow(std::string& out, const std::vector<std::string>& fields);

// The ISO 8601 date and time "yyyy-mm-dd hh:mm:ss" of a stored date
// ("mm/dd/yy", two-digit years read through the program's year window, or
// "mm/dd/yyyy") and time "hh:mm:ss". Empty when the date is no calendar day
// or the time not "hh:mm:ss". The blank between date and time (the form
// RFC 3339 allows) is what spreadsheets read as a date and time; with a "T"
// they take the cell for text.
std::string IsoDateTime(std::string_view date, std::string_view time);
// Its parts: "yyyy-mm-dd" (empty for no calendar day), and whether a time
// is "hh:mm:ss" of a day.
std::string IsoDate(std::string_view date);
bool IsTimeOfDay(std::string_view time);

}  // namespace vtx
