#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vtx {

class FileServices;
struct RecordLayout;
struct RecordStamp;
struct Services;
struct StorageParts;
struct StoredRecord;

// An index file is the one file that writes and reads a card's index: 29-byte
// entries, each the record's date and time (8 bytes each), the data file's
// code (6) and the record number (7: a leading blank, the digits, LF CR, cut
// or padded), and the end-of-file byte after the last.
inline constexpr int kIndexEntryLength = 29;

// The text of one entry.
std::string IndexEntryText(std::string_view date, std::string_view time, std::string_view fileCode,
                           std::int32_t record);

// Appends the entry of record `record` of the card's data file to the card's
// index file in the data directory, made when missing. The entry number
// comes from the file's length rounded down to whole entries, so a torn
// last entry is written over. A file that cannot be opened is reported.
bool AppendIndexEntry(StorageParts& system, const RecordLayout& layout, int card,
                      const RecordStamp& stamp, std::int32_t record);

// One entry of a card's index file: when the record was taken, the file code
// of the data file that holds it and its record number there.
struct IndexEntry {
    std::string Date;
    std::string Time;
    std::string FileCode;
    std::int32_t Record = 0;
};

// Whole entries an open index file holds. A last entry cut short by a write
// that never finished is not one; the next append writes over it.
std::int32_t IndexEntryCount(FileServices& files, int handle);

// Entry `entry` (from 1) of an open index file. False when it is not a whole
// entry or its record number is not a number from 1.
bool ReadIndexEntry(FileServices& files, int handle, std::int32_t entry, IndexEntry& out);

// The first entry from entry `from` on that starts with this date and, when
// `time` is not empty, this time, found by the chunked text search of the
// named index (FindText, which reports a file it cannot search): its number,
// 0 when there is none, -1 when the index does not open. A match that does
// not start an entry (bytes of a damaged file) is passed over.
std::int32_t FindIndexEntry(Services& services, std::string_view name, std::string_view date,
                            std::string_view time, std::int32_t from = 1);

// Calls `visit` with the number and the 29 bytes of every whole entry of an
// open index from entry `from` on, read many entries at a time, until
// `visit` gives false.
void ScanIndexEntries(FileServices& files, int handle, std::int32_t from,
                      const std::function<bool(std::int32_t, std::string_view)>& visit);

// The date and the time of an entry's bytes.
std::string_view EntryDate(std::string_view entry);
std::string_view EntryTime(std::string_view entry);

// The record an entry names, from the open data file of the entry's file code
// for a card type. False when that record is not a whole one or carries
// another date or time than the entry: the record never reached the disk
// (the entry points past the last whole record), or it was lost and the next
// append gave its number to a later record.
bool ReadIndexedRecord(FileServices& files, int cardType, int dataHandle, const IndexEntry& entry,
                       StoredRecord& out);

// What reading the newest record of a card found.
enum class NewestRecord {
    Read,
    NoIndex,   // the index file is missing or holds no whole entry
    NoRecord,  // the data file or the record the last entry names is not there
};

// The record the last entry of a card's index file names, from its data file
// in the month directory of the entry's file code.
NewestRecord ReadNewestRecord(StorageParts& system, int cardType, int card, StoredRecord& out);

}  // namespace vtx
