#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/record_layout.h"

namespace vtx {

// One channel of a data record: a value, or the marker written instead.
struct ChannelEntry {
    float value = 0.0F;
    std::string_view marker;  // "NA", "EXP" or "" for the value
};

// The fixed-length data record: quoted date and time, one fitted value or
// quoted marker per channel, each field 11 characters, then LF CR.
std::string DataRecordText(std::string_view date, std::string_view time,
                           const std::vector<ChannelEntry>& channels);
// The names header: "Date", "Time" and the point names, quoted.
std::string NamesRecordText(const std::vector<std::string>& names);
// The units header: two quoted blank fields and the quoted units.
std::string UnitsRecordText(const std::vector<std::string>& units);

// A record's fields with quotes, commas, line feeds and carriage returns
// removed and leading blanks trimmed: date, time, then the channels.
std::vector<std::string> SplitRecordText(std::string_view record, int channels);

// The number a stored value text holds ("12.5", "-.5", "1.234E+20", "1D+17"),
// blanks around it ignored. False for a marker, asterisks or anything else.
bool ReadStoredNumber(std::string_view text, double& value);

inline constexpr char kEndOfFile = '\x1A';
// Line feed first, then carriage return, as the files have always held them.
inline constexpr std::string_view kRecordLineEnd = "\n\r";

}  // namespace vtx
