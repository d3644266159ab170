/*
 * Keeps the entries of the control table in step with the outputs of the cards, finding them by
 * linear scans over entries 1 to kEntries. To drop a card's stale outputs, EntriesOfCard collects
 * the names, DropName strikes out those still wanted and ClearNamedEntries clears the rest.
 * Clearing leaves gaps, which RegisterOutput fills and SortControlTable closes. The changes stay
 * in memory until CompactControlTable saves them. Entry numbers start at 1 and the name array at
 * 0, hence the k - 1.
 */
#include "control/table_maintenance.h"

#include <algorithm>
#include <vector>

#include "control/control_parts.h"
#include "control/control_store.h"
#include "support/strings.h"

namespace vtx {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return UCase(TrimBoth(a)) == UCase(TrimBoth(b));
}

// Right-aligned in two characters: slot 5 gives " 5", slot 12 gives "12". The remainder keeps a
// slot of 0 or more to two digits, so the padding length cannot go below zero.
std::string channelText(int slot) {
    const std::string digits = std::to_string(slot % 100);
    return std::string(2 - digits.size(), ' ') + digits;
}

std::string cardDigit(int card) {
    return std::to_string(card % 10);
}

bool isCard(const ControlEntry& entry, std::string_view cardType, int card) {
    return entry.inUse() && entry.CardType == cardType && entry.card() == card;
}

}  // namespace

EntryNames EntriesOfCard(const ControlTables& tables, std::string_view cardType, int card) {
    EntryNames names;
    for (int k = 1; k <= control::kEntries; ++k) {
        const ControlEntry& entry = tables.at(k);
        if (isCard(entry, cardType, card)) {
            names.at(static_cast<std::size_t>(k - 1)) = entry.Name;
        }
    }
    return names;
}

// Strikes out every match, not just the first, so that ClearNamedEntries spares all entries of
// that name.
void DropName(EntryNames& names, std::string_view name) {
    for (std::string& element : names) {
        if (!element.empty() && sameName(element, name)) {
            element.clear();
        }
    }
}

// Works by position, so the table must not be sorted between collecting the names and this call.
void ClearNamedEntries(ControlTables& tables, const EntryNames& names) {
    for (int k = 1; k <= control::kEntries; ++k) {
        if (!TrimBoth(names.at(static_cast<std::size_t>(k - 1))).empty()) {
            ClearEntry(tables, k);
        }
    }
}

void RegisterOutput(ControlTables& tables, std::string_view name, std::string_view cardType,
                    int card, int slot) {
    // The whole table is searched for the name before a free entry is taken, because the name may
    // stand behind a gap.
    for (int k = 1; k <= control::kEntries; ++k) {
        ControlEntry& entry = tables.at(k);
        if (entry.inUse() && sameName(entry.Name, name)) {
            if (isCard(entry, cardType, card)) {
                entry.Channel = channelText(slot);
            }
            return;
        }
    }
    int free = 0;
    for (int k = 1; k <= control::kEntries && free == 0; ++k) {
        if (!tables.at(k).inUse()) {
            free = k;
        } else if (k == control::kEntries) {
            // The search stops at the first free entry, so the last one is found in use only when
            // the table has no free entry at all.
            tables.TableFull = ControlTables::kTableFull;
        }
    }
    if (free == 0) {
        return;
    }
    // The table-full signal is put back after the clearing, so registering an output does not
    // change it here.
    const int full = tables.TableFull;
    ClearEntry(tables, free);
    tables.TableFull = full;
    ControlEntry& entry = tables.at(free);
    // Names are stored trimmed, cut and padded to a fixed width; sameName trims both sides, so the
    // padding does not hinder a match.
    entry.Name = PadRight(Left(TrimBoth(name), kPointNameLength), kPointNameLength);
    entry.CardType = std::string(cardType);
    entry.PortKind = cardType == control::kMao ? "A" : "D";
    entry.State = std::string(control::kOff);
    entry.CardNumber = cardDigit(card);
    entry.Channel = channelText(slot);
}

void UnregisterOutput(ControlTables& tables, std::string_view name) {
    for (int k = 1; k <= control::kEntries; ++k) {
        if (tables.at(k).inUse() && sameName(tables.at(k).Name, name)) {
            ClearEntry(tables, k);
            return;
        }
    }
}

bool CheckRegistered(ControlParts& system, std::string_view name) {
    ControlTables& tables = system.control;
    for (int k = 1; k <= control::kEntries; ++k) {
        if (tables.at(k).inUse() && sameName(tables.at(k).Name, name)) {
            return true;
        }
    }
    system.global.ReplyFlag = "Y";
    tables.TableFull = ControlTables::kTableFull;
    return false;
}

// The name only decides whether to clear and is not compared with the entry's own, so the entry
// number must date from after the last sort.
void ClearEntryNamed(ControlTables& tables, int entry, std::string_view name) {
    if (!TrimBoth(name).empty() && entry >= 1 && entry <= control::kEntries) {
        ClearEntry(tables, entry);
    }
}

void ClearEntryOfSlot(ControlTables& tables, std::string_view cardType, int card, int slot) {
    for (int k = 1; k <= control::kEntries; ++k) {
        const ControlEntry& entry = tables.at(k);
        // The card type needs only to contain the given text here, whereas isCard asks for an
        // exact match.
        if (entry.inUse() && entry.CardType.find(cardType) != std::string::npos &&
            entry.card() == card && entry.slot() == slot) {
            ClearEntry(tables, k);
            return;
        }
    }
}

void SortControlTable(ControlTables& tables) {
    // The entries in use are copied out first, since writing the sorted ones back overwrites the
    // table from entry 1 on.
    std::vector<ControlEntry> used;
    for (int k = 1; k <= control::kEntries; ++k) {
        if (tables.at(k).inUse()) {
            used.push_back(tables.at(k));
        }
    }
    // A stable sort keeps entries of equal name in their earlier order.
    std::stable_sort(used.begin(), used.end(),
                     [](const ControlEntry& a, const ControlEntry& b) { return a.Name < b.Name; });
    const int full = tables.TableFull;
    for (int k = 1; k <= control::kEntries; ++k) {
        // With "B" in entry 3 and "A" in entry 7, "A" goes to entry 1, "B" to entry 2, the rest
        // are cleared and Count becomes 2.
        const auto index = static_cast<std::size_t>(k - 1);
        if (index < used.size()) {
            tables.at(k) = used[index];
        } else {
            ClearEntry(tables, k);
        }
    }
    tables.TableFull = full;
    tables.Count = static_cast<int>(used.size());
}

// Sorting comes first so that the saved tables have the compacted order.
void CompactControlTable(ControlParts& system) {
    SortControlTable(system.control);
    SaveControlTables(system);
}

}  // namespace vtx
