/*
 * Places a window of records and channels over one card's index, moves it by key words and reads
 * the records it covers. Opening fills a RecordWindow, which carries the state from call to call,
 * so it comes before any move or read. A move changes the window by the rules of a table or a
 * graph and then brings it back within bounds. Reading uses a RecordReader that lives for one call
 * and goes from index entry to data file to record. In cumulative mode moves maintain the totals
 * of the records before the page, and a page read continues from a copy of them.
 */
#include "storage/record_window.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "storage/data_files.h"
#include "storage/index_file.h"
#include "storage/record_layout.h"
#include "storage/record_text.h"
#include "storage/storage_parts.h"
#include "support/file_services.h"
#include "support/messages/message_table.h"
#include "support/number_text.h"
#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

// Memory a call needs: far memory, and data-segment space beyond the
// program's reserve; more in cumulative mode.
struct MemoryNeed {
    std::int64_t far;
    std::int64_t near;
};
constexpr MemoryNeed kWindowNeed{758, 419};
constexpr MemoryNeed kCumulativeNeed{962, 458};
constexpr std::int64_t kNearReserve = 12000;

std::string display(int number) {
    return MessageText(MessageModule::Display, number);
}

void report(Services& services, const std::string& text) {
    ShowMessage(services, text, message_kind::kNotice);
}

// "The index file ... cannot be found."
void reportMissingIndex(Services& services, const std::string& name) {
    report(services, display(3) + name + display(4));
}

bool memoryAllows(Services& services, const WindowSettings& settings) {
    const MemoryNeed need = settings.cumulative ? kCumulativeNeed : kWindowNeed;
    const std::int64_t free = services.machine.facts.freeMemory;
    // Both needs are tested against the same free figure. A plain window needs 419 + 12000 =
    // 12419, a cumulative one 458 + 12000 = 12458.
    if (free >= need.far && free >= need.near + kNearReserve) {
        return true;
    }
    report(services, display(1));
    if (settings.use == WindowUse::Graph) {
        report(services, display(2));
    }
    return false;
}

// Whole entries of the named index; -1 when it does not open.
std::int32_t entriesOf(FileServices& files, const std::string& name) {
    // The index is opened and closed again for each count, so a later call sees entries appended
    // in the meantime.
    const int handle = files.OpenFile(name);
    if (handle < 0) {
        return -1;
    }
    const std::int32_t count = IndexEntryCount(files, handle);
    files.CloseFile(handle);
    return count;
}

// The entry at a date and time, reported with `inaccurate` when no entry
// holds them; 0 then, as when the index could not be searched (reported).
std::int32_t entryAt(StorageParts& system, const RecordWindow& window, const std::string& date,
                     const std::string& time, std::int32_t from, int inaccurate) {
    const std::int32_t found =
        FindIndexEntry(system, window.indexName, date, PadRight(time, 8), from);
    if (found == 0) {
        report(system, display(inaccurate));
    }
    // A negative result stands for a failed search that was already reported. Folding it into 0
    // gives callers one value to test and keeps the "no entry" notice from following it.
    return std::max<std::int32_t>(found, 0);
}

bool placeNewestPage(StorageParts& system, RecordWindow& window) {
    const std::int32_t count = entriesOf(system.files, window.indexName);
    if (count < 0) {
        reportMissingIndex(system, window.indexName);
        return false;
    }
    window.last = count;
    // With 40 entries and a page of 15 the page is 26..40; with 10 entries the bound of 1 gives
    // 1..10. An empty index gives first 1 and last 0, a window without records that still counts
    // as placed.
    window.first = std::max(1, count - window.settings.pageSize + 1);
    window.origin = window.first;
    return true;
}

// The first and last records of the range the settings ask for.
bool placeRange(StorageParts& system, RecordWindow& window, WindowRange range) {
    const WindowSettings& settings = window.settings;
    if (range == WindowRange::Newest) {
        return placeNewestPage(system, window);
    }
    const std::int32_t first =
        entryAt(system, window, PadRight(settings.initialDate, 8), settings.initialTime, 1, 5);
    if (first == 0) {
        return false;
    }
    // The search for the final time is given the first record as its start. Without a final time
    // the range ends at the number of entries counted now.
    const std::int32_t last =
        range == WindowRange::InitialToFinal
            ? entryAt(system, window, PadRight(settings.finalDate, 8), settings.finalTime, first, 6)
            : entriesOf(system.files, window.indexName);
    // Only the entry count can be negative here, as entryAt folds its failures into 0 and has
    // reported them. So the missing index is named here, and the test below ends both cases
    // without a second message.
    if (last < 0) {
        reportMissingIndex(system, window.indexName);
    }
    if (last <= 0) {
        return false;
    }
    // The window is written only once both ends are known, so a failed search leaves its old range
    // in place.
    window.origin = first;
    window.first = first;
    window.last = last;
    return true;
}

// A graph keeps a whole page of channels; a table shows blank columns past
// the last channel. A start beyond every channel is DISPLAY 8.
bool placeChannels(Services& services, RecordWindow& window) {
    const int perPage = window.settings.channelsPerPage;
    if (window.settings.use == WindowUse::Graph &&
        window.startChannel + perPage - 1 > window.channelCount) {
        // With 17 channels and 6 to a page, a graph asked to start at 14 would end at 19, so it
        // starts at 12. With fewer channels than a page holds the result drops below 1, which the
        // next step raises to 1.
        window.startChannel = window.channelCount - perPage + 1;
    }
    window.startChannel = std::max(window.startChannel, 1);
    if (window.startChannel > window.channelCount) {
        report(services, display(8));
        return false;
    }
    return true;
}

// Reads the records of a card through its index, the data file of each
// entry opened once for as long as the entries name it.
class RecordReader {
  public:
    // The reader keeps references to the system and the window, so both must outlive it. The card
    // type must have a layout, since the pointer is dereferenced unchecked; OpenRecordWindow
    // refuses a type without one. An index that does not open leaves a negative handle, and each
    // read then gives a blank record.
    RecordReader(StorageParts& system, const RecordWindow& window)
        : system_(system),
          files_(system.files),
          window_(window),
          layout_(*RecordLayoutOf(window.settings.cardType)),
          index_(files_.OpenFile(window.indexName)) {}
    // The destructor closes the handles, so a copy would close them a second time.
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;
    ~RecordReader() {
        closeData();
        if (index_ >= 0) {
            files_.CloseFile(index_);
        }
    }

    // False when the data file the entry names is missing (reported). An
    // entry or record that cannot be read gives a record without channels.
    bool read(std::int32_t entryNumber, PageRecord& out);
    // The names and units of the data file the last record came from.
    void headers(RecordPage& page);

  private:
    bool openData(const std::string& fileCode);
    void closeData() {
        if (data_ >= 0) {
            files_.CloseFile(data_);
            data_ = -1;
        }
    }

    StorageParts& system_;
    // Members are initialized in the order declared here, and opening the index uses files_, so
    // files_ must stay ahead of index_.
    FileServices& files_;
    const RecordWindow& window_;
    const RecordLayout& layout_;
    int index_;
    int data_ = -1;
    std::string fileCode_;
};

bool RecordReader::openData(const std::string& fileCode) {
    // The file code counts only while a file is open: after a failed open fileCode_ still holds an
    // older code, and the handle test keeps it from matching.
    if (data_ >= 0 && fileCode == fileCode_) {
        return true;
    }
    closeData();
    const std::string name = DataFileName(layout_, MonthDirOfCode(system_.global.DataDir, fileCode),
                                          fileCode, window_.settings.card);
    data_ = files_.FileExists(name) ? files_.OpenFile(name) : -1;
    if (data_ < 0) {
        report(system_, display(9) + name + display(4));
        return false;
    }
    fileCode_ = fileCode;
    return true;
}

// True means that reading may go on, not that a record was found. An unreadable entry leaves
// everything empty, while an unreadable record still has the date and time of its entry, which is
// how callers tell the two apart.
bool RecordReader::read(std::int32_t entryNumber, PageRecord& out) {
    out = PageRecord{};
    IndexEntry entry;
    if (index_ < 0 || !ReadIndexEntry(files_, index_, entryNumber, entry)) {
        return true;
    }
    if (!openData(entry.FileCode)) {
        return false;
    }
    out.Date = entry.Date;
    out.Time = entry.Time;
    StoredRecord stored;
    if (ReadIndexedRecord(files_, layout_.cardType, data_, entry, stored)) {
        out.Channels = std::move(stored.Channels);
    }
    return true;
}

void RecordReader::headers(RecordPage& page) {
    StoredRecord names;
    StoredRecord units;
    if (data_ >= 0 && ReadDataRecord(files_, layout_.cardType, data_, 1, names)) {
        page.names = std::move(names.Channels);
    }
    // The names are record 1 and the units record 2. Where a layout has a single header record,
    // record 2 is already data and must not be taken for units.
    if (data_ >= 0 && layout_.headerRecords > 1 &&
        ReadDataRecord(files_, layout_.cardType, data_, 2, units)) {
        page.units = std::move(units.Channels);
    }
}

// Adds a record's numbers to the totals, `factor` times.
void addRecord(Services& services, CumulativeTotals& totals, const PageRecord& record, int factor) {
    for (std::size_t index = 0; index < record.Channels.size(); ++index) {
        double value = 0.0;
        // Markers and other texts that are not numbers add nothing. The position is counted from 0
        // but AddToTotal is given channel numbers from 1, and a factor of -1 takes the value away
        // again.
        if (ReadStoredNumber(record.Channels[index], value)) {
            AddToTotal(services, totals, static_cast<int>(index) + 1, static_cast<float>(value),
                       factor);
        }
    }
}

// The records the first row passed over, added when it moved on, taken away
// (newest first, the reverse of their addition) when it moved back. Back at
// the first record of the range the totals are 0 again, as when the window
// opened, whatever single precision made of the passes forward and back.
bool passRecords(StorageParts& system, RecordWindow& window, std::int32_t from) {
    if (window.first == window.origin) {
        window.totals.restart();
        return true;
    }
    RecordReader reader(system, window);
    PageRecord record;
    for (std::int32_t r = from; r < window.first; ++r) {
        if (!reader.read(r, record)) {
            return false;
        }
        addRecord(system, window.totals, record, +1);
    }
    for (std::int32_t r = from - 1; r >= window.first; --r) {
        if (!reader.read(r, record)) {
            return false;
        }
        addRecord(system, window.totals, record, -1);
    }
    return true;
}

// The row shows the totals up to its record; a channel that froze on the
// way stays frozen for the window.
void showTotals(Services& services, RecordWindow& window, CumulativeTotals& running,
                PageRecord& record) {
    // The record must be added before its texts are replaced below, because both steps read the
    // numbers from those same texts. Cells with a marker keep it.
    addRecord(services, running, record, +1);
    for (std::size_t index = 0; index < record.Channels.size(); ++index) {
        double value = 0.0;
        if (index < running.totals.size() && ReadStoredNumber(record.Channels[index], value)) {
            record.Channels[index] = Str(running.totals[index]);
            // `running` is thrown away after the page, so a freeze has to be copied into the
            // window's own totals to reach later pages.
            if (running.frozen[index] && !window.totals.frozen[index]) {
                window.totals.frozen[index] = true;
                window.totals.totals[index] = 0.0F;
            }
        }
    }
}

struct MoveOutcome {
    bool moved = true;
    int notice = 0;  // DISPLAY 7 or 13, or none
};

// The rules every use shares: a whole page towards later or earlier records.
MoveOutcome movePage(RecordWindow& window, WindowMove move) {
    const int page = window.settings.pageSize;
    if (move == WindowMove::PgDn) {
        if (window.last - window.first + 1 <= page) {
            return {false, 13};
        }
        // Pages overlap by one record: with 40 records and a page of 15, first goes from 1 to 15.
        // Near the end the page stays full, so from 20 it goes to 26 rather than 34.
        window.first = std::min(window.first + page - 1, window.last - page + 1);
        return {};
    }
    if (window.first <= 1) {
        return {false, 13};
    }
    // This may fall below 1, as from 10 to -4 with a page of 15; MoveRecordWindow clamps it to 1.
    window.first -= page - 1;
    return {};
}

MoveOutcome recordLater(RecordWindow& window) {
    // Refused once the rest of the range fits on the page: 26..40 is 15 records, so a page of 15
    // cannot move on.
    if (window.last - window.first + 1 <= window.settings.pageSize) {
        return {false, 13};
    }
    ++window.first;
    return {};
}

MoveOutcome recordEarlier(RecordWindow& window) {
    if (window.first <= 1) {
        return {false, 13};
    }
    --window.first;
    return {};
}

MoveOutcome moveTable(RecordWindow& window, WindowMove move) {
    // The last start that still fills the page: 17 channels shown 6 at a time give 12. With 5
    // channels it is 0, which placeChannels raises to 1 after the move.
    const int lastStart = window.channelCount - (window.settings.channelsPerPage - 1);
    switch (move) {
        case WindowMove::Down:
            return recordLater(window);
        case WindowMove::Up:
            return recordEarlier(window);
        case WindowMove::PgDn:
        case WindowMove::PgUp:
            return movePage(window, move);
        case WindowMove::Left:
            if (--window.startChannel < 1) {
                window.startChannel = 1;
                return {true, 7};
            }
            return {};
        case WindowMove::Right:
            if (++window.startChannel > lastStart) {
                window.startChannel = lastStart;
                return {true, 7};
            }
            return {};
        // These two belong to graphs; a table ignores them without a notice.
        case WindowMove::ChUp:
        case WindowMove::ChDn:
            break;
    }
    return {false, 0};
}

MoveOutcome moveGraph(RecordWindow& window, WindowMove move) {
    const int perPage = window.settings.channelsPerPage;
    switch (move) {
        // Down leads to earlier records and Up to later ones, the reverse of a table, and Left
        // raises the channel where Right lowers it.
        case WindowMove::Down:
            return recordEarlier(window);
        case WindowMove::Up:
            return recordLater(window);
        case WindowMove::PgDn:
        case WindowMove::PgUp:
            return movePage(window, move);
        case WindowMove::Left:
            // No upper limit is needed here, since placeChannels pulls a graph back to its last
            // full page of channels.
            ++window.startChannel;
            return {};
        case WindowMove::Right:
            window.startChannel = std::max(window.startChannel - 1, 1);
            return {};
        case WindowMove::ChUp:
            // With 17 channels and 6 to a page, repeated turns start at 1, 7 and 12; the last is
            // cut from 13 to keep the page full. ChDn goes back from 12 to 6 and then 1.
            window.startChannel =
                std::min(window.startChannel + perPage, window.channelCount - perPage + 1);
            return {};
        case WindowMove::ChDn:
            window.startChannel = std::max(window.startChannel - perPage, 1);
            return {};
    }
    return {false, 0};
}

// A graph that turned a page of channels opens again from the initial date
// and time to the newest record (or on the newest page).
bool reopensGraph(const RecordWindow& window, WindowMove move) {
    return window.settings.use == WindowUse::Graph &&
           (move == WindowMove::ChUp || move == WindowMove::ChDn);
}

}  // namespace

bool OpenRecordWindow(StorageParts& system, const WindowSettings& settings, RecordWindow& window) {
    const RecordLayout* layout = RecordLayoutOf(settings.cardType);
    if (layout == nullptr || !memoryAllows(system, settings)) {
        return false;
    }
    // Everything is prepared in a local window and moved out at the end, so a refused opening
    // leaves the caller's window as it was.
    RecordWindow opened;
    opened.settings = settings;
    opened.indexName = IndexFileName(*layout, system.global.DataDir, settings.card);
    opened.channelCount = layout->channels;
    opened.startChannel = settings.startChannel;
    if (!system.files.FileExists(opened.indexName)) {
        reportMissingIndex(system, opened.indexName);
        return false;
    }
    if (!placeRange(system, opened, settings.range) || !placeChannels(system, opened)) {
        return false;
    }
    opened.totals.reset(opened.channelCount);
    window = std::move(opened);
    return true;
}

bool ReopenNewestPage(StorageParts& system, RecordWindow& window) {
    // Only the range is placed anew; the settings and the start channel stay, so the review keeps
    // showing the same channels.
    return memoryAllows(system, window.settings) && placeNewestPage(system, window);
}

MoveResult MoveRecordWindow(StorageParts& system, RecordWindow& window, WindowMove move) {
    if (!memoryAllows(system, window.settings)) {
        return MoveResult::Failed;
    }
    // The old position is kept both to tell passRecords where the move began and to decide the
    // result at the end.
    const std::int32_t first = window.first;
    const int startChannel = window.startChannel;
    const MoveOutcome outcome =
        window.settings.use == WindowUse::Graph ? moveGraph(window, move) : moveTable(window, move);
    if (outcome.notice != 0) {
        report(system, display(outcome.notice));
    }
    // The upper bound is at least 1 because an empty index has last 0, and std::clamp needs its
    // low bound not to exceed its high one.
    window.first = std::clamp(window.first, 1, std::max(window.last, 1));
    if (!placeChannels(system, window)) {
        return MoveResult::Failed;
    }
    if (reopensGraph(window, move)) {
        // A graph limited by a final date reopens without that limit; only the newest-page range
        // is kept as it is.
        const WindowRange range = window.settings.range == WindowRange::Newest
                                      ? WindowRange::Newest
                                      : WindowRange::ToNewest;
        if (!placeRange(system, window, range)) {
            return MoveResult::Failed;
        }
        // The range was placed again with first at its origin, so no record lies before the page
        // and the totals start over instead of being carried along.
        window.totals.reset(window.channelCount);
    } else if (window.settings.cumulative && window.first != first &&
               !passRecords(system, window, first)) {
        return MoveResult::Failed;
    }
    // The result compares positions, not the notice: Right at the last start reports notice 7, is
    // set back to where it was and counts as Unmoved.
    return window.first != first || window.startChannel != startChannel ? MoveResult::Moved
                                                                        : MoveResult::Unmoved;
}

bool ReadRecordPage(StorageParts& system, RecordWindow& window, RecordPage& page) {
    if (!memoryAllows(system, window.settings)) {
        return false;
    }
    page = RecordPage{};
    RecordReader reader(system, window);
    // Totals run on in a copy, so the window's own still cover only the records before the page
    // and reading the same page twice does not count it twice.
    CumulativeTotals running = window.totals;
    // A page of 15 from record 26 ends at 40, or sooner at the last record. An empty window has
    // end 0, so the loop is skipped and an empty page counts as success.
    const std::int32_t end =
        std::min<std::int32_t>(window.last, window.first + window.settings.pageSize - 1);
    for (std::int32_t r = window.first; r <= end; ++r) {
        PageRecord record;
        if (!reader.read(r, record)) {
            return false;
        }
        // The headers can be read only after the first record, whose entry opens the data file,
        // and before a later entry switches to another file.
        if (r == window.first) {
            reader.headers(page);
        }
        if (window.settings.cumulative) {
            showTotals(system, window, running, record);
        }
        page.records.push_back(std::move(record));
    }
    return true;
}

// Texts come as stored, without running totals even in a cumulative window, and the window is not
// changed. A `to` below `from` reads nothing and gives true.
bool ReadWindowRecords(StorageParts& system, const RecordWindow& window, std::int32_t from,
                       std::int32_t to, RecordPage& headers,
                       const std::function<bool(std::int32_t, PageRecord&)>& visit) {
    headers = RecordPage{};
    RecordReader reader(system, window);
    PageRecord record;
    bool headed = false;
    for (std::int32_t r = from; r <= to; ++r) {
        if (!reader.read(r, record)) {
            return false;
        }
        // An empty date marks an unreadable entry, which opened no data file, so the headers wait
        // for the next one. They are filled before `visit` sees that record, so it can use them
        // from its first whole entry on.
        if (!headed && !record.Date.empty()) {
            reader.headers(headers);
            headed = true;
        }
        // Stopping early is the visitor's choice and still gives true; false is kept for a missing
        // data file. The visitor may move the texts out of the record, as each read begins by
        // clearing it.
        if (!visit(r, record)) {
            break;
        }
    }
    return true;
}

}  // namespace vtx
