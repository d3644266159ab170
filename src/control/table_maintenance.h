#pragma once

#include <array>
#include <string>
#include <string_view>

#include "control/control_table.h"

namespace vtx {

struct ControlParts;

// How the Control Operation Table follows the output channels the card
// set-ups declare. Names are compared without regard to case everywhere, as
// point names are unique only so.

// The names of a card's entries ("Initial1"): element c is entry c's name
// when it controls an output of that card type and card, else empty.
using EntryNames = std::array<std::string, control::kEntries>;
EntryNames EntriesOfCard(const ControlTables& tables, std::string_view cardType, int card);
// "Initial2": every element equal to the name becomes empty.
void DropName(EntryNames& names, std::string_view name);
// "Initial3": every entry whose element is still named is cleared.
void ClearNamedEntries(ControlTables& tables, const EntryNames& names);

// Registers an output (a digital one of "Das" or "Pio", an analog one of
// "Mao"): nothing when an entry has the name already (on another card too);
// otherwise the first free entry gets it, state "OFF", no control type,
// settings at their defaults and every equation zero. Examining entry 24
// while it is in use raises the table-full signal; without a free entry
// nothing else happens. An entry that already has the name for this card
// follows the output to its slot.
void RegisterOutput(ControlTables& tables, std::string_view name, std::string_view cardType,
                    int card, int slot);
// "I" of a PIO bit: the first entry with the name is cleared.
void UnregisterOutput(ControlTables& tables, std::string_view name);
// "NumChk": without an entry of the name, ReplyFlag "Y" and the table-full
// signal raised.
bool CheckRegistered(ControlParts& system, std::string_view name);
// "GetRid": entry k cleared when the name is not empty.
void ClearEntryNamed(ControlTables& tables, int entry, std::string_view name);
// "GetRid2": the first entry of the card type (containing the text), card and
// slot cleared.
void ClearEntryOfSlot(ControlTables& tables, std::string_view cardType, int card, int slot);

// "Compact": the entries in use sorted by name into entries 1..count, each
// with its settings and equations; the rest cleared; then the tables saved.
void CompactControlTable(ControlParts& system);

// The sorting and counting of Compact without the save.
void SortControlTable(ControlTables& tables);

}  // namespace vtx
