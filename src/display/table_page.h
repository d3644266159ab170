#pragma once

#include <string>
#include <vector>

namespace vtx {

struct FormDefinition;
struct RecordPage;
struct RecordWindow;

// The first field of page row `row` (from 1) of the stored table "DisPas":
// its date; the time and the six channel values follow.
inline constexpr int TableRowField(int row) {
    return 8 * row + 5;
}

// The texts of the stored table's fields [1..n] for a page: the names
// (fields 1-6) and units (7-12) of the six channels from the window's start
// channel, blank past the card's channels; then per record its date, its
// time and the six values fitted into their fields. Rows past the page's
// records stay blank.
void FillTablePage(const RecordWindow& window, const RecordPage& page, const FormDefinition& form,
                   std::vector<std::string>& texts);

}  // namespace vtx
