#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vtx {

struct FormsParts;

// The list sets of the stored-data settings forms: which fields of "TabSet",
// "PrtSet" and "GphSet" list dates and times.
inline constexpr std::string_view kTableDateTimes = "DtTmTab";
inline constexpr std::string_view kPrintDateTimes = "DtTmPrt";
inline constexpr std::string_view kGraphDateTimes = "DtTmGph";

// The pick list of a date or time field of a stored-data settings form,
// from the index of the card the form names: its distinct dates in index
// order, or the times stored on the date of the field before, from the
// date's first entry on. A list too long for memory is thinned (the screen
// "DTTMMSG" meanwhile). Reports and gives no list when the index is missing,
// the date is not in it, or the list cannot be held; any other list set or
// field has no list.
std::vector<std::string> DateTimeList(FormsParts& system, std::string_view listSet, int field,
                                      const std::vector<std::string>& texts);

// Every n-th entry of a list that does not fit in memory: every 5th of up to
// 100 entries, 10th up to 1000, 50th up to 5000, 100th beyond; the first
// entry is always kept.
std::vector<std::string> ThinnedList(const std::vector<std::string>& list);

// Whether a list of `entries` fits in `freeMemory` bytes beside the
// program's reserve.
bool ListFits(std::int64_t entries, std::int64_t freeMemory);

}  // namespace vtx
