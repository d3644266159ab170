#pragma once

#include "storage/record_export.h"

namespace vtx {

struct StorageParts;

// The alarm log DataDir + "Alarm" as a CSV table: "Channel", "Value", "Date
// and time" (ISO 8601) and "Key", one row per logged line from `range.from`
// to `range.to`. The log's lines are its header line, then the quoted entry
// number, the value, the quoted date "mm/dd/yyyy", the quoted time
// "hh:mm:ss" and the quoted key, comma-separated; a line that is not one
// (cut short by a write that never finished) is skipped and named. A missing
// log is reported.
ExportResult ExportAlarmLog(StorageParts& system, const ExportRange& range,
                            const CsvOptions& options, const ExportSink& sink);

}  // namespace vtx
