#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/record_text.h"

namespace vtx {

struct StorageParts;
class FileServices;

// What names one cycle's records: the record date "mm/dd/yy", the time
// "hh:mm:ss" of the cycle's start and the 6-character file code of the month
// ("9312mo").
struct RecordStamp {
    std::string Date;
    std::string Time;
    std::string FileCode;
};

// What one record of a card holds, slot by slot: the names and units of its
// header records and the values with their channel-use markers.
struct CardContents {
    std::vector<std::string> names;
    std::vector<std::string> units;
    std::vector<ChannelEntry> channels;
};

// Appends one record of card `card` of type `cardType` (1..5, 7) to its data
// file in the month directory, creating the file with its header records
// when it is new, and its entry to the card's index file in the data
// directory. A file that cannot be opened is reported; a failed write stops
// the append before the index entry. True when both were written.
bool AppendRecord(StorageParts& system, int cardType, int card, const RecordStamp& stamp,
                  const CardContents& contents);

// A data record read back: texts without quotes, commas, line ends and
// leading blanks. A channel text is a number, "NA" or "EXP".
struct StoredRecord {
    std::string Date;
    std::string Time;
    std::vector<std::string> Channels;
};

// Record `record` of an open data file of a card type (1..5, 7), header
// records included. False when the type is unknown or the record is not a
// whole one: past the end of the file (an index entry whose record never
// reached the disk), cut short by a write that never finished, or without its
// opening quote and line end (bytes that are no record).
bool ReadDataRecord(FileServices& files, int cardType, int handle, std::int32_t record,
                    StoredRecord& out);

// Whole records, headers included, an open data file of a card type holds; a
// last record cut short is not one. 0 when the type is unknown.
std::int32_t DataRecordCount(FileServices& files, int cardType, int handle);

}  // namespace vtx
