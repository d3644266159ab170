/*
 * Derives an entry's in-use state, card, slot and action key from its text columns, and empties or
 * counts entries.
 */
#include "control/control_table.h"

#include "support/strings.h"

namespace vtx {

bool ControlEntry::inUse() const {
    if (Name.empty()) {
        return false;
    }
    const auto code = static_cast<unsigned char>(Name.front());
    // The test goes by character code: a name starting with ":" passes, while one starting with
    // "-" or "{" counts as free.
    return code >= '0' && code <= 'z';
}

int ControlEntry::card() const {
    return static_cast<int>(DigitsToLong(TrimBoth(CardNumber)));
}

int ControlEntry::slot() const {
    return static_cast<int>(DigitsToLong(TrimBoth(Channel)));
}

std::string ControlEntry::digitalActionKey() const {
    if (ControlType == "E") {
        return Equation.ActionKey;
    }
    if (ControlType == "O") {
        return OnOff.ActionKey;
    }
    return "D";
}

void ClearEntry(ControlTables& tables, int entry) {
    tables.at(entry) = ControlEntry{};
    // Count is left alone, so callers compact afterwards to keep entries 1..Count in use.
    tables.TableFull = 0;
}

int CountEntriesInUse(const ControlTables& tables) {
    int count = 0;
    for (int entry = 1; entry <= control::kEntries; ++entry) {
        count += tables.at(entry).inUse() ? 1 : 0;
    }
    return count;
}

}  // namespace vtx
