/*
 * Turns one row of the card tables into the contents of a data record and hands it to
 * AppendRecord. AppendCardRecord calls gatherCard, which picks the table and channel-use code for
 * the card type; gatherRow checks that the row exists, and inputCardContents collects names, units
 * and marked values slot by slot. The tables are only read here, so resetting counters after a
 * write is left to the caller.
 */
#include "acquisition/card_records.h"

#include <string_view>

#include "acquisition/acquisition_parts.h"
#include "acquisition/channel_use.h"

namespace vtx {

namespace {

// The channel-use code and its numbering of a DAS-8 slot: analog channels,
// then the digital bits, then the counters.
struct Das8SlotCode {
    std::string_view code;
    int slot;
};

// Renumbers from 1 within each group: slot kFirstOutput becomes DSI 1 and the slot after it DSI 2,
// while slot kFirstCounter becomes DSC 1. The tests rely on the groups following each other in
// ascending order.
Das8SlotCode das8SlotCode(int slot) {
    if (slot <= das8_slot::kLastAnalog) {
        return {"DAS", slot};
    }
    if (slot <= das8_slot::kLastInput) {
        return {"DSI", slot - das8_slot::kFirstOutput + 1};
    }
    return {"DSC", slot - das8_slot::kFirstCounter + 1};
}

template <typename Card>
CardContents inputCardContents(const AcquisitionParts& system, const Card& row,
                               std::string_view code, int card) {
    CardContents contents;
    for (int slot = 1; slot <= Card::kSlots; ++slot) {
        Das8SlotCode use{code, slot};
        if (code == "DAS") {
            use = das8SlotCode(slot);
        }
        // Only the channel-use lookup takes the renumbered slot; the row's own arrays are still
        // indexed by the card-wide slot. The three lists grow together, so equal positions
        // describe the same slot.
        const int state = ChannelUse(system.cards, system.settings, use.code, card, use.slot);
        contents.names.push_back(row.settings.Names.at(slot));
        contents.units.push_back(row.parameters.at(slot).Units);
        contents.channels.push_back({row.values.at(slot).Full, ChannelMarker(state)});
    }
    return contents;
}

template <typename Card>
bool gatherRow(const AcquisitionParts& system, const CardRows<Card>& rows, std::string_view code,
               int card, CardContents& contents) {
    // Checked first because at() throws for a card outside 1..count; contents is then left as it
    // was.
    if (!rows.has(card)) {
        return false;
    }
    contents = inputCardContents(system, rows.at(card), code, card);
    return true;
}

bool gatherCard(const AcquisitionParts& system, int cardType, int card, CardContents& contents) {
    const CardTables& cards = system.cards;
    switch (cardType) {
        case card_type::kDas8:
            return gatherRow(system, cards.Das8, "DAS", card, contents);
        case card_type::kExp16:
            return gatherRow(system, cards.Exp16, "EXP", card, contents);
        case card_type::kPio:
            return gatherRow(system, cards.Pio, "PIO", card, contents);
        case card_type::kCtm05:
            return gatherRow(system, cards.Ctm05, "CTM", card, contents);
        case card_type::kMtherm20:
            return gatherRow(system, cards.Mtherm20, "MTH", card, contents);
        // MAO-8 boards and resultants end up here too, so no record is gathered for them.
        default:
            return false;
    }
}

}  // namespace

RecordStamp CycleStamp(const AcquisitionParts& system) {
    return {system.global.TodayText, system.tick.RecordTime, system.global.TodayCode};
}

bool AppendCardRecord(AcquisitionParts& system, int cardType, int card, const RecordStamp& stamp) {
    CardContents contents;
    if (!gatherCard(system, cardType, card, contents)) {
        return false;
    }
    return AppendRecord(system, cardType, card, stamp, contents);
}

}  // namespace vtx
