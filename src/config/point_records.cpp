#include "config/point_records.h"

#include <array>
#include <span>
#include <string>

#include "config/section_records.h"

namespace vtx {

namespace {

constexpr std::array<int, 7> kSlotsPerCard = {17, 16, 24, 5, 20, 8, 16};

// A run of slots whose names stand in the setup section every `step` fields
// from `firstField` on.
struct NameFields {
    int firstSlot;
    int lastSlot;
    int firstField;
    int step;
};

// DAS-8: analog inputs 1..8 in fields 3..10, the digital bits 9..15 in
// fields 12..18 (field 11 is the logic key), the counters 16 and 17 in
// fields 20 and 21 (field 19 enables the digital lines). CTM-05 counters
// take five fields each, the name second; MTHERM-20 channels and MAO-8
// outputs a name and a letter; resultants a name, a kind and an equation.
constexpr NameFields kDas8Names[] = {{1, 8, 3, 1}, {9, 15, 12, 1}, {16, 17, 20, 1}};
constexpr NameFields kExp16Names[] = {{1, 16, 9, 1}};
constexpr NameFields kPioNames[] = {{1, 24, 5, 1}};
constexpr NameFields kCtm05Names[] = {{1, 5, 2, 5}};
constexpr NameFields kMtherm20Names[] = {{1, 20, 6, 2}};
constexpr NameFields kMao8Names[] = {{1, 8, 6, 2}};
constexpr NameFields kResultantNames[] = {{1, 16, 3, 3}};

constexpr std::array<std::span<const NameFields>, 7> kNameFields = {
    kDas8Names, kExp16Names, kPioNames, kCtm05Names, kMtherm20Names, kMao8Names, kResultantNames,
};

bool isCardType(int cardType) {
    return cardType >= card_type::kDas8 && cardType <= card_type::kResultants;
}

}  // namespace

int SlotsPerCard(int cardType) {
    return isCardType(cardType) ? kSlotsPerCard.at(static_cast<std::size_t>(cardType - 1)) : 0;
}

int PointRecordIndex(int cardType, int card, int slot) {
    const bool inputType = cardType >= card_type::kDas8 && cardType <= kPointRecordTypes;
    if (!inputType || card < 1 || card > kPointRecordCards || slot < 1 ||
        slot > SlotsPerCard(cardType)) {
        return 0;
    }
    int before = 0;
    for (int type = card_type::kDas8; type < cardType; ++type) {
        before += kPointRecordCards * SlotsPerCard(type);
    }
    return before + (card - 1) * SlotsPerCard(cardType) + slot;
}

int PointNameField(int cardType, int slot) {
    if (!isCardType(cardType)) {
        return 0;
    }
    for (const NameFields& run : kNameFields.at(static_cast<std::size_t>(cardType - 1))) {
        if (slot >= run.firstSlot && slot <= run.lastSlot) {
            return run.firstField + (slot - run.firstSlot) * run.step;
        }
    }
    return 0;
}

std::optional<FormDefinition> LoadPointRecord(Services& system, int record, FieldTexts& texts) {
    if (record < 1 || record > kPointRecords) {
        return std::nullopt;
    }
    return LoadSectionRecord(system, kPointRecordSection, record, texts);
}

bool WritePointRecord(Services& system, int record, FieldTexts& texts) {
    return record >= 1 && record <= kPointRecords &&
           WriteSectionRecord(system, kPointRecordSection, record, texts);
}

}  // namespace vtx
