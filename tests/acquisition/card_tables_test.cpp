/*
 * Checks that the card type table agrees with SlotsPerCard and that SizePointTables builds the
 * card rows from the counts in GeneralSettings. The sizing tests set counts, size the tables,
 * write into a row, then size again and look at what was cleared and what was kept.
 */
#include "acquisition/card_tables.h"

#include <gtest/gtest.h>

namespace vtx {
namespace {

TEST(CardTypes, AgreeWithTheSlotsOfEveryType) {
    for (int type = card_type::kDas8; type <= card_type::kResultants; ++type) {
        const CardTypeInfo* info = FindCardType(type);
        ASSERT_NE(info, nullptr) << "type " << type;
        EXPECT_EQ(info->slots, SlotsPerCard(type)) << "type " << type;
    }
    // A number that is no card type gives a null pointer, not a default entry, so the result has
    // to be tested before use.
    EXPECT_EQ(FindCardType(0), nullptr);
    EXPECT_EQ(FindCardType(8), nullptr);
}

TEST(SizePointTables, RowsFollowTheCountsAndStartFromZero) {
    GeneralSettings settings;
    settings.Das8.count = 2;
    settings.Mtherm20Count = 3;
    settings.AcquisitionInterval = 15;
    CardTables tables;
    SizePointTables(tables, settings, table_size::kCurrent);
    tables.Das8.at(2).values.at(5).Full = 7.0F;
    tables.Das8.at(2).values.at(5).Carry = 3.0F;
    tables.Das8.at(2).settings.OutputNibble = 5;

    // The second sizing works on tables already in use: row 2 loses its running values, while its
    // output nibble must still describe what was last written to the card.
    settings.Das8.count = 3;
    SizePointTables(tables, settings, table_size::kCurrent);
    EXPECT_EQ(tables.Das8.count(), 3);
    EXPECT_EQ(tables.Mtherm20.count(), 3);
    EXPECT_EQ(tables.Pio.count(), 0);
    EXPECT_EQ(tables.Das8.at(2).values.at(5).Full, 0.0F);
    EXPECT_EQ(tables.Das8.at(2).values.at(5).Carry, 0.0F);
    EXPECT_EQ(tables.Das8.at(2).settings.OutputNibble, 5);
    EXPECT_EQ(tables.Das8.at(2).parameters.at(5).Int, 1);
    EXPECT_EQ(tables.Mtherm20.at(3).settings.Names.at(20), kBlankPointName);
    // The first and the last gap both start from AcquisitionInterval.
    EXPECT_EQ(tables.Acquisition.Gaps.at(1), 15);
    EXPECT_EQ(tables.Acquisition.Gaps.at(10), 15);
}

TEST(SizePointTables, OutputNibbleSurvivesATestWithoutDas8Cards) {
    GeneralSettings settings;
    settings.Das8.count = 1;
    CardTables tables;
    SizePointTables(tables, settings, table_size::kCurrent);
    tables.Das8.at(1).settings.OutputNibble = 9;
    settings.Das8.count = 0;
    SizePointTables(tables, settings, table_size::kCurrent);
    // The row is gone at this point, yet the nibble 9 has to come back when the count returns to
    // 1.
    EXPECT_FALSE(tables.Das8.has(1));
    settings.Das8.count = 1;
    SizePointTables(tables, settings, table_size::kCurrent);
    EXPECT_EQ(tables.Das8.at(1).settings.OutputNibble, 9);
}

TEST(SizePointTables, StartUpTablesHoldOneRowOfEachType) {
    CardTables tables;
    SizePointTables(tables, GeneralSettings{}, table_size::kStartUp);
    EXPECT_EQ(tables.Das8.count(), 1);
    EXPECT_EQ(tables.Exp16.count(), 1);
    EXPECT_EQ(tables.Mao8.count(), 1);
}

}  // namespace
}  // namespace vtx
