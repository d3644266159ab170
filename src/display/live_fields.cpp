/*
 * Fills the name and value fields of a card's display form, from the live card tables or from a
 * stored record. The group table of the card type ties each run of points to its fields, slots and
 * channel numbers. The fill functions walk that table, fetch each point with ReadLivePoint, turn
 * its value into a number text or a marker, and write it through setField. Each fill first clears
 * the texts to the form's size, so nothing of an earlier card stays behind. The system tables are
 * only read.
 */
#include "display/live_fields.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "acquisition/channel_use.h"
#include "calc/calc_parts.h"
#include "formats/form_definition.h"
#include "storage/data_files.h"
#include "storage/value_fit.h"
#include "support/number_text.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr std::string_view kNotAvailable = "NA";
constexpr std::string_view kExp16Marker = "EXP";
// EXP-16 channels within the card's range show one decimal.
constexpr std::string_view kExp16Picture = "####.#";

// Which markers a group of fields shows.
enum class Markers {
    ChannelUse,  // "NA" / "EXP" as the channel-use test says
    Never,       // always the value
};

// A run of points shown side by side: names from one field on, values from
// another, slots from the first slot on; the channel-use code numbers them
// from the first channel.
struct FieldGroup {
    int firstName;
    int firstValue;
    int count;
    int firstSlot;
    std::string_view code;
    int firstChannel;
    Markers markers;
    // On DAS-8 card 1 the stored output bits read "EXP" while EXP-16 cards
    // are installed: the cards' channel address drives them.
    bool storedExp16 = false;
    // Stored as read, whatever the card's settings say now.
    bool storedAsRead = false;
};

// In each row the values start right after the names, so firstValue is firstName + count. The
// second row puts slots 9 to 12 in name fields 17 to 20 and value fields 21 to 24; the third
// continues with slots 13 to 15 as "DSI" channels 5 to 7. Rows must not share fields, or a later
// group would overwrite an earlier one.
constexpr auto kDas8Groups = std::to_array<FieldGroup>({
    {1, 9, 8, 1, "DAS", 1, Markers::ChannelUse},
    {17, 21, 4, 9, "DSI", 1, Markers::ChannelUse, true, true},
    {25, 28, 3, 13, "DSI", 5, Markers::Never, false, true},
    {31, 33, 2, 16, "DSC", 1, Markers::ChannelUse, false, true},
});
constexpr auto kExp16Groups =
    std::to_array<FieldGroup>({{1, 17, 16, 1, "EXP", 1, Markers::ChannelUse}});
constexpr auto kPioGroups =
    std::to_array<FieldGroup>({{1, 25, 24, 1, "PIO", 1, Markers::ChannelUse}});
constexpr auto kCtm05Groups =
    std::to_array<FieldGroup>({{1, 6, 5, 1, "CTM", 1, Markers::ChannelUse}});
constexpr auto kMtherm20Groups =
    std::to_array<FieldGroup>({{1, 21, 20, 1, "MTH", 1, Markers::ChannelUse}});
constexpr auto kMao8Groups =
    std::to_array<FieldGroup>({{1, 9, 8, 1, "MAO", 1, Markers::ChannelUse}});
constexpr auto kResultantGroups =
    std::to_array<FieldGroup>({{1, 17, 16, 1, "RES", 1, Markers::Never}});

// An unknown card type gives an empty span, so the fill functions leave a form of blank texts.
std::span<const FieldGroup> groupsOf(int cardType) {
    switch (cardType) {
        case card_type::kDas8:
            return kDas8Groups;
        case card_type::kExp16:
            return kExp16Groups;
        case card_type::kPio:
            return kPioGroups;
        case card_type::kCtm05:
            return kCtm05Groups;
        case card_type::kMtherm20:
            return kMtherm20Groups;
        case card_type::kMao8:
            return kMao8Groups;
        case card_type::kResultants:
            return kResultantGroups;
        default:
            return {};
    }
}

// Slots count from 1. A missing card or a slot outside the card type's range gives the default
// point, which the callers treat as not held; the test must come before the row is fetched.
template <typename Card>
LivePoint inputPoint(const CardRows<Card>& rows, int card, int slot, ValueSet set) {
    if (!rows.has(card) || slot < 1 || slot > Card::kSlots) {
        return {};
    }
    const Card& row = rows.at(card);
    const PointValues& values = row.values.at(slot);
    return {true, row.settings.Names.at(slot),
            set == ValueSet::Full ? values.Full : values.Instant};
}

// An output has a single value, so there is no choice between full and instant.
LivePoint mao8Point(const CardRows<Mao8Card>& rows, int board, int output) {
    if (!rows.has(board) || output < 1 || output > Mao8Card::kSlots) {
        return {};
    }
    const Mao8Card& row = rows.at(board);
    return {true, row.settings.Names.at(output), row.outputs.at(output)};
}

LivePoint resultantPoint(const ResultantTables& resultants, int k, ValueSet set) {
    if (k < 1 || k > ResultantTables::kCount) {
        return {};
    }
    const Resultant& result = resultants.Results.at(k);
    return {true, result.Name, set == ValueSet::Full ? result.Full : result.Instant};
}

}  // namespace

// The card number is ignored for resultants, where the slot is the resultant's number. For MAO-8
// cards the value set is ignored.
LivePoint ReadLivePoint(const CalcParts& system, int cardType, int card, int slot, ValueSet set) {
    const CardTables& cards = system.cards;
    switch (cardType) {
        case card_type::kDas8:
            return inputPoint(cards.Das8, card, slot, set);
        case card_type::kExp16:
            return inputPoint(cards.Exp16, card, slot, set);
        case card_type::kPio:
            return inputPoint(cards.Pio, card, slot, set);
        case card_type::kCtm05:
            return inputPoint(cards.Ctm05, card, slot, set);
        case card_type::kMtherm20:
            return inputPoint(cards.Mtherm20, card, slot, set);
        case card_type::kMao8:
            return mao8Point(cards.Mao8, card, slot);
        case card_type::kResultants:
            return resultantPoint(system.resultants, slot, set);
        default:
            return {};
    }
}

namespace {

// MAO-8 outputs have a test of their own; the other codes share ChannelUse.
int channelUse(const CalcParts& system, const FieldGroup& group, int card, int channel) {
    if (group.code == "MAO") {
        return Mao8OutputUse(system.cards, card, channel);
    }
    return ChannelUse(system.cards, system.settings, group.code, card, channel);
}

// Both ends of the range count as inside, and a card that is not there has no range.
bool insideExp16Range(const CalcParts& system, int card, int channel) {
    const CardRows<Exp16Card>& rows = system.cards.Exp16;
    return rows.has(card) && channel >= rows.at(card).settings.StartChannel &&
           channel <= rows.at(card).settings.EndChannel;
}

std::string valueText(const CalcParts& system, int cardType, int card, int channel, float value) {
    if (cardType == card_type::kExp16 && insideExp16Range(system, card, channel)) {
        return FormatNumber(value, kExp16Picture);
    }
    return Str(value);
}

// Form fields count from 1; a field the form does not have gets width 0.
int widthOf(const FormDefinition& form, int field) {
    return field >= 1 && field <= form.count()
               ? form.fields[static_cast<std::size_t>(field)].width()
               : 0;
}

// A field outside the texts is dropped without notice, so a form shorter than its group table is
// filled as far as it reaches.
void setField(std::vector<std::string>& texts, int field, std::string text) {
    if (field >= 1 && static_cast<std::size_t>(field) < texts.size()) {
        texts[static_cast<std::size_t>(field)] = std::move(text);
    }
}

// The live value of one point, or its marker.
std::string liveValue(const CalcParts& system, int cardType, int card, const FieldGroup& group,
                      int index, const LivePoint& point, int width) {
    // Channel and slot differ in the later DAS-8 groups: slot 13 is index 0 of its group and
    // channel 5.
    const int channel = group.firstChannel + index;
    // Checked before the channel use, so that test is asked only about a card and slot that exist.
    if (!point.held) {
        return std::string(kNotAvailable);
    }
    if (group.markers == Markers::ChannelUse) {
        const std::string_view marker = ChannelMarker(channelUse(system, group, card, channel));
        // An empty marker means the channel is in ordinary use and its value is shown.
        if (!marker.empty()) {
            return std::string(marker);
        }
    }
    return FitValue(valueText(system, cardType, card, channel, point.value), width);
}

// The stored value of one point, or "EXP" where EXP-16 cards take the DAS-8
// card's digital lines.
std::string storedValue(const CalcParts& system, int card, const FieldGroup& group, int slot,
                        const StoredRecord& record, int width) {
    if (group.storedExp16 && card == 1 && system.settings.Exp16Count >= 1) {
        return std::string(kExp16Marker);
    }
    // The record's channels count from 0, so slot 1 is entry 0. A record with fewer entries than
    // the form has points shows "NA" for the rest.
    const auto index = static_cast<std::size_t>(slot - 1);
    if (index >= record.Channels.size()) {
        return std::string(kNotAvailable);
    }
    const std::string text = TrimBoth(record.Channels[index]);
    // Markers written into the record are returned as they stand; only other texts are fitted to
    // the field's width.
    if (text == kNotAvailable || text == kExp16Marker) {
        return text;
    }
    return FitValue(text, width);
}

// One entry more than the form has fields, because field numbers index the texts directly and
// entry 0 stands for no field.
void resize(const FormDefinition& form, std::vector<std::string>& texts) {
    texts.assign(static_cast<std::size_t>(form.count()) + 1, std::string());
}

// Without a value set only the names are written, and the value fields keep the blanks that resize
// gave them.
void fillLive(const CalcParts& system, int cardType, int card, std::optional<ValueSet> set,
              const FormDefinition& form, std::vector<std::string>& texts) {
    resize(form, texts);
    for (const FieldGroup& group : groupsOf(cardType)) {
        for (int index = 0; index < group.count; ++index) {
            // Instant merely fills the argument when no set was given; the value read is then not
            // used.
            const LivePoint point = ReadLivePoint(system, cardType, card, group.firstSlot + index,
                                                  set.value_or(ValueSet::Instant));
            const int valueField = group.firstValue + index;
            setField(texts, group.firstName + index, point.name);
            if (set) {
                setField(texts, valueField,
                         liveValue(system, cardType, card, group, index, point,
                                   widthOf(form, valueField)));
            }
        }
    }
}

}  // namespace

void FillLiveFields(const CalcParts& system, int cardType, int card, ValueSet set,
                    const FormDefinition& form, std::vector<std::string>& texts) {
    fillLive(system, cardType, card, set, form, texts);
}

void FillLiveNames(const CalcParts& system, int cardType, int card, const FormDefinition& form,
                   std::vector<std::string>& texts) {
    fillLive(system, cardType, card, std::nullopt, form, texts);
}

// Values come from the record, but names and channel use come from the card tables as they are
// now, so a renamed point shows its new name beside old values.
void FillStoredFields(const CalcParts& system, int cardType, int card, const StoredRecord& record,
                      const FormDefinition& form, std::vector<std::string>& texts) {
    resize(form, texts);
    for (const FieldGroup& group : groupsOf(cardType)) {
        for (int index = 0; index < group.count; ++index) {
            const int slot = group.firstSlot + index;
            const int channel = group.firstChannel + index;
            // Only the name and whether the point is held are used here, so the choice of value
            // set has no effect.
            const LivePoint point = ReadLivePoint(system, cardType, card, slot, ValueSet::Full);
            const int valueField = group.firstValue + index;
            setField(texts, group.firstName + index, point.name);
            std::string value =
                storedValue(system, card, group, slot, record, widthOf(form, valueField));
            // For these groups today's settings win over the record: a channel that now has a
            // marker shows it even where the record holds a number. On a DAS-8 card this touches
            // only the first group, slots 1 to 8, since the others are stored as read. Resultants
            // never take a marker from this step.
            if (!group.storedExp16 && !group.storedAsRead && group.markers == Markers::ChannelUse) {
                const std::string_view marker =
                    point.held ? ChannelMarker(channelUse(system, group, card, channel))
                               : kNotAvailable;
                if (!marker.empty()) {
                    value = std::string(marker);
                }
            }
            setField(texts, valueField, std::move(value));
        }
    }
}

}  // namespace vtx
