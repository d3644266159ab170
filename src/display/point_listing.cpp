/*
 * Builds the rows of the detailed point listing and pages through them. Start chooses the card
 * types, collects one entry per slot, sorts the entries by name if asked, and turns each into
 * eleven finished texts. From then on the listing no longer needs the source; Rows and the paging
 * methods work on the stored rows and the page number alone. Types, cards, slots and columns count
 * from 1 throughout, while the containers behind them count from 0.
 */
#include "display/point_listing.h"

#include <algorithm>
#include <cstddef>

#include "config/point_records.h"
#include "support/global_state.h"
#include "support/number_text.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr int kAllTypes = 8;
constexpr int kListedCardTypes = 6;  // the card types with cards; 7 is the resultant set
constexpr int kNameWidth = 7;
constexpr int kSortFieldWidth = 8;
constexpr std::string_view kNotApplicable = "NA";

// The card column of each card type 1..6, before the card number.
constexpr std::array<std::string_view, kListedCardTypes> kCardTexts = {
    "Das-8:", "Exp16:", "Pio: ", "Ctm5:", "Therm:", "Mao-8:"};
constexpr std::string_view kResultsText = "Results";

// The empty first text lets an operator code serve directly as the index.
constexpr std::array<std::string_view, 6> kOperatorTexts = {"", "+", "-", "*", "/", "^"};
constexpr std::string_view kRangeLetters = "PMOLZ";

// Column ranges a row shows as "NA".
struct Columns {
    int first;
    int last;
};
// Covers the range key, low value and high value; a digital point keeps its other parameters.
constexpr Columns kDigitalRange = {7, 9};
constexpr Columns kNoParameters = {3, 11};
// Stops at 9 because a resultant fills columns 10 and 11 with its kind and the calculation period.
constexpr Columns kResultantParameters = {3, 9};

constexpr int kFirstDas8Digital = 9;
constexpr int kLastDas8Digital = 15;

struct Entry {
    std::string sortName;  // the blank-padded point name
    int cardType;
    int card;
    int slot;
};

// The resultant set always counts as one card, so it can be listed even when no card is installed.
int cardsOf(const PointListingSource& source, int cardType) {
    return cardType == card_type::kResultants ? 1 : source.CardCount(cardType);
}

std::vector<int> selectedTypes(const PointListingSource& source,
                               const PointListingSettings& settings) {
    std::vector<int> types;
    for (int type = card_type::kDas8; type <= card_type::kResultants; ++type) {
        // A type chosen by number is taken as it is, so 7 lists the resultants whatever ResultsKey
        // says. With 8 they join only when the key is "Y". Types without cards drop out, which can
        // leave the result empty.
        const bool chosen = settings.cardType == type ||
                            (settings.cardType == kAllTypes &&
                             (type != card_type::kResultants || source.ResultsKey == "Y"));
        if (chosen && cardsOf(source, type) > 0) {
            types.push_back(type);
        }
    }
    return types;
}

std::string resultantName(const PointListingSource& source, int slot) {
    // Slot 0 would wrap to a huge index and so also end in the empty name.
    const auto index = static_cast<std::size_t>(slot - 1);
    return index < source.resultants.size() ? source.resultants[index].name : std::string();
}

std::string pointName(const PointListingSource& source, int cardType, int card, int slot) {
    return cardType == card_type::kResultants ? resultantName(source, slot)
                                              : source.card(cardType, card).name(slot);
}

// Slots without a name get an entry too. The order built here, by type, card and slot, is the
// final one for "By Card" and decides between equal names for "Alpha".
std::vector<Entry> entriesByCard(const PointListingSource& source, const std::vector<int>& types) {
    std::vector<Entry> entries;
    for (const int type : types) {
        for (int card = 1; card <= cardsOf(source, type); ++card) {
            for (int slot = 1; slot <= SlotsPerCard(type); ++slot) {
                entries.push_back({PadRight(pointName(source, type, card, slot), kSortFieldWidth),
                                   type, card, slot});
            }
        }
    }
    return entries;
}

// By character code: every byte compares as the unsigned code it is.
bool sortsBefore(const Entry& a, const Entry& b) {
    return std::lexicographical_compare(a.sortName.begin(), a.sortName.end(), b.sortName.begin(),
                                        b.sortName.end(), [](char x, char y) {
                                            // Where char is signed, a plain comparison would put
                                            // codes from 128 up before the letters.
                                            return static_cast<unsigned char>(x) <
                                                   static_cast<unsigned char>(y);
                                        });
}

// Both ends of the range are included.
void markNotApplicable(PointListingRow& row, Columns columns) {
    for (int column = columns.first; column <= columns.last; ++column) {
        row.at(column) = kNotApplicable;
    }
}

bool isDigitalSlot(int cardType, int slot) {
    return cardType == card_type::kPio ||
           (cardType == card_type::kDas8 && slot >= kFirstDas8Digital && slot <= kLastDas8Digital);
}

// Fills columns 3 to 11 and leaves the name and card to the caller.
void fillParameters(PointListingRow& row, const PointParameters& parameters) {
    row.at(3) = Str(parameters.Constant);
    row.at(4) = OperatorText(parameters.OP);
    row.at(5) = parameters.Units;
    row.at(6) = Str(parameters.Offset);
    row.at(7) = RangeKeyText(parameters.RKey);
    row.at(8) = Str(parameters.LowVal);
    row.at(9) = Str(parameters.HiVal);
    row.at(10) = std::string(1, parameters.AKey);
    row.at(11) = StrInt(parameters.Int);
}

PointListingRow resultantRow(const PointListingSource& source, int slot) {
    PointListingRow row;
    const auto index = static_cast<std::size_t>(slot - 1);
    row.at(1) = PadRight(resultantName(source, slot), kNameWidth);
    row.at(2) = kResultsText;
    markNotApplicable(row, kResultantParameters);
    // The kind takes the column where card points show their processing key, and is blank for a
    // slot beyond the resultant list.
    row.at(10) =
        std::string(1, index < source.resultants.size() ? source.resultants[index].kind : ' ');
    // All resultants share one period, so each row shows the same number.
    row.at(11) = StrInt(source.resultantPeriod);
    return row;
}

PointListingRow cardRow(const PointListingSource& source, const Entry& entry) {
    PointListingRow row;
    const ListedCard& card = source.card(entry.cardType, entry.card);
    row.at(1) = PadRight(card.name(entry.slot), kNameWidth);
    row.at(2) = std::string(kCardTexts.at(static_cast<std::size_t>(entry.cardType - 1))) +
                StrInt(entry.card);
    // Without a record only the name and card columns carry a value. MAO-8 outputs take this way.
    const PointParameters* parameters = card.parameters(entry.slot);
    if (parameters == nullptr) {
        markNotApplicable(row, kNoParameters);
        return row;
    }
    fillParameters(row, *parameters);
    // Must follow fillParameters, which writes the same three columns and would overwrite the "NA"
    // marks.
    if (isDigitalSlot(entry.cardType, entry.slot)) {
        markNotApplicable(row, kDigitalRange);
    }
    return row;
}

}  // namespace

std::string ListedCard::name(int slot) const {
    const auto index = static_cast<std::size_t>(slot - 1);
    return slot >= 1 && index < names_.size() ? names_[index] : std::string();
}

// The pointer leads into this card's own list and is valid only as long as the card exists
// unchanged.
const PointParameters* ListedCard::parameters(int slot) const {
    const auto index = static_cast<std::size_t>(slot - 1);
    return slot >= 1 && index < parameters_.size() ? &parameters_[index] : nullptr;
}

// The card gets its number from the order of the calls: the first one added for a type is card 1.
// A type outside 1 to 6 throws std::out_of_range.
void PointListingSource::AddCard(int cardType, ListedCard card) {
    cards_.at(static_cast<std::size_t>(cardType - 1)).push_back(std::move(card));
}

int PointListingSource::CardCount(int cardType) const {
    // Gives 0 for the resultant type and any unknown type instead of throwing, so callers may ask
    // for every type.
    return cardType >= 1 && cardType <= kListedCardTypes
               ? static_cast<int>(cards_.at(static_cast<std::size_t>(cardType - 1)).size())
               : 0;
}

// Throws std::out_of_range for a type or card that does not exist; callers keep the card within 1
// to CardCount.
const ListedCard& PointListingSource::card(int cardType, int card) const {
    return cards_.at(static_cast<std::size_t>(cardType - 1)).at(static_cast<std::size_t>(card - 1));
}

std::string RangeKeyText(int rangeKey) {
    const int letter = rangeKey % range_key::kLogged;
    // Tested before the letter is looked up, because a key such as 0 has no letter to index. Key 2
    // gives "M" and key 12 gives "MS".
    const bool known = (rangeKey >= 1 && rangeKey <= 5) || (rangeKey >= 11 && rangeKey <= 15);
    if (!known) {
        return " ";
    }
    std::string text(1, kRangeLetters.at(static_cast<std::size_t>(letter - 1)));
    return rangeKey > range_key::kLogged ? text + "S" : text;
}

std::string OperatorText(int op) {
    return op >= 1 && op <= point_op::kPower
               ? std::string(kOperatorTexts.at(static_cast<std::size_t>(op)))
               : std::string();
}

bool DetailedPointListing::Start(GlobalState& global, const PointListingSource& source,
                                 const PointListingSettings& settings) {
    // Rows and page are reset first, so one object can be started again with other settings.
    rows_.clear();
    page_ = 1;
    printer_ = settings.output == "Printer";
    const std::vector<int> types = selectedTypes(source, settings);
    if (types.empty()) {
        global.ReplyFlag = "Y";
        return false;
    }
    std::vector<Entry> entries = entriesByCard(source, types);
    if (settings.order == "Alpha") {
        // The stable sort keeps equal names, such as the many blank ones, in card and slot order.
        std::stable_sort(entries.begin(), entries.end(), sortsBefore);
    }
    rows_.reserve(entries.size());
    for (const Entry& entry : entries) {
        rows_.push_back(entry.cardType == card_type::kResultants ? resultantRow(source, entry.slot)
                                                                 : cardRow(source, entry));
    }
    return true;
}

int DetailedPointListing::PageCount() const {
    // Rounds up: 25 rows give (25 + 11) / 12 = 3 pages. An empty listing still counts as one page,
    // which keeps the page number at 1 or more.
    return std::max(1, (RowCount() + kPageRows - 1) / kPageRows);
}

std::vector<PointListingRow> DetailedPointListing::Rows() const {
    if (printer_) {
        return rows_;
    }
    // On page 3 of 25 rows, first is 24 and last is 25, so one row is returned. The inner minimum
    // yields an empty page if first lies beyond the rows.
    const auto first = static_cast<std::size_t>((page_ - 1) * kPageRows);
    const std::size_t last = std::min(rows_.size(), first + kPageRows);
    return {rows_.begin() + static_cast<std::ptrdiff_t>(std::min(first, last)),
            rows_.begin() + static_cast<std::ptrdiff_t>(last)};
}

void DetailedPointListing::NextPage() {
    page_ = std::min(page_ + 1, PageCount());
}

void DetailedPointListing::PreviousPage() {
    page_ = std::max(page_ - 1, 1);
}

}  // namespace vtx
