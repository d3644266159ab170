#include "storage/data_files.h"

#include "config/point_records.h"
#include "storage/index_file.h"
#include "storage/month_dir.h"
#include "storage/record_layout.h"
#include "storage/record_text.h"
#include "storage/storage_parts.h"
#include "support/messages/message_table.h"
#include "support/services.h"

namespace vtx {

namespace {

// The kind the failure to open a data file is reported with.
constexpr int kOpenFailureKind = 0;

void reportOpenFailure(StorageParts& system, int message, const std::string& name) {
    ShowMessage(system, MessageText(MessageModule::Inout, message) + name, kOpenFailureKind);
}

bool writeHeaders(FileServices& files, int handle, const RecordLayout& layout,
                  const CardContents& contents) {
    if (!files.WriteRecord(handle, 1, NamesRecordText(contents.names))) {
        return false;
    }
    return layout.headerRecords < 2 ||
           files.WriteRecord(handle, 2, UnitsRecordText(contents.units));
}

// A file shorter than its header records lost them to a failed first write:
// they are written again so that no data record takes their place.
bool headersPresent(FileServices& files, int handle, const RecordLayout& layout,
                    const CardContents& contents) {
    const std::int64_t length = files.FileLength(handle);
    if (length < 0) {
        return false;
    }
    return length >= static_cast<std::int64_t>(layout.headerRecords) * layout.recordLength() ||
           writeHeaders(files, handle, layout, contents);
}

// Writes the record after the last one and the end marker after it; the
// record number written, 0 on failure.
std::int32_t writeDataRecord(StorageParts& system, const RecordLayout& layout, int card,
                             const RecordStamp& stamp, const CardContents& contents) {
    FileServices& files = system.files;
    const std::string name = DataFileName(layout, system.global.MonthDir, stamp.FileCode, card);
    int handle = files.OpenFile(name);
    if (handle < 0 && !files.FileExists(name)) {
        RecheckMonthDir(system);
        files.CreateEmptyFile(name);
        handle = files.OpenFile(name);
    }
    if (handle < 0) {
        reportOpenFailure(system, 1, name);
        return 0;
    }
    std::int32_t record = 0;
    if (headersPresent(files, handle, layout, contents)) {
        const std::int64_t length = files.FileLength(handle);
        const auto next = static_cast<std::int32_t>(length / layout.recordLength() + 1);
        if (length >= 0 &&
            files.WriteRecord(handle, next,
                              DataRecordText(stamp.Date, stamp.Time, contents.channels)) &&
            files.WriteText(handle, std::string(1, kEndOfFile)) && files.SyncFile(handle)) {
            record = next;
        }
    }
    files.CloseFile(handle);
    return record;
}

// Every record, headers too, starts with the opening quote of its first field
// and ends with the line end.
bool isWholeRecord(std::string_view text) {
    return text.starts_with('"') && text.ends_with(kRecordLineEnd);
}

}  // namespace

bool AppendRecord(StorageParts& system, int cardType, int card, const RecordStamp& stamp,
                  const CardContents& contents) {
    const RecordLayout* layout = RecordLayoutOf(cardType);
    const std::int32_t record = writeDataRecord(system, *layout, card, stamp, contents);
    return record > 0 && AppendIndexEntry(system, *layout, card, stamp, record);
}

bool ReadDataRecord(FileServices& files, int cardType, int handle, std::int32_t record,
                    StoredRecord& out) {
    const RecordLayout* layout = RecordLayoutOf(cardType);
    if (layout == nullptr) {
        return false;
    }
    std::string text(static_cast<std::size_t>(layout->recordLength()), ' ');
    if (!files.ReadRecord(handle, record, text) || !isWholeRecord(text)) {
        return false;
    }
    std::vector<std::string> fields = SplitRecordText(text, layout->channels);
    out.Date = fields[0];
    out.Time = fields[1];
    out.Channels.assign(fields.begin() + 2, fields.end());
    return true;
}

std::int32_t DataRecordCount(FileServices& files, int cardType, int handle) {
    const RecordLayout* layout = RecordLayoutOf(cardType);
    const std::int64_t length = layout == nullptr ? -1 : files.FileLength(handle);
    return length < 0 ? 0 : static_cast<std::int32_t>(length / layout->recordLength());
}

}  // namespace vtx
