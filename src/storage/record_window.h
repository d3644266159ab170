#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage/cumulative_totals.h"

namespace vtx {

struct StorageParts;

// Who reads the window: the stored table on the screen, a stored graph, a
// printed table. Graphs move through records and channels by other key
// words and keep a whole page of channels on the screen.
enum class WindowUse { Table, Graph, Print };

// Which records the window reaches: from the initial date and time to the
// newest record, between the initial and the final date and time, or the
// newest page (present records, opened again while monitoring appends).
enum class WindowRange { ToNewest, InitialToFinal, Newest };

// The key words that move a window. Tables: Down and Up one record towards
// later and earlier records, PgDn and PgUp a page less one, Right and Left
// one channel. Graphs swap them as their keys do; ChUp and ChDn move a
// graph a page of channels.
enum class WindowMove { Up, Down, PgUp, PgDn, Left, Right, ChUp, ChDn };

// What a review asks of the window.
struct WindowSettings {
    int cardType = 0;  // 1..5, 7
    int card = 1;      // 1 for the resultants
    WindowUse use = WindowUse::Table;
    WindowRange range = WindowRange::ToNewest;
    int pageSize = 15;     // records on a page (points of a graph)
    int startChannel = 1;  // the first channel shown
    int channelsPerPage = 6;
    bool cumulative = false;  // running totals from the first record on
    std::string initialDate;  // "mm/dd/yy", and the times "hh:mm:ss"
    std::string initialTime;
    std::string finalDate;
    std::string finalTime;
};

// An open review: index entries `first` to the page's end of the records
// `origin`..`last` of one card's index, and the channels from
// `startChannel` on. One page of records is read at a time, never the index.
struct RecordWindow {
    WindowSettings settings;
    std::string indexName;
    std::int32_t origin = 1;  // the first record of the range
    std::int32_t first = 1;
    std::int32_t last = 0;
    int startChannel = 1;
    int channelCount = 0;
    CumulativeTotals totals;  // of the records origin..first - 1
};

// Whether a move changed the first record or the start channel. A refusal
// (DISPLAY 13, "There are no more records.", or 7, "There are no more
// Channels. ") is reported and the review goes on; a failure is reported
// and ends it.
enum class MoveResult { Moved, Unmoved, Failed };

// Opens a review: the card's index ("The index file ... cannot be found."),
// the first record at the initial date and time (DISPLAY 5 when no entry
// holds them), the last at the final date and time (DISPLAY 6) or the
// newest; the newest page for present records. Checks memory first
// (DISPLAY 1, and 2 for graphs) and the start channel (DISPLAY 8). False
// after a report.
bool OpenRecordWindow(StorageParts& system, const WindowSettings& settings, RecordWindow& window);

// Opens a present window again on the newest page, as monitoring appended.
bool ReopenNewestPage(StorageParts& system, RecordWindow& window);

// Moves an open window by a key word, by the rules of its use; in
// cumulative mode the records passed over are added to or taken from the
// totals.
MoveResult MoveRecordWindow(StorageParts& system, RecordWindow& window, WindowMove move);

// One record of a page: its date and time and the texts of every channel
// (a number, "NA" or "EXP"; the running total in cumulative mode). No
// channels when the index entry or its record could not be read.
struct PageRecord {
    std::string Date;
    std::string Time;
    std::vector<std::string> Channels;
};

// The records first..first + page - 1 (not past the last), with the channel
// names and units of the data file that holds the first of them (no units
// for the resultants).
struct RecordPage {
    std::vector<std::string> names;
    std::vector<std::string> units;
    std::vector<PageRecord> records;
};

// Reads the window's page. A data file an entry names that is missing is
// "The data file ... cannot be found." (DISPLAY 9 and 4) and false: the
// review ends.
bool ReadRecordPage(StorageParts& system, RecordWindow& window, RecordPage& page);

// Reads the records of entries `from`..`to` of the window's index the way a
// page reads them, one at a time in order, for `visit` until it gives false:
// an entry or record that is not a whole one comes without channels (and
// without date and time for an entry). The names and units of `headers` are
// those of the data file of the first whole entry. False when a data file an entry
// names is missing (reported, as for a page).
bool ReadWindowRecords(StorageParts& system, const RecordWindow& window, std::int32_t from,
                       std::int32_t to, RecordPage& headers,
                       const std::function<bool(std::int32_t, PageRecord&)>& visit);

}  // namespace vtx
