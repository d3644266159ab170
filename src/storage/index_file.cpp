/*
 * Appends, counts, reads, finds and scans fixed-length index entries, and follows an entry to the
 * data record it names. Entries start at multiples of kIndexEntryLength, so entry numbers and byte
 * positions convert into each other by arithmetic. Reading one entry and scanning many both go
 * through parseRecordNumber and so refuse the same damaged numbers. An append needs its data
 * record written first, because the entry carries that record's number. ReadNewestRecord goes the
 * way back: last entry, month directory from the file code, data file, then a check of date and
 * time.
 */
#include "storage/index_file.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>
#include <utility>

#include "storage/data_files.h"
#include "storage/record_layout.h"
#include "storage/record_text.h"
#include "storage/storage_parts.h"
#include "storage/text_search.h"
#include "support/file_services.h"
#include "support/messages/message_table.h"
#include "support/number_text.h"
#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

// Offsets and lengths describe one layout and must change together: 8 + 8 + 6 + 7 makes the 29
// bytes of kIndexEntryLength, and each offset is the sum of the lengths before it.
constexpr std::size_t kDateAt = 0;
constexpr std::size_t kTimeAt = 8;
constexpr std::size_t kFileCodeAt = 16;
constexpr std::size_t kRecordAt = 22;
constexpr std::size_t kStampLength = 8;
constexpr std::size_t kFileCodeLength = 6;
constexpr std::size_t kRecordNumberLength = 7;
// What may surround the digits of the record number: its leading blank, the
// line end (cut off for long numbers) and the padding.
constexpr std::string_view kNumberPadding = " \n\r";

// The padding is trimmed first because from_chars takes no leading blank, and the whole rest must
// be digits: " 12" with its line end gives 12, "1 2" is refused. `record` may already be changed
// when the answer is false, so callers use it only after true.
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

// Entries read at once by a scan: about 15 KB.
constexpr std::int32_t kEntriesPerRead = 512;

// The kind the failure to open an index file is reported with.
constexpr int kOpenFailureKind = 0;

}  // namespace

std::string IndexEntryText(std::string_view date, std::string_view time, std::string_view fileCode,
                           std::int32_t record) {
    std::string number = StrInt(record) + std::string(kRecordLineEnd);
    // A seven-digit number with its leading blank is 8 characters: dropping the blank lets 1234567
    // fill the 7-byte field, with the line end cut off.
    if (StrInt(record).size() > kRecordNumberLength) {
        number.erase(0, 1);
    }
    return PadRight(date, kStampLength) + PadRight(time, kStampLength) +
           PadRight(fileCode, kFileCodeLength) + PadRight(number, kRecordNumberLength);
}

bool AppendIndexEntry(StorageParts& system, const RecordLayout& layout, int card,
                      const RecordStamp& stamp, std::int32_t record) {
    FileServices& files = system.files;
    const std::string name = IndexFileName(layout, system.global.DataDir, card);
    int handle = files.OpenFile(name);
    if (handle < 0 && !files.FileExists(name)) {
        files.CreateEmptyFile(name);
        handle = files.OpenFile(name);
    }
    if (handle < 0) {
        ShowMessage(system, MessageText(MessageModule::Inout, 2) + name, kOpenFailureKind);
        return false;
    }
    const std::int64_t length = files.FileLength(handle);
    // The division drops the end marker and any torn entry: three entries and the marker are 88
    // bytes, 88 / 29 gives 3, and entry 4 is written over the marker. A negative length is caught
    // below before anything is written.
    const auto entry = static_cast<std::int32_t>(length / kIndexEntryLength + 1);
    const bool written =
        length >= 0 &&
        files.WriteRecord(handle, entry,
                          IndexEntryText(stamp.Date, stamp.Time, stamp.FileCode, record)) &&
        files.WriteText(handle, std::string(1, kEndOfFile)) && files.SyncFile(handle);
    files.CloseFile(handle);
    return written;
}

std::int32_t IndexEntryCount(FileServices& files, int handle) {
    const std::int64_t length = files.FileLength(handle);
    return length < 0 ? 0 : static_cast<std::int32_t>(length / kIndexEntryLength);
}

bool ReadIndexEntry(FileServices& files, int handle, std::int32_t entry, IndexEntry& out) {
    std::string text(static_cast<std::size_t>(kIndexEntryLength), ' ');
    if (!files.ReadRecord(handle, entry, text)) {
        return false;
    }
    // The fields are gathered in `parsed`, so `out` keeps its old content when the record number
    // is refused.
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

std::int32_t FindIndexEntry(Services& services, std::string_view name, std::string_view date,
                            std::string_view time, std::int32_t from) {
    // The date is padded to its full field so that the time in the pattern lines up with byte 8 of
    // an entry.
    const std::string pattern =
        time.empty() ? std::string(date) : PadRight(date, kStampLength) + std::string(time);
    // FindText positions count from 1: entry 3 starts at 2 * 29 + 1 = 59. A `from` below 1 is
    // taken as 1.
    std::int64_t start =
        static_cast<std::int64_t>(std::max<std::int32_t>(from, 1) - 1) * kIndexEntryLength + 1;
    while (true) {
        const std::int64_t found = FindText(services, name, pattern, start);
        if (found <= 0) {
            return static_cast<std::int32_t>(found);
        }
        // A match at 59 gives 58 % 29 = 0 and so entry 3; one at 60 lies inside an entry, and the
        // search goes on from 61. Moving on by a single byte keeps a true match that overlaps the
        // false one.
        if ((found - 1) % kIndexEntryLength == 0) {
            return static_cast<std::int32_t>((found - 1) / kIndexEntryLength + 1);
        }
        start = found + 1;
    }
}

void ScanIndexEntries(FileServices& files, int handle, std::int32_t from,
                      const std::function<bool(std::int32_t, std::string_view)>& visit) {
    // The count is taken once, so entries appended while the scan runs are not visited.
    const std::int32_t count = IndexEntryCount(files, handle);
    std::string block(static_cast<std::size_t>(kIndexEntryLength * kEntriesPerRead), '\0');
    for (std::int32_t first = std::max<std::int32_t>(from, 1); first <= count;
         first += kEntriesPerRead) {
        // The last block holds only what is left: 1000 entries from entry 1 are read as 512 and
        // then 488. A failed seek or read ends the scan without a report.
        const std::int32_t entries = std::min(kEntriesPerRead, count - first + 1);
        block.resize(static_cast<std::size_t>(entries * kIndexEntryLength));
        if (!files.SeekFile(handle, static_cast<std::int64_t>(first - 1) * kIndexEntryLength) ||
            !files.ReadText(handle, block)) {
            return;
        }
        for (std::int32_t index = 0; index < entries; ++index) {
            const std::string_view entry = std::string_view(block).substr(
                static_cast<std::size_t>(index * kIndexEntryLength), kIndexEntryLength);
            std::int32_t record = 0;
            // An entry with a bad record number is passed over, yet it still counts in the
            // numbering. The view given to `visit` points into `block`, which the next read
            // overwrites, so a visitor must copy what it keeps.
            if (parseRecordNumber(entry.substr(kRecordAt), record) &&
                !visit(first + index, entry)) {
                return;
            }
        }
    }
}

std::string_view EntryDate(std::string_view entry) {
    return entry.substr(kDateAt, kStampLength);
}

// The result is a view into the caller's bytes and lives no longer than they do; `entry` must have
// at least 8 bytes, or substr throws.
std::string_view EntryTime(std::string_view entry) {
    return entry.substr(kTimeAt, kStampLength);
}

bool ReadIndexedRecord(FileServices& files, int cardType, int dataHandle, const IndexEntry& entry,
                       StoredRecord& out) {
    // Read into a local first, so that `out` is untouched when the record fails the comparison
    // with its entry.
    StoredRecord stored;
    if (!ReadDataRecord(files, cardType, dataHandle, entry.Record, stored) ||
        stored.Date != entry.Date || stored.Time != entry.Time) {
        return false;
    }
    out = std::move(stored);
    return true;
}

namespace {

// Tries the last whole entry only: when its record number is bad the answer is false, with no step
// back to an earlier entry.
bool readLastEntry(FileServices& files, const std::string& name, IndexEntry& entry) {
    if (!files.FileExists(name)) {
        return false;
    }
    const int handle = files.OpenFile(name);
    if (handle < 0) {
        return false;
    }
    const std::int32_t count = IndexEntryCount(files, handle);
    const bool read = count >= 1 && ReadIndexEntry(files, handle, count, entry);
    files.CloseFile(handle);
    return read;
}

}  // namespace

NewestRecord ReadNewestRecord(StorageParts& system, int cardType, int card, StoredRecord& out) {
    const RecordLayout* layout = RecordLayoutOf(cardType);
    if (layout == nullptr) {
        return NewestRecord::NoIndex;
    }
    FileServices& files = system.files;
    IndexEntry entry;
    if (!readLastEntry(files, IndexFileName(*layout, system.global.DataDir, card), entry)) {
        return NewestRecord::NoIndex;
    }
    // The directory comes from the entry's own file code and not from MonthDir, so the newest
    // record is found even when it was taken in an earlier month.
    const std::string data = DataFileName(
        *layout, MonthDirOfCode(system.global.DataDir, entry.FileCode), entry.FileCode, card);
    if (!files.FileExists(data)) {
        return NewestRecord::NoRecord;
    }
    const int handle = files.OpenFile(data);
    if (handle < 0) {
        return NewestRecord::NoRecord;
    }
    const bool read = ReadIndexedRecord(files, cardType, handle, entry, out);
    files.CloseFile(handle);
    return read ? NewestRecord::Read : NewestRecord::NoRecord;
}

}  // namespace vtx
