#pragma once

#include "storage/data_files.h"

namespace vtx {

struct AcquisitionParts;

// The stamp of the running cycle: today's date and file code as the last
// month-directory refresh set them, and the tick's record time.
RecordStamp CycleStamp(const AcquisitionParts& system);

// Appends the record of card `card` of type `cardType` (1..5) to its data
// and index files (see AppendRecord). Values are the slots' full values, or
// "NA" / "EXP" as the channel-use test says. False for a card the tables
// have no row for, or when the append failed.
bool AppendCardRecord(AcquisitionParts& system, int cardType, int card, const RecordStamp& stamp);

}  // namespace vtx
