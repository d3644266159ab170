#include "storage/record_text.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "storage/value_fit.h"
#include "support/number_text.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr int kField = RecordLayout::kFieldWidth;
// A fitted value leaves room for its comma and one blank.
constexpr int kValueWidth = 9;
constexpr int kNameLength = 7;
constexpr int kUnitsLength = 8;
constexpr int kDateLength = 8;
constexpr int kTimeLength = 8;

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Every field but the last of a record carries its comma.
std::string field(std::string_view content, bool last) {
    return PadRight(last ? std::string(content) : std::string(content) + ",", kField);
}

std::string channelText(const ChannelEntry& entry) {
    return entry.marker.empty() ? FitValue(Str(entry.value), kValueWidth) : quoted(entry.marker);
}

std::string headerRecord(std::string_view first, std::string_view second,
                         const std::vector<std::string>& texts, int length) {
    std::string record = field(quoted(first), texts.empty()) + field(quoted(second), texts.empty());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        record += field(quoted(PadRight(texts[i], length)), i + 1 == texts.size());
    }
    return record + std::string(kRecordLineEnd);
}

bool isSeparator(char c) {
    return c == '"' || c == ',' || c == '\n' || c == '\r';
}

std::string cleanField(std::string_view text) {
    std::string kept;
    for (char c : text) {
        if (!isSeparator(c)) {
            kept += c;
        }
    }
    return TrimBoth(kept);
}

}  // namespace

std::string DataRecordText(std::string_view date, std::string_view time,
                           const std::vector<ChannelEntry>& channels) {
    std::string record = field(quoted(PadRight(date, kDateLength)), channels.empty()) +
                         field(quoted(PadRight(time, kTimeLength)), channels.empty());
    for (std::size_t i = 0; i < channels.size(); ++i) {
        record += field(channelText(channels[i]), i + 1 == channels.size());
    }
    return record + std::string(kRecordLineEnd);
}

std::string NamesRecordText(const std::vector<std::string>& names) {
    return headerRecord("Date", "Time", names, kNameLength);
}

std::string UnitsRecordText(const std::vector<std::string>& units) {
    return headerRecord("    ", "    ", units, kUnitsLength);
}

// The number's field keeps its leading blank and as much of the line end as
// fits. A number of seven digits would lose its last digit to the blank and
// name another record (a month of writes every second passes a million), so
// it fills the field without the blank.
std::vector<std::string> SplitRecordText(std::string_view record, int channels) {
    std::vector<std::string> fields;
    for (int i = 0; i < channels + 2; ++i) {
        fields.push_back(cleanField(Mid(record, i * kField + 1, kField)));
    }
    return fields;
}

bool ReadStoredNumber(std::string_view text, double& value) {
    std::string number = TrimBoth(text);
    std::replace(number.begin(), number.end(), 'D', 'E');
    std::replace(number.begin(), number.end(), 'd', 'E');
    if (number.starts_with('+')) {
        number.erase(0, 1);
    }
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    return !number.empty() && error == std::errc{} && stop == end;
}

}  // namespace vtx
