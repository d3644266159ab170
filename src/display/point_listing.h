#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "config/point_parameters.h"

namespace vtx {

struct GlobalState;

// One installed card as the listing sees it: the names and parameter records
// of its slots. A slot without a record (every MAO-8 output) lists "NA" for
// its parameters.
class ListedCard {
  public:
    ListedCard(std::vector<std::string> names, std::vector<PointParameters> parameters)
        : names_(std::move(names)), parameters_(std::move(parameters)) {}

    // Blank for a slot without a name.
    std::string name(int slot) const;
    // Null for a slot without a record.
    const PointParameters* parameters(int slot) const;

  private:
    std::vector<std::string> names_;           // slot s at s - 1
    std::vector<PointParameters> parameters_;  // slot s at s - 1
};

struct ListedResultant {
    std::string name;
    char kind = ' ';
};

// What the detailed point listing reads: the installed cards of types 1..6
// and the resultant set, without the tables that hold them.
class PointListingSource {
  public:
    // Installs the next card (1, 2, ...) of a card type 1..6.
    void AddCard(int cardType, ListedCard card);
    int CardCount(int cardType) const;
    const ListedCard& card(int cardType, int card) const;

    std::vector<ListedResultant> resultants;  // resultant k at k - 1
    int resultantPeriod = 1;                  // the calculation period N
    std::string ResultsKey;                   // "Y": resultants are in use

  private:
    std::array<std::vector<ListedCard>, 6> cards_;
};

// The point-listing settings the operator chose.
struct PointListingSettings {
    int cardType = 8;               // 1..7, or 8 for every installed type
    std::string order = "By Card";  // or "Alpha"
    std::string output = "Screen";  // or "Printer"
};

// One line of the detailed point listing: texts 1..11 (name, card,
// constant, operator, units, offset, range key, low value, high value,
// processing key, interval).
class PointListingRow {
  public:
    static constexpr int kColumns = 11;

    std::string& at(int column) { return texts_.at(static_cast<std::size_t>(column - 1)); }
    const std::string& at(int column) const {
        return texts_.at(static_cast<std::size_t>(column - 1));
    }

  private:
    std::array<std::string, kColumns> texts_;
};

// The range key as the listing shows it: "P".."Z" for 1..5, "PS".."ZS" for
// 11..15, a blank otherwise.
std::string RangeKeyText(int rangeKey);
// "+", "-", "*", "/", "^" for codes 1..5, empty otherwise.
std::string OperatorText(int op);

// The rows of the detailed point listing. Every slot of every selected card
// is listed, in use or not. On the screen the rows come in pages of 12: a
// page is twelve consecutive rows of the whole ordered listing, the last
// page holds what remains, and paging stops at either end.
class DetailedPointListing {
  public:
    static constexpr int kPageRows = 12;

    // The first call: orders the rows (card types 1..7, cards, slots; "Alpha"
    // sorts them on the blank-padded name by character code, equal names
    // keeping that order). With no card type selected it sets ReplyFlag to
    // "Y" and lists nothing.
    bool Start(GlobalState& global, const PointListingSource& source,
               const PointListingSettings& settings);

    // "Printer": every row; "Screen": the rows of the current page.
    std::vector<PointListingRow> Rows() const;
    void NextPage();
    void PreviousPage();

    int RowCount() const { return static_cast<int>(rows_.size()); }
    int PageCount() const;
    int Page() const { return page_; }

  private:
    std::vector<PointListingRow> rows_;
    bool printer_ = false;
    int page_ = 1;
};

}  // namespace vtx
