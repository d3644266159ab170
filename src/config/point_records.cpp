#include "config/point_records.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "config/config_store.h"
#include "formats/section_table.h"
#include "support/services.h"
#include "support/strings.h"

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

struct RecordPlace {
    std::int64_t offset = 0;
    FormDefinition form;
};

// Where record `record` lies in the configuration file, when the section's
// blocks hold it whole.
std::optional<RecordPlace> placeOf(Services& system, int record) {
    if (record < 1 || record > kPointRecords) {
        return std::nullopt;
    }
    std::optional<FormDefinition> form = ReadFormDefinition(system, kPointRecordSection);
    const std::optional<BlockRange> range =
        SectionTable(kPointRecordSection, SectionLayout::Configuration, 1);
    if (!form || !range) {
        return std::nullopt;
    }
    const std::int64_t length = form->recordLength();
    if (length <= 0 || record * length > static_cast<std::int64_t>(range->blocks()) * kBlockBytes) {
        return std::nullopt;
    }
    return RecordPlace{range->offset() + (record - 1) * length, std::move(*form)};
}

// The stored bytes over the blank record, so that a file cut short reads as
// blank fields.
std::optional<std::string> readRecord(Services& system, const RecordPlace& place) {
    FileServices& files = system.files;
    const int handle = files.OpenFile(ConfigurationPath(system.global));
    if (handle < 0) {
        return std::nullopt;
    }
    std::string record = BlankRecord(place.form);
    std::string stored(record.size(), ' ');
    std::int64_t read = 0;
    if (files.SeekFile(handle, place.offset)) {
        read = files.ReadBlock(handle,
                               {reinterpret_cast<std::uint8_t*>(stored.data()), stored.size()});
    }
    files.CloseFile(handle);
    if (read > 0) {
        record.replace(0, static_cast<std::size_t>(read), stored, 0,
                       static_cast<std::size_t>(read));
    }
    return record;
}

bool writeRecord(Services& system, const RecordPlace& place, const std::string& record) {
    FileServices& files = system.files;
    const int handle = files.OpenFile(ConfigurationPath(system.global));
    if (handle < 0) {
        return false;
    }
    const bool written = files.FileLength(handle) >= place.offset &&
                         files.SeekFile(handle, place.offset) && files.WriteText(handle, record);
    return files.CloseFile(handle) && written;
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
    std::optional<RecordPlace> place = placeOf(system, record);
    if (!place) {
        return std::nullopt;
    }
    std::optional<std::string> bytes = readRecord(system, *place);
    if (!bytes) {
        return std::nullopt;
    }
    texts.assign(static_cast<std::size_t>(place->form.count() + 1), std::string());
    texts[0] = std::move(*bytes);
    UnpackRecord(texts[0], place->form, texts, 1, 0, system.machine.clock.now().year / 100);
    for (std::size_t i = 1; i < texts.size(); ++i) {
        texts[i] = TrimBoth(texts[i]);
    }
    return std::move(place->form);
}

bool WritePointRecord(Services& system, int record, FieldTexts& texts) {
    const std::optional<RecordPlace> place = placeOf(system, record);
    if (!place) {
        return false;
    }
    const FormDefinition& form = place->form;
    FieldTexts stored = texts;
    stored.resize(static_cast<std::size_t>(form.count() + 1));
    std::string bytes = stored[0].size() == static_cast<std::size_t>(form.recordLength())
                            ? stored[0]
                            : BlankRecord(form);
    bool allStored = true;
    for (int i = 1; i <= form.count(); ++i) {
        allStored = !StoreField(i, stored, form, bytes) && allStored;
    }
    texts.resize(std::max(texts.size(), std::size_t{1}));
    texts[0] = bytes;
    return writeRecord(system, *place, bytes) && allStored;
}

}  // namespace vtx
