#pragma once

#include "storage/data_files.h"

namespace vtx {

struct CalcParts;

// Appends the record of the 16 resultant values (type 7, card 1) to its data
// and index files (see AppendRecord).
bool AppendResultantRecord(CalcParts& system, const RecordStamp& stamp);

}  // namespace vtx
