/*
 * Builds listing sources in memory and compares the text rows that DetailedPointListing makes from
 * them. A listing has to be started with a source and settings before its rows mean anything: the
 * settings choose the card type, with 8 taking in all the types used here, the order of the rows
 * and the output. "Printer" gives all rows at once, while "Screen" gives the current page, which
 * NextPage and PreviousPage move. Start answers false when the selection holds nothing.
 */
#include "display/point_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/point_records.h"
#include "support/global_state.h"

namespace vtx {
namespace {

// A card whose slot s is named by `names` (blank beyond it) and carries the
// constant s; `withParameters` false gives a card without records.
ListedCard cardOf(int cardType, const std::vector<std::string>& names, bool withParameters = true) {
    std::vector<PointParameters> parameters;
    if (withParameters) {
        // Slots count from 1 but the vector from 0, so the parameters of slot s end up at index s
        // - 1. Each slot needs an entry, named or not.
        for (int slot = 1; slot <= SlotsPerCard(cardType); ++slot) {
            PointParameters p;
            p.Constant = static_cast<float>(slot);
            p.OP = point_op::kMultiply;
            // The two keys are added into one code, which the listing shows as the two letters
            // "LS".
            p.RKey = range_key::kLimit + range_key::kLogged;
            p.AKey = 'I';
            parameters.push_back(p);
        }
    }
    return ListedCard(names, parameters);
}

std::vector<PointListingRow> rowsOf(const PointListingSource& source,
                                    const PointListingSettings& settings) {
    // Serves the tests that want a complete listing from a successful start. Those on paging and
    // on an empty selection keep their own listing, because they need it after Start.
    GlobalState global;
    DetailedPointListing listing;
    EXPECT_TRUE(listing.Start(global, source, settings));
    return listing.Rows();
}

// Gives 17 DAS-8 rows and 24 PIO rows, 41 in all, of which three are named.
PointListingSource das8AndPio() {
    PointListingSource source;
    source.AddCard(card_type::kDas8, cardOf(card_type::kDas8, {"FLOW", "TEMP"}));
    source.AddCard(card_type::kPio, cardOf(card_type::kPio, {"PUMP"}));
    return source;
}

TEST(PointListingTest, ByCardListsEverySlotOfEveryCardInTypeOrder) {
    const std::vector<PointListingRow> rows = rowsOf(das8AndPio(), {8, "By Card", "Printer"});
    ASSERT_EQ(rows.size(), 17U + 24U);
    EXPECT_EQ(rows[0].at(1), "FLOW   ");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool das8 = i < 17;
        // The PIO rows begin at index 17, so index 17 less 16 is slot 1 again.
        const int slot = static_cast<int>(das8 ? i + 1 : i - 16);
        // DAS-8 slots 9 to 15 are digital, as are all PIO slots; these show "NA" in columns 7 to
        // 9. DAS-8 slots 1 to 8, 16 and 17 must show something else there.
        const bool digital = !das8 || (slot >= 9 && slot <= 15);
        EXPECT_EQ(rows[i].at(2), das8 ? "Das-8: 1" : "Pio:  1") << "row " << i + 1;
        // The blank in front stays whatever the length of the number: slot 1 reads " 1" and slot
        // 17 " 17".
        EXPECT_EQ(rows[i].at(3), " " + std::to_string(slot)) << "row " << i + 1;
        EXPECT_EQ(rows[i].at(4), "*") << "row " << i + 1;
        for (int column = 7; column <= 9; ++column) {
            EXPECT_EQ(rows[i].at(column) == "NA", digital) << "row " << i + 1 << " col " << column;
        }
        EXPECT_EQ(rows[i].at(10), "I") << "row " << i + 1;
        EXPECT_EQ(rows[i].at(11), " 1") << "row " << i + 1;
    }
    EXPECT_EQ(rows[0].at(7), "LS");
    EXPECT_EQ(rows[0].at(8), " 0");
}

TEST(PointListingTest, AlphaPutsUnnamedSlotsFirst) {
    const std::vector<PointListingRow> rows = rowsOf(das8AndPio(), {8, "Alpha", "Printer"});
    ASSERT_EQ(rows.size(), 41U);
    // With 41 rows and three names, the 38 blank names fill rows 0 to 37 and the named points
    // follow in alphabetical order, whichever card they are on.
    EXPECT_EQ(rows[37].at(1), "       ");
    EXPECT_EQ(rows[38].at(1), "FLOW   ");
    EXPECT_EQ(rows[39].at(1), "PUMP   ");
    EXPECT_EQ(rows[39].at(2), "Pio:  1");
    EXPECT_EQ(rows[40].at(1), "TEMP   ");
    // DAS-8 slots 1 and 2 are named, so slot 3 is the first unnamed one. It leads only if the sort
    // leaves equal names in their card order.
    EXPECT_EQ(rows[0].at(3), " 3") << "equal names keep their card order";
}

TEST(PointListingTest, ScreenPagesHoldTwelveRows) {
    GlobalState global;
    DetailedPointListing listing;
    ASSERT_TRUE(listing.Start(global, das8AndPio(), {8, "By Card", "Screen"}));
    // The steps run in order on one listing, each starting from the page the last one left. The 41
    // rows make pages of 12, 12, 12 and 5; page 3 begins at row 25, which is PIO slot 8. The first
    // step back and the last step forward run into the ends and must stay on their page.
    const struct {
        void (DetailedPointListing::*step)();
        std::size_t rows;
        const char* firstCard;
    } steps[] = {
        {&DetailedPointListing::PreviousPage, 12, "Das-8: 1"},
        {&DetailedPointListing::NextPage, 12, "Das-8: 1"},
        {&DetailedPointListing::NextPage, 12, "Pio:  1"},
        {&DetailedPointListing::NextPage, 5, "Pio:  1"},
        {&DetailedPointListing::NextPage, 5, "Pio:  1"},
        {&DetailedPointListing::PreviousPage, 12, "Pio:  1"},
    };
    EXPECT_EQ(listing.Rows().size(), 12U);
    for (const auto& s : steps) {
        (listing.*s.step)();
        const std::vector<PointListingRow> rows = listing.Rows();
        // Stops the test before rows[0] is read from a page that might be empty.
        ASSERT_EQ(rows.size(), s.rows) << "page " << listing.Page();
        EXPECT_EQ(rows[0].at(2), s.firstCard) << "page " << listing.Page();
    }
}

TEST(PointListingTest, OutputBoardsAndResultantsShowNotApplicable) {
    PointListingSource source;
    source.AddCard(card_type::kMao8, cardOf(card_type::kMao8, {"VALVE"}, false));
    // Only two resultants are supplied, yet all sixteen are listed once the results key is on.
    source.resultants = {{"EFF", 'A'}, {"TOTAL", 'S'}};
    source.resultantPeriod = 3;

    EXPECT_EQ(rowsOf(source, {8, "By Card", "Printer"}).size(), 8U)
        << "resultants only with the results key";
    source.ResultsKey = "Y";
    const std::vector<PointListingRow> rows = rowsOf(source, {8, "By Card", "Printer"});
    ASSERT_EQ(rows.size(), 8U + 16U);
    EXPECT_EQ(rows[0].at(2), "Mao-8: 1");
    // Without parameters nothing but the name and the card can be filled in, so each column from 3
    // to 11 is "NA".
    for (int column = 3; column <= 11; ++column) {
        EXPECT_EQ(rows[0].at(column), "NA") << "col " << column;
    }
    // The card's eight slots take rows 0 to 7 and "EFF" row 8, which puts the second resultant in
    // row 9. Unlike an output, it still has a kind and a period, so its "NA" columns end at 9.
    EXPECT_EQ(rows[9].at(1), "TOTAL  ");
    EXPECT_EQ(rows[9].at(2), "Results");
    for (int column = 3; column <= 9; ++column) {
        EXPECT_EQ(rows[9].at(column), "NA") << "col " << column;
    }
    EXPECT_EQ(rows[9].at(10), "S");
    EXPECT_EQ(rows[9].at(11), " 3");
}

TEST(PointListingTest, NoSelectedCardTypeListsNothing) {
    GlobalState global;
    DetailedPointListing listing;
    // The source holds no EXP-16, so the selection is empty. Start then returns false, sets the
    // reply flag in the global state and leaves no rows behind.
    EXPECT_FALSE(listing.Start(global, das8AndPio(), {card_type::kExp16, "By Card", "Screen"}));
    EXPECT_EQ(global.ReplyFlag, "Y");
    EXPECT_TRUE(listing.Rows().empty());
}

TEST(PointListingTest, KeyTexts) {
    // The same codes go through both functions. Ten added to a range key appends "S": 1 is "P" and
    // 11 is "PS". The operators have no such second form, so 11 gives an empty text. Codes outside
    // the known ones, such as 0, 6, 10 and -1, give a blank key and an empty operator.
    const struct {
        int code;
        const char* rangeKey;
        const char* op;
    } cases[] = {{0, " ", ""},  {1, "P", "+"},  {3, "O", "*"},  {5, "Z", "^"}, {6, " ", ""},
                 {10, " ", ""}, {11, "PS", ""}, {15, "ZS", ""}, {16, " ", ""}, {-1, " ", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(RangeKeyText(c.code), c.rangeKey) << c.code;
        EXPECT_EQ(OperatorText(c.code), c.op) << c.code;
    }
}

}  // namespace
}  // namespace vtx
