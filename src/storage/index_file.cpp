#include "storage/index_file.h"

#include <charconv>
#include <string_view>
#include <system_error>
#include <utility>

#include "storage/data_files.h"
#include "storage/record_text.h"
#include "support/file_services.h"

namespace vtx {

namespace {

constexpr std::size_t kDateAt = 0;
constexpr std::size_t kTimeAt = 8;
constexpr std::size_t kFileCodeAt = 16;
constexpr std::size_t kRecordAt = 22;
constexpr std::size_t kStampLength = 8;
constexpr std::size_t kFileCodeLength = 6;
// What may surround the digits of the record number: its leading blank, the
// line end (cut off for long numbers) and the padding.
constexpr std::string_view kNumberPadding = " \n\r";

bool parseRecordNumber(std::string_view text, std::int32_t& record) {
    const std::size_t first = text.find_first_not_of(kNumberPadding);
    if (first == std::string_view::npos) {
        return false;
    }
    const std::size_t last = text.find_last_not_of(kNumberPadding);
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    const auto [stop, error] = std::from_chars(begin, end, record);
    return error == std::errc{} && stop == end && record >= 1;
}

}  // namespace

std::int32_t IndexEntryCount(FileServices& files, int handle) {
    const std::int64_t length = files.FileLength(handle);
    return length < 0 ? 0 : static_cast<std::int32_t>(length / kIndexEntryLength);
}

bool ReadIndexEntry(FileServices& files, int handle, std::int32_t entry, IndexEntry& out) {
    std::string text(static_cast<std::size_t>(kIndexEntryLength), ' ');
    if (!files.ReadRecord(handle, entry, text)) {
        return false;
    }
    const std::string_view view = text;
    IndexEntry parsed{std::string(view.substr(kDateAt, kStampLength)),
                      std::string(view.substr(kTimeAt, kStampLength)),
                      std::string(view.substr(kFileCodeAt, kFileCodeLength)), 0};
    if (!parseRecordNumber(view.substr(kRecordAt), parsed.Record)) {
        return false;
    }
    out = std::move(parsed);
    return true;
}

bool ReadIndexedRecord(FileServices& files, int cardType, int dataHandle, const IndexEntry& entry,
                       StoredRecord& out) {
    StoredRecord stored;
    if (!ReadDataRecord(files, cardType, dataHandle, entry.Record, stored) ||
        stored.Date != entry.Date || stored.Time != entry.Time) {
        return false;
    }
    out = std::move(stored);
    return true;
}

}  // namespace vtx
