#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vtx {

struct ControlParts;

// The card loaders' side of the Control Operation Table: after a card of an
// output type (DAS-8, PIO, MAO-8) was loaded, its named output slots are
// entries of the table and the slots that stopped being outputs are not.

// A named output of a loaded card.
struct OutputSlot {
    std::string name;
    int slot = 0;
};

// The named outputs of card `card` of type `cardType`: a DAS-8 card's OP1..OP4
// (slots 9..12) while its digital lines are on, except those of card 1 while
// EXP-16 cards are installed (the multiplexers use them); a PIO card's bits
// set to output; an MAO-8 board's outputs from its first to its last.
std::vector<OutputSlot> CardOutputSlots(const ControlParts& system, int cardType, int card);

// Brings the table in line with one card: its entries that no longer name
// one of its outputs are cleared, every output is registered, the table is
// compacted (and saved when it changed) and every output is checked to have
// its entry (the table-full signal otherwise).
void RegisterCardOutputs(ControlParts& system, int cardType, int card);

// The same for every loaded card of the three output types.
void RegisterEveryCardOutput(ControlParts& system);

// After the loads: when the table-full signal is raised, SCREEN2 25 (kind
// 101), once; the signal then records that it was reported. True when the
// table is full.
bool ReportFullTable(ControlParts& system);

// Removal of a card type's entries, by the key a card set-up gives: "Pio",
// "MetraBus" (the MAO-8 entries), "Das-8" every entry of the type; "PioCd",
// "MaoCd", "DasCd" those above the card count; "DasOut" those of the card;
// "DasExpOut" those of DAS-8 card 1; "All" every entry, without asking.
// The others ask first (CONTROL 12 + the type + 13 or 14, kind 50), when
// there is an entry to remove; Esc removes nothing, leaves ReplyFlag "Y" and
// gives false. While the entries
// go, the library screen "CtrlPts" shows in the box of rows 13..20, columns
// 32..56; then the table is compacted.
bool RemoveCardEntries(ControlParts& system, std::string_view key, int cardNumber);

}  // namespace vtx
