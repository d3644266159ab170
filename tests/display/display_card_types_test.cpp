/*
 * Checks which card types a form offers and how a chosen text is turned back into a type number.
 * For installed cards the list follows the counts and ResultsKey in GeneralSettings; for stored
 * data it follows the index files found in the data directory. Both lists keep the same fixed
 * order of types.
 */
#include "display/display_card_types.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "config/general_settings.h"
#include "display_fixture.h"

namespace vtx {
namespace {

struct ListCase {
    const char* what;
    std::function<void(GeneralSettings&)> install;
    CardListUse use;
    std::vector<std::string> list;
};

TEST(DisplayCardTypes, TheListsOfferTheInstalledTypesInTheirOrder) {
    const auto das8Only = [](GeneralSettings& s) { s.Das8.count = 1; };
    const auto das8AndResults = [](GeneralSettings& s) {
        s.Das8.count = 1;
        s.ResultsKey = "Y";
    };
    // Counts of 2 and 3 still give one line per type.
    const auto everything = [](GeneralSettings& s) {
        s.Das8.count = 2;
        s.Exp16Count = 1;
        s.Pio.count = 1;
        s.Ctm05.count = 1;
        s.Mtherm20Count = 3;
        s.Mao8Count = 1;
        s.ResultsKey = "Y";
    };
    const ListCase cases[] = {
        {"one DAS-8, no resultants", das8Only, CardListUse::LiveTable, {"Das-8"}},
        {"a single entry has no All", das8Only, CardListUse::PointListing, {"Das-8"}},
        {"resultants on", das8AndResults, CardListUse::LiveTable, {"Das-8", "Results"}},
        {"All after more than one",
         das8AndResults,
         CardListUse::PointListing,
         {"Das-8", "Results", "All..."}},
        {"every type, live",
         everything,
         CardListUse::LiveTable,
         {"Das-8", "Exp-16", "Pio", "Ctm-05", "Therm-20", "Mao-8", "Results"}},
        {"nothing installed", [](GeneralSettings&) {}, CardListUse::LiveTable, {}},
    };
    for (const ListCase& c : cases) {
        // Settings start fresh for each case, so the case that installs nothing shows what the
        // defaults offer.
        GeneralSettings settings;
        c.install(settings);
        EXPECT_EQ(CardTypeList(settings, c.use), c.list) << c.what;
    }
}

TEST(DisplayCardTypes, AChoiceNamesItsTypeByItsFirstTwoLetters) {
    // One letter would not do: "MTherm-20" is type 5 and "Mao-8" type 6. Trailing blanks do not
    // matter, and a text that matches no type gives 0.
    const std::pair<const char*, int> cases[] = {
        {"Das-8", 1},    {"Exp-16  ", 2},  {"Pio", 3},   {"Ctm-05", 4},
        {"Therm-20", 5}, {"MTherm-20", 5}, {"Mao-8", 6}, {"Results", 7},
        {"All...", 8},   {"", 0},          {"Xyz", 0},
    };
    for (const auto& [choice, type] : cases) {
        EXPECT_EQ(CardTypeOfChoice(choice), type) << choice;
    }
}

class StoredCardTypesTest : public testing::DisplayFixture {};

TEST_F(StoredCardTypesTest, StoredDataOffersTheTypesWithFilesOfTheirPrefix) {
    EXPECT_TRUE(StoredCardTypeList(parts_.files, parts_.global.DataDir).empty());
    // Written out of order and with no index for CTM-05 card 1: a file of any card number is
    // enough, and the list sorts by type.
    for (const char* name : {"RSIndex.1", "DSIndex.1", "CTIndex.2"}) {
        std::ofstream(home_ / "DATA1" / name) << "x";
    }
    EXPECT_EQ(StoredCardTypeList(parts_.files, parts_.global.DataDir),
              (std::vector<std::string>{"Das-8", "Ctm-05", "Results"}));
}

}  // namespace
}  // namespace vtx
