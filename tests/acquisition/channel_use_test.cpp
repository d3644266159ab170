/*
 * Checks how a card code, card number and slot are turned into a use: -1 when the card's own
 * settings put the slot in use, 1 when an EXP-16 takes it, and 0 when it is not in use. The tests
 * size the tables from the counts, change the row settings and pass a list of cases to expectUses.
 * The last test covers the marker text made from a use.
 */
#include "acquisition/channel_use.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vtx {
namespace {

struct UseCase {
    std::string_view code;
    int card;
    int slot;
    int use;
};

// Failures print the code, card and slot, because one call checks many cases from the same line.
void expectUses(const CardTables& tables, const GeneralSettings& settings,
                std::initializer_list<UseCase> cases) {
    for (const UseCase& c : cases) {
        EXPECT_EQ(ChannelUse(tables, settings, c.code, c.card, c.slot), c.use)
            << c.code << " card " << c.card << " slot " << c.slot;
    }
}

// Two DAS-8 cards, the first with EXP-16 cards wired to its channels 3 and 5.
class ChannelUseTest : public ::testing::Test {
  protected:
    ChannelUseTest() {
        settings.Das8.count = 2;
        settings.Exp16Count = 2;
        // Sizing comes before the loop because the rows reached with at() exist only once the
        // tables follow the counts.
        SizePointTables(tables, settings, table_size::kCurrent);
        for (int card = 1; card <= 2; ++card) {
            Das8Settings& das = tables.Das8.at(card).settings;
            das.StartChannel = 1;
            das.EndChannel = 8;
        }
        tables.Exp16.at(1).settings.DasChannel = 3;
        tables.Exp16.at(2).settings.DasChannel = 5;
    }

    GeneralSettings settings;
    CardTables tables;
};

// Channels 3 and 5 are the DasChannel settings, channel 8 is the cold junction and DSI 1 to 4 are
// the outputs. Card 2 has the same range 1 to 8 but stays at -1 for channels 3 and 8, so the
// EXP-16 cards affect the first card alone.
TEST_F(ChannelUseTest, Exp16TakesItsWiringChannelsTheColdJunctionAndTheOutputs) {
    expectUses(tables, settings,
               {{"DAS", 1, 1, -1},
                {"DAS", 1, 2, -1},
                {"DAS", 1, 3, 1},
                {"DAS", 1, 4, -1},
                {"DAS", 1, 5, 1},
                {"DAS", 1, 6, -1},
                {"DAS", 1, 7, -1},
                {"DAS", 1, 8, 1},
                {"DSI", 1, 1, 1},
                {"DSI", 1, 4, 1},
                {"DSI", 1, 5, 0},
                {"DAS", 2, 3, -1},
                {"DAS", 2, 8, -1},
                {"DSI", 2, 1, 0}});
}

TEST_F(ChannelUseTest, SecondCardFollowsItsOwnDigitalAndCounterSettings) {
    // Digital slots 1 to 7 come into use and slot 8 is past the end. The counters stay at 0 until
    // their own flag is set.
    tables.Das8.at(2).settings.DigitalEnabled = true;
    expectUses(tables, settings,
               {{"DSI", 2, 1, -1}, {"DSI", 2, 7, -1}, {"DSI", 2, 8, 0}, {"DSC", 2, 1, 0}});
    tables.Das8.at(2).settings.CountersEnabled = true;
    expectUses(tables, settings, {{"DSC", 2, 1, -1}, {"DSC", 2, 2, -1}, {"DSC", 2, 3, 0}});
}

TEST(ChannelUse, AnalogRangeWithoutExp16) {
    GeneralSettings settings;
    settings.Das8.count = 1;
    CardTables tables;
    SizePointTables(tables, settings, table_size::kCurrent);
    // Both ends of the range count as in use: 2 and 6 give -1, 1 and 7 give 0. Channel 8 is 0 as
    // well, since without an EXP-16 there is no cold junction to claim it.
    tables.Das8.at(1).settings.StartChannel = 2;
    tables.Das8.at(1).settings.EndChannel = 6;
    tables.Das8.at(1).settings.DigitalEnabled = true;
    expectUses(tables, settings,
               {{"DAS", 1, 1, 0},
                {"DAS", 1, 2, -1},
                {"DAS", 1, 6, -1},
                {"DAS", 1, 7, 0},
                {"DAS", 1, 8, 0},
                {"DSI", 1, 1, -1}});
}

TEST(ChannelUse, OtherTypesByRangeOrUseFlag) {
    GeneralSettings settings;
    settings.Pio.count = 1;
    settings.Ctm05.count = 1;
    settings.Mtherm20Count = 1;
    settings.Mao8Count = 1;
    CardTables tables;
    SizePointTables(tables, settings, table_size::kCurrent);
    tables.Pio.at(1).settings.StartBit = 9;
    tables.Pio.at(1).settings.EndBit = 16;
    tables.Mtherm20.at(1).settings.StartChannel = 20;
    tables.Mtherm20.at(1).settings.EndChannel = 20;
    tables.Ctm05.at(1).settings.Counters.at(2).Used = true;
    // A source without the Used flag must not bring a counter into use.
    tables.Ctm05.at(1).settings.Counters.at(3).Source = 5;
    tables.Mao8.at(1).settings.StartOutput = 2;
    tables.Mao8.at(1).settings.EndOutput = 3;
    // A card beyond the count, a type with no cards and an unknown code answer 0 and do not fail.
    expectUses(tables, settings,
               {{"PIO", 1, 8, 0},
                {"PIO", 1, 9, -1},
                {"PIO", 1, 16, -1},
                {"PIO", 1, 17, 0},
                {"MTH", 1, 19, 0},
                {"MTH", 1, 20, -1},
                {"CTM", 1, 2, -1},
                {"CTM", 1, 3, 0},
                {"CTM", 1, 6, 0},
                {"EXP", 1, 1, 0},
                {"DAS", 1, 1, 0},
                {"PIO", 2, 9, 0},
                {"XYZ", 1, 1, 0},
                {"RES", 1, 1, 0}});
    EXPECT_EQ(Mao8OutputUse(tables, 1, 1), 0);
    EXPECT_EQ(Mao8OutputUse(tables, 1, 3), -1);
    EXPECT_EQ(Mao8OutputUse(tables, 2, 3), 0);
    // The results slots have no range of their own; the key alone switches them from 0 to -1.
    settings.ResultsKey = "Y";
    expectUses(tables, settings, {{"RES", 1, 16, -1}});
}

TEST(ChannelMarker, NamesTheSlotsWithoutAValue) {
    EXPECT_EQ(ChannelMarker(channel_use::kNotInUse), "NA");
    EXPECT_EQ(ChannelMarker(channel_use::kTakenByExp16), "EXP");
    EXPECT_EQ(ChannelMarker(channel_use::kInUse), "");
}

}  // namespace
}  // namespace vtx
