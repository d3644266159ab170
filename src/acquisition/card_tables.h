#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "acquisition/acquisition_state.h"
#include "acquisition/drivers/card_settings.h"
#include "acquisition/drivers/das8_settings.h"
#include "acquisition/drivers/exp16.h"
#include "acquisition/drivers/metrabus.h"
#include "acquisition/point_processor.h"
#include "config/general_settings.h"
#include "config/point_parameters.h"
#include "config/point_records.h"

namespace vtx {

// Where the number of installed cards of a type comes from.
enum class CardCountSource {
    GeneralInformation,  // the type's row of the General Information table
    Exp16Total,          // "EpTotal" field 1
    MetraBusFirst,       // "MBusTot" field 1
    MetraBusSecond,      // "MBusTot" field 2
    Always,              // one set, always present
};

// One card type. maxCards 0: as many as the configuration says.
struct CardTypeInfo {
    int number;
    std::string_view name;
    std::string_view code;  // "" for the MAO-8 boards, which have outputs only
    int maxCards;
    int slots;
    CardCountSource countFrom;
};

// The DAS-8 names its analog inputs "DAS", its digital bits "DSI" and its
// counters "DSC"; the table gives its analog code.
inline constexpr std::array<CardTypeInfo, 7> kCardTypeTable = {{
    {card_type::kDas8, "DAS-8", "DAS", 4, 17, CardCountSource::GeneralInformation},
    {card_type::kExp16, "EXP-16", "EXP", 4, 16, CardCountSource::Exp16Total},
    {card_type::kPio, "PIO", "PIO", 4, 24, CardCountSource::GeneralInformation},
    {card_type::kCtm05, "CTM-05", "CTM", 4, 5, CardCountSource::GeneralInformation},
    {card_type::kMtherm20, "MTHERM-20", "MTH", 0, 20, CardCountSource::MetraBusFirst},
    {card_type::kMao8, "MAO-8", "", 0, 8, CardCountSource::MetraBusSecond},
    {card_type::kResultants, "Resultants", "RES", 1, 16, CardCountSource::Always},
}};

// The card type numbered 1..7; nullptr for any other number.
const CardTypeInfo* FindCardType(int cardType);

// The installed cards of a type as the loaded configuration counts them; 1
// for the resultants, 0 for a number that is no card type.
int InstalledCardCount(const GeneralSettings& settings, int cardType);

// One card of an input type: its settings, and per slot the parameter
// record and the full, instant and carry values.
template <typename Settings, int Slots>
struct InputCard {
    static constexpr int kSlots = Slots;
    Settings settings;
    Numbered<PointParameters, Slots> parameters;
    Numbered<PointValues, Slots> values;
};

using Das8Card = InputCard<Das8Settings, das8_slot::kCount>;
using Exp16Card = InputCard<Exp16Settings, Exp16Settings::kChannels>;
using PioCard = InputCard<PioSettings, PioSettings::kBits>;
using Ctm05Card = InputCard<Ctm05Settings, Ctm05Settings::kCounters>;
using Mtherm20Card = InputCard<Mtherm20Settings, Mtherm20Settings::kChannels>;

// An MAO-8 board: its settings and one output value per output, in the
// output's range units.
struct Mao8Card {
    static constexpr int kSlots = Mao8Settings::kOutputs;
    Mao8Settings settings;
    Numbered<float, kSlots> outputs;
    // The end of its range an output goes to when it is made safe: the high
    // end for a reverse-acting control entry, the low end otherwise.
    Numbered<bool, kSlots> offAtHigh;
};

// Cards 1..count of one type. A type without cards has no rows at all.
template <typename Card>
class CardRows {
  public:
    int count() const { return static_cast<int>(rows_.size()); }
    bool has(int card) const { return card >= 1 && card <= count(); }
    Card& at(int card) { return rows_.at(static_cast<std::size_t>(card - 1)); }
    const Card& at(int card) const { return rows_.at(static_cast<std::size_t>(card - 1)); }

    // Rows 1..count, all zero and names blank; 0 releases the table.
    void recreate(int count) {
        rows_.clear();
        rows_.shrink_to_fit();
        rows_.resize(static_cast<std::size_t>(count > 0 ? count : 0));
    }

  private:
    std::vector<Card> rows_;
};

// How the tables are sized.
namespace table_size {
inline constexpr int kStartUp = 1;  // one row of every type
inline constexpr int kCurrent = 2;  // rows for the configured card counts
}  // namespace table_size

// The card and point tables of the loaded test, and the acquisition state
// the monitoring cycle keeps beside them.
struct CardTables {
    CardRows<Das8Card> Das8;
    CardRows<Exp16Card> Exp16;
    CardRows<PioCard> Pio;
    CardRows<Ctm05Card> Ctm05;
    CardRows<Mtherm20Card> Mtherm20;
    CardRows<Mao8Card> Mao8;
    AcquisitionState Acquisition;
    // The DAS-8 output nibbles of cards 1..4 as the last sizing found them.
    Numbered<int, CardBank::kMaxCards> Das8Nibbles;
    // The echo mismatch counters of every MetraBus board; they survive
    // every sizing and live for the whole run.
    MetraBusEchoes MetraBusMismatches;
    // The raw channel table and cold junction that every EXP-16 card's read
    // step fills for its conversion step.
    Exp16Readings Exp16Shared;
};

// Discards and re-creates every table. kCurrent also refills the cycle gap
// history with the acquisition interval. The DAS-8 output nibbles survive:
// the outputs keep their level across loads, so the shadow of the write-only
// control port must too.
void SizePointTables(CardTables& tables, const GeneralSettings& settings, int mode);

}  // namespace vtx
