/*
 * Checks that PointListingSourceOf carries names, parameters and resultants from the program's
 * tables into the source that the point listing reads. Each value is written into one slot of the
 * tables and looked up under the same type, card and slot in the source.
 */
#include "display/points_screen.h"

#include <gtest/gtest.h>

#include "acquisition/card_tables.h"
#include "display/point_listing.h"
#include "display_fixture.h"

namespace vtx {
namespace {

class PointListingSourceTest : public testing::DisplayFixture {};

TEST_F(PointListingSourceTest, TheListingReadsTheInstalledCardsAndTheResultants) {
    GeneralSettings& settings = parts_.settings;
    settings.Das8.count = 1;
    settings.Mao8Count = 1;
    settings.ResultsKey = "Y";
    // Has to follow the counts above and come before the writes below, which need the cards to
    // exist.
    SizePointTables(parts_.cards, settings, table_size::kCurrent);
    parts_.cards.Das8.at(1).settings.Names.at(4) = "PRESS  ";
    parts_.cards.Das8.at(1).parameters.at(4).Constant = 30.0F;
    parts_.cards.Mao8.at(1).settings.Names.at(2) = "VALVE  ";
    Resultant& resultant = parts_.resultants.Results.at(3);
    resultant.Name = "HEAT_KW";
    // The kind is a text here but a single character in the source.
    resultant.Kind = "T";
    parts_.resultants.Period = 4;

    const PointListingSource source = PointListingSourceOf(parts_);
    ASSERT_EQ(source.CardCount(card_type::kDas8), 1);
    EXPECT_EQ(source.CardCount(card_type::kPio), 0);
    EXPECT_EQ(source.card(card_type::kDas8, 1).name(4), "PRESS  ");
    // The assertion guards the next line, which reads through the pointer.
    ASSERT_NE(source.card(card_type::kDas8, 1).parameters(4), nullptr);
    EXPECT_EQ(source.card(card_type::kDas8, 1).parameters(4)->Constant, 30.0F);
    ASSERT_EQ(source.CardCount(card_type::kMao8), 1);
    EXPECT_EQ(source.card(card_type::kMao8, 1).name(2), "VALVE  ");
    EXPECT_EQ(source.card(card_type::kMao8, 1).parameters(2), nullptr) << "outputs have none";
    // All sixteen are carried over, named or not; they count from 0 here, so resultant 3 is at
    // index 2.
    ASSERT_EQ(source.resultants.size(), 16U);
    EXPECT_EQ(source.resultants[2].name, "HEAT_KW");
    EXPECT_EQ(source.resultants[2].kind, 'T');
    EXPECT_EQ(source.resultantPeriod, 4);
    EXPECT_EQ(source.ResultsKey, "Y");
}

}  // namespace
}  // namespace vtx
