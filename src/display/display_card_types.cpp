/*
 * Keeps the table of the card types a display can show and builds the card type pick lists from
 * it. CardTypeList goes by the general settings and StoredCardTypeList by the files on disk; both
 * walk kTypes from the top, so its row order is the order the operator sees. CardTypeField wraps
 * such a list for a form, and CardTypeOfChoice turns the chosen text back into a number through a
 * second table that must know the letters of the choices.
 */
#include "display/display_card_types.h"

#include <algorithm>
#include <array>

#include "acquisition/card_tables.h"
#include "config/general_settings.h"
#include "support/file_services.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr auto kTypes = std::to_array<DisplayCardType>({
    {card_type::kDas8, "Das-8", "DAS-8", "DS", 17, "DasOut", {4, 20, 53}, {4, 18, 53}},
    {card_type::kExp16, "Exp-16", "EXP-16", "EX", 16, "ExpOut", {7, 24, 58}, {7, 21, 58}},
    {card_type::kPio, "Pio", "PIO-12", "PI", 24, "PioOut", {7, 23, 59}, {7, 21, 58}},
    {card_type::kCtm05, "Ctm-05", "CTM-05", "CT", 5, "CtmOut", {9, 23, 57}, {9, 20, 57}},
    {card_type::kMtherm20, "Therm-20", "MTHERM-20", "MT", 20, "MThOut", {3, 15, 52}, {3, 12, 52}},
    {card_type::kMao8, "Mao-8", "MAO-8", "", 8, "MaoOut", {8, 21, 54}, {}},
    {card_type::kResultants, "Results", "RESULTS", "RS", 16, "ResOut", {8, 24, 62}, {8, 21, 58}},
});

// The first two letters of each choice, and the other spellings the
// settings forms have held.
struct ChoiceLetters {
    std::string_view letters;
    int cardType;
};
// The search stops at the first match, so two rows must not share letters; two rows may lead to
// the same type, as "TH" and "MT" do.
constexpr auto kChoiceLetters = std::to_array<ChoiceLetters>({
    {"DA", card_type::kDas8},
    {"EX", card_type::kExp16},
    {"PI", card_type::kPio},
    {"CT", card_type::kCtm05},
    {"TH", card_type::kMtherm20},
    {"MT", card_type::kMtherm20},
    {"MA", card_type::kMao8},
    {"RE", card_type::kResultants},
    {"AL", kAllCardTypes},
});

// Resultants go by ResultsKey alone, before a card count is asked for.
bool offered(const GeneralSettings& settings, const DisplayCardType& type, CardListUse use) {
    if (type.cardType == card_type::kResultants) {
        return settings.ResultsKey == "Y";
    }
    if (type.cardType == card_type::kMao8 && use == CardListUse::Stored) {
        return false;
    }
    return InstalledCardCount(settings, type.cardType) > 0;
}

}  // namespace

std::span<const DisplayCardType> DisplayCardTypes() {
    return kTypes;
}

const DisplayCardType* FindDisplayCardType(int cardType) {
    const auto* row = std::find_if(kTypes.begin(), kTypes.end(), [&](const DisplayCardType& t) {
        return t.cardType == cardType;
    });
    return row == kTypes.end() ? nullptr : row;
}

std::vector<std::string> CardTypeList(const GeneralSettings& settings, CardListUse use) {
    std::vector<std::string> list;
    for (const DisplayCardType& type : kTypes) {
        if (offered(settings, type, use)) {
            list.emplace_back(type.choice);
        }
    }
    // With a single entry "All..." would only repeat it, so it needs at least two.
    if (use == CardListUse::PointListing && list.size() > 1) {
        list.emplace_back(kAllCardsChoice);
    }
    return list;
}

std::vector<std::string> StoredCardTypeList(FileServices& files, std::string_view dataDir) {
    std::vector<std::string> list;
    for (const DisplayCardType& type : kTypes) {
        // Without the prefix test, a type with no prefix would be searched for as "*.*" and any
        // file in the directory would count for it.
        if (!type.prefix.empty() &&
            files.CountFiles(std::string(dataDir) + std::string(type.prefix) + "*.*") > 0) {
            list.emplace_back(type.choice);
        }
    }
    return list;
}

FormListSource CardTypeField(std::vector<std::string> list) {
    // The list is moved into the closure, so the returned source does not depend on the caller's
    // vector.
    return [list = std::move(list)](int field, const std::vector<std::string>&) {
        return field == 1 ? list : std::vector<std::string>{};
    };
}

int CardTypeOfChoice(std::string_view choice) {
    // " therm-20" gives "TH" and so the Therm-20 type; blank text matches no row and gives 0.
    const std::string letters = UCase(Left(TrimBoth(choice), 2));
    const auto* row = std::find_if(kChoiceLetters.begin(), kChoiceLetters.end(),
                                   [&](const ChoiceLetters& c) { return c.letters == letters; });
    return row == kChoiceLetters.end() ? 0 : row->cardType;
}

}  // namespace vtx
