/*
 * Builds the lists of dates or times offered for the initial and final fields of the table, print
 * and graph forms. DateTimeList finds the form's row in kListSets, works out the card's index file
 * from the form's texts, reads the list from it and closes the file again. A time list depends on
 * the date already entered in the matching date field. The list is then held against free memory
 * and returned whole, thinned to every n-th entry, or empty after a message.
 */
#include "display/date_time_lists.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>

#include "acquisition/card_tables.h"
#include "display/display_card_types.h"
#include "display/display_form.h"
#include "formats/screen_library.h"
#include "forms/forms_parts.h"
#include "storage/index_file.h"
#include "storage/record_layout.h"
#include "support/messages/message_table.h"
#include "support/screen_services.h"
#include "support/strings.h"

namespace vtx {

namespace {

// The fields of one list set's form.
struct ListSet {
    // The field numbers are positions in the form's texts. A date and a time belong together when
    // they have the same index in their arrays.
    std::string_view name;
    int cardTypeField;
    int cardNumberField;
    std::array<int, 2> dateFields;  // initial, final
    std::array<int, 2> timeFields;  // each after its date
    // Chooses which message reports a missing index file.
    bool graph;
};

// In the graph row, for example, fields 24 and 25 are the initial date and time, 26 and 27 the
// final ones.
constexpr auto kListSets = std::to_array<ListSet>({
    {kTableDateTimes, 1, 2, {7, 9}, {8, 10}, false},
    {kPrintDateTimes, 1, 2, {6, 8}, {7, 9}, false},
    {kGraphDateTimes, 2, 4, {24, 26}, {25, 27}, true},
});

constexpr std::string_view kNoSetupFile = "The file for this setup does not exist.";
constexpr std::string_view kCorruptIndex = "Index file is corrupted for this data.";

// Data-segment bytes a list needs per entry and in all, beyond the reserve
// the program keeps, and far-memory bytes per entry and in all.
constexpr std::int64_t kNearPerEntry = 15;
constexpr std::int64_t kNearFixed = 260;
constexpr std::int64_t kNearReserve = 12000;
constexpr std::int64_t kFarPerEntry = 8;
constexpr std::int64_t kFarFixed = 200;
// Too short to be worth thinning, and too short once thinned.
constexpr std::size_t kShortestThinned = 15;
constexpr std::size_t kFewestKept = 3;

// A list of up to `upTo` entries, that number included, keeps one entry in `every`.
struct ThinningStep {
    std::size_t upTo;
    std::size_t every;
};
// The steps must stay in ascending order, as ThinnedList takes the first one that is large enough.
// Lists of more than 5000 entries use kThinningBeyond.
constexpr auto kThinning = std::to_array<ThinningStep>({{100, 5}, {1000, 10}, {5000, 50}});
constexpr std::size_t kThinningBeyond = 100;

std::string display(int number) {
    return MessageText(MessageModule::Display, number);
}

// Gives null for a name that is in no row; otherwise the pointer leads into the constant table and
// stays valid.
const ListSet* listSetOf(std::string_view name) {
    const auto* row = std::find_if(kListSets.begin(), kListSets.end(),
                                   [&](const ListSet& set) { return set.name == name; });
    return row == kListSets.end() ? nullptr : row;
}

// The index of the card the form names; empty when the form names none.
std::string indexFileOf(const FormsParts& system, const ListSet& set,
                        const std::vector<std::string>& texts) {
    const int cardType = CardTypeOfChoice(FieldText(texts, set.cardTypeField));
    const RecordLayout* layout = RecordLayoutOf(cardType);
    // A card type without a record layout has no index, and the empty name makes DateTimeList
    // report the file as missing.
    if (layout == nullptr) {
        return {};
    }
    // Resultants use card 1 whatever the card number field holds.
    const int card = cardType == card_type::kResultants
                         ? 1
                         : static_cast<int>(DigitsToLong(FieldText(texts, set.cardNumberField)));
    return IndexFileName(*layout, system.global.DataDir, card);
}

// Gives each date once, in the order of first appearance: entries dated A, A, B, A give A, B.
std::vector<std::string> datesOf(FileServices& files, int handle) {
    std::vector<std::string> dates;
    std::set<std::string, std::less<>> seen;
    ScanIndexEntries(files, handle, 1, [&](std::int32_t, std::string_view entry) {
        const std::string_view date = EntryDate(entry);
        // Comparing with the last date first saves a set lookup during a run of equal dates; the
        // set catches a date that comes back later in the index.
        if ((dates.empty() || dates.back() != date) && seen.emplace(date).second) {
            dates.emplace_back(date);
        }
        return true;
    });
    return dates;
}

// Starts at the date's first entry and does not stop at another date, so times are also found
// where the date comes back further on. Equal times are kept as often as they occur.
std::vector<std::string> timesOf(FileServices& files, int handle, std::int32_t first,
                                 const std::string& date) {
    std::vector<std::string> times;
    ScanIndexEntries(files, handle, first, [&](std::int32_t, std::string_view entry) {
        if (EntryDate(entry) == date) {
            times.emplace_back(EntryTime(entry));
        }
        return true;
    });
    return times;
}

// The list the field asks for from the open index; reports a date it does
// not hold.
std::vector<std::string> listFromIndex(FormsParts& system, const ListSet& set, int field,
                                       const std::vector<std::string>& texts,
                                       const std::string& name, int handle) {
    FileServices& files = system.files;
    if (field == set.dateFields[0] || field == set.dateFields[1]) {
        return datesOf(files, handle);
    }
    // DateTimeList has already checked that the field belongs to the set, so what is not the
    // initial time here is the final time.
    const int dateField = field == set.timeFields[0] ? set.dateFields[0] : set.dateFields[1];
    // Padded to 8 characters because the text is compared for equality with the date of each
    // entry.
    const std::string date = PadRight(FieldText(texts, dateField), 8);
    const std::int32_t first = FindIndexEntry(system, name, date, "");
    if (first <= 0) {
        // A negative result means an index that cannot be used, 0 a date that is not in it; a
        // positive one is the entry where the scan for times begins.
        ShowMessage(system, first < 0 ? std::string(kCorruptIndex) : display(16),
                    message_kind::kNotice);
        return {};
    }
    return timesOf(files, handle, first, date);
}

// The list as memory allows: whole, or thinned while "DTTMMSG" is shown.
std::vector<std::string> heldList(FormsParts& system, std::vector<std::string> list) {
    const std::int64_t freeMemory = system.machine.facts.freeMemory;
    if (ListFits(static_cast<std::int64_t>(list.size()), freeMemory)) {
        return list;
    }
    std::vector<std::string> thinned;
    if (list.size() > kShortestThinned) {
        TextScreen& screen = system.machine.screen;
        // The whole screen is saved, since the message screen covers it while the list is thinned,
        // and is put back afterwards.
        const SavedRect saved = SaveRect(screen, 1, 1, screen.rows(), TextScreen::kColumns);
        ShowLibraryScreen(system, system.global.ProgramDir + "ScrLib.QSL", "DTTMMSG",
                          system.global.BlackAndWhite, LibraryOption::KeepMode);
        thinned = ThinnedList(list);
        RestoreRect(screen, saved);
    }
    // A list of 15 entries or fewer was not thinned, so `thinned` is still empty and is refused
    // here. The shortest one that is thinned, with 16 entries, keeps 4 and passes the first test.
    if (thinned.size() <= kFewestKept ||
        !ListFits(static_cast<std::int64_t>(thinned.size()), freeMemory)) {
        ShowMessage(system, display(18), message_kind::kNotice);
        return {};
    }
    return thinned;
}

bool isListField(const ListSet& set, int field) {
    return std::ranges::find(set.dateFields, field) != set.dateFields.end() ||
           std::ranges::find(set.timeFields, field) != set.timeFields.end();
}

}  // namespace

// Both needs are measured against the same free memory. For 1000 entries the first is 15000 + 260
// + 12000 = 27260 bytes, the second 8000 + 200 = 8200.
bool ListFits(std::int64_t entries, std::int64_t freeMemory) {
    return freeMemory >= kNearPerEntry * entries + kNearFixed + kNearReserve &&
           freeMemory >= kFarPerEntry * entries + kFarFixed;
}

// Keeps the first entry and then every n-th; the last one stays only if the step lands on it. From
// 250 entries the step is 10, which keeps 25, at indexes 0 to 240.
std::vector<std::string> ThinnedList(const std::vector<std::string>& list) {
    const auto* step = std::find_if(kThinning.begin(), kThinning.end(),
                                    [&](const ThinningStep& s) { return list.size() <= s.upTo; });
    const std::size_t every = step == kThinning.end() ? kThinningBeyond : step->every;
    std::vector<std::string> kept;
    for (std::size_t index = 0; index < list.size(); index += every) {
        kept.push_back(list[index]);
    }
    return kept;
}

std::vector<std::string> DateTimeList(FormsParts& system, std::string_view listSet, int field,
                                      const std::vector<std::string>& texts) {
    const ListSet* set = listSetOf(listSet);
    // An unknown set or a field without a list gives an empty result and no message.
    if (set == nullptr || !isListField(*set, field)) {
        return {};
    }
    const std::string name = indexFileOf(system, *set, texts);
    FileServices& files = system.files;
    if (name.empty() || !files.FileExists(name)) {
        ShowMessage(system, set->graph ? display(17) : std::string(kNoSetupFile),
                    message_kind::kNotice);
        return {};
    }
    const int handle = files.OpenFile(name);
    // A file that exists but cannot be opened is reported in the same way as a corrupt index.
    if (handle < 0) {
        ShowMessage(system, kCorruptIndex, message_kind::kNotice);
        return {};
    }
    std::vector<std::string> list = listFromIndex(system, *set, field, texts, name, handle);
    // listFromIndex returns here after its own messages too, so this one call closes the file in
    // both cases.
    files.CloseFile(handle);
    // An empty list skips heldList, which could otherwise add a memory message to the one already
    // shown.
    return list.empty() ? list : heldList(system, std::move(list));
}

}  // namespace vtx
