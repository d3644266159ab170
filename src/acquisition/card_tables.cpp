/*
 * Counts the installed cards and sizes the card and point tables to match. SizePointTables saves
 * the DAS-8 output nibbles, re-creates every table and puts the nibbles back, in that order,
 * because recreate zeroes the rows.
 */
#include "acquisition/card_tables.h"

#include <algorithm>

namespace vtx {

namespace {

// Only existing rows are saved. If the table goes from 3 cards to 2 and back to 3, the nibble of
// card 3 stays in Das8Nibbles meanwhile and is restored.
void keepDas8Nibbles(CardTables& tables) {
    const int kept = std::min(tables.Das8.count(), CardBank::kMaxCards);
    for (int card = 1; card <= kept; ++card) {
        tables.Das8Nibbles.at(card) = tables.Das8.at(card).settings.OutputNibble;
    }
}

void restoreDas8Nibbles(CardTables& tables) {
    const int restored = std::min(tables.Das8.count(), CardBank::kMaxCards);
    for (int card = 1; card <= restored; ++card) {
        tables.Das8.at(card).settings.OutputNibble = tables.Das8Nibbles.at(card);
    }
}

// Start-up mode ignores the configuration, giving one row even to a type with no installed cards.
int rowsFor(const GeneralSettings& settings, int cardType, int mode) {
    return mode == table_size::kStartUp ? 1 : InstalledCardCount(settings, cardType);
}

}  // namespace

const CardTypeInfo* FindCardType(int cardType) {
    const auto found =
        std::find_if(kCardTypeTable.begin(), kCardTypeTable.end(),
                     [cardType](const CardTypeInfo& type) { return type.number == cardType; });
    // The pointer refers to the constant table, so it stays valid for the whole run and is not to
    // be freed.
    return found == kCardTypeTable.end() ? nullptr : &*found;
}

int InstalledCardCount(const GeneralSettings& settings, int cardType) {
    switch (cardType) {
        case card_type::kDas8:
            return settings.Das8.count;
        case card_type::kExp16:
            return settings.Exp16Count;
        case card_type::kPio:
            return settings.Pio.count;
        case card_type::kCtm05:
            return settings.Ctm05.count;
        case card_type::kMtherm20:
            return settings.Mtherm20Count;
        case card_type::kMao8:
            return settings.Mao8Count;
        case card_type::kResultants:
            return 1;
        default:
            return 0;
    }
}

void SizePointTables(CardTables& tables, const GeneralSettings& settings, int mode) {
    keepDas8Nibbles(tables);
    tables.Das8.recreate(rowsFor(settings, card_type::kDas8, mode));
    tables.Exp16.recreate(rowsFor(settings, card_type::kExp16, mode));
    tables.Pio.recreate(rowsFor(settings, card_type::kPio, mode));
    tables.Ctm05.recreate(rowsFor(settings, card_type::kCtm05, mode));
    tables.Mtherm20.recreate(rowsFor(settings, card_type::kMtherm20, mode));
    tables.Mao8.recreate(rowsFor(settings, card_type::kMao8, mode));
    restoreDas8Nibbles(tables);
    // A start-up sizing leaves the gap history alone.
    if (mode == table_size::kCurrent) {
        tables.Acquisition.Gaps.Fill(settings.AcquisitionInterval);
    }
}

}  // namespace vtx
