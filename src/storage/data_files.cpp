#include "storage/data_files.h"

#include "acquisition/channel_use.h"
#include "app/system.h"
#include "storage/record_layout.h"
#include "storage/record_text.h"
#include "support/messages/message_table.h"
#include "ui/show_message.h"

namespace vtx {

namespace {

// The kind the failure to open a data or index file is reported with.
constexpr int kOpenFailureKind = 0;

// What one record of a card holds, slot by slot.
struct CardContents {
    std::vector<std::string> names;
    std::vector<std::string> units;
    std::vector<ChannelEntry> channels;
};

// The channel-use code and its numbering of a DAS-8 slot: analog channels,
// then the digital bits, then the counters.
struct Das8SlotCode {
    std::string_view code;
    int slot;
};

Das8SlotCode das8SlotCode(int slot) {
    if (slot <= das8_slot::kLastAnalog) {
        return {"DAS", slot};
    }
    if (slot <= das8_slot::kLastInput) {
        return {"DSI", slot - das8_slot::kFirstOutput + 1};
    }
    return {"DSC", slot - das8_slot::kFirstCounter + 1};
}

template <typename Card>
CardContents inputCardContents(const System& system, const Card& row, std::string_view code,
                               int card) {
    CardContents contents;
    for (int slot = 1; slot <= Card::kSlots; ++slot) {
        Das8SlotCode use{code, slot};
        if (code == "DAS") {
            use = das8SlotCode(slot);
        }
        const int state = ChannelUse(system.cards, system.settings, use.code, card, use.slot);
        contents.names.push_back(row.settings.Names.at(slot));
        contents.units.push_back(row.parameters.at(slot).Units);
        contents.channels.push_back({row.values.at(slot).Full, ChannelMarker(state)});
    }
    return contents;
}

template <typename Card>
bool gatherRow(const System& system, const CardRows<Card>& rows, std::string_view code, int card,
               CardContents& contents) {
    if (!rows.has(card)) {
        return false;
    }
    contents = inputCardContents(system, rows.at(card), code, card);
    return true;
}

bool gatherCard(const System& system, int cardType, int card, CardContents& contents) {
    const CardTables& cards = system.cards;
    switch (cardType) {
        case card_type::kDas8:
            return gatherRow(system, cards.Das8, "DAS", card, contents);
        case card_type::kExp16:
            return gatherRow(system, cards.Exp16, "EXP", card, contents);
        case card_type::kPio:
            return gatherRow(system, cards.Pio, "PIO", card, contents);
        case card_type::kCtm05:
            return gatherRow(system, cards.Ctm05, "CTM", card, contents);
        case card_type::kMtherm20:
            return gatherRow(system, cards.Mtherm20, "MTH", card, contents);
        default:
            return false;
    }
}

CardContents resultantContents(const System& system) {
    CardContents contents;
    for (int k = 1; k <= ResultantTables::kCount; ++k) {
        const Resultant& result = system.resultants.Results.at(k);
        const int state = ChannelUse(system.cards, system.settings, "RES", 1, k);
        contents.names.push_back(result.Name);
        contents.channels.push_back({result.Full, ChannelMarker(state)});
    }
    return contents;
}

void reportOpenFailure(System& system, int message, const std::string& name) {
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
std::int32_t writeDataRecord(System& system, const RecordLayout& layout, int card,
                             const RecordStamp& stamp, const CardContents& contents) {
    FileServices& files = system.files;
    const std::string name = DataFileName(layout, system.global.MonthDir, stamp.FileCode, card);
    if (!files.FileExists(name)) {
        files.CreateEmptyFile(name);
    }
    const int handle = files.OpenFile(name);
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
            files.WriteText(handle, std::string(1, kEndOfFile))) {
            record = next;
        }
    }
    files.CloseFile(handle);
    return record;
}

bool writeIndexEntry(System& system, const RecordLayout& layout, int card, const RecordStamp& stamp,
                     std::int32_t record) {
    FileServices& files = system.files;
    const std::string name = IndexFileName(layout, system.global.DataDir, card);
    if (!files.FileExists(name)) {
        files.CreateEmptyFile(name);
    }
    const int handle = files.OpenFile(name);
    if (handle < 0) {
        reportOpenFailure(system, 2, name);
        return false;
    }
    const std::int64_t length = files.FileLength(handle);
    const auto entry = static_cast<std::int32_t>(length / kIndexEntryLength + 1);
    const bool written =
        length >= 0 &&
        files.WriteRecord(handle, entry,
                          IndexEntryText(stamp.Date, stamp.Time, stamp.FileCode, record)) &&
        files.WriteText(handle, std::string(1, kEndOfFile));
    files.CloseFile(handle);
    return written;
}

bool appendRecord(System& system, int cardType, int card, const RecordStamp& stamp,
                  const CardContents& contents) {
    const RecordLayout* layout = RecordLayoutOf(cardType);
    const std::int32_t record = writeDataRecord(system, *layout, card, stamp, contents);
    return record > 0 && writeIndexEntry(system, *layout, card, stamp, record);
}

// Every record, headers too, starts with the opening quote of its first field
// and ends with the line end.
bool isWholeRecord(std::string_view text) {
    return text.starts_with('"') && text.ends_with(kRecordLineEnd);
}

}  // namespace

RecordStamp CycleStamp(const System& system) {
    return {system.global.TodayText, system.tick.RecordTime, system.global.TodayCode};
}

bool AppendCardRecord(System& system, int cardType, int card, const RecordStamp& stamp) {
    CardContents contents;
    if (!gatherCard(system, cardType, card, contents)) {
        return false;
    }
    return appendRecord(system, cardType, card, stamp, contents);
}

bool AppendResultantRecord(System& system, const RecordStamp& stamp) {
    return appendRecord(system, card_type::kResultants, 1, stamp, resultantContents(system));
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
