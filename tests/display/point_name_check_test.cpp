/*
 * Checks the search for a point name used twice, first on lists written by hand and then the
 * gathering of such a list from the program's settings. DuplicatePointName takes points as card
 * type, card, slot and name, and returns the full message or an empty string. PointNamesOf
 * supplies points in that form from the installed cards and the resultants.
 */
#include "display/point_name_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acquisition/card_tables.h"
#include "display_fixture.h"

namespace vtx {
namespace {

// Builds the expected message. The name is spelled as at the first of the two places, so "Door"
// and "DOOR" are reported as "Door".
std::string duplicateOf(const std::string& name, const std::string& first,
                        const std::string& second) {
    return "Duplicate point name found. Please fix before continuing. Point Name: " + name +
           "  Card Names: " + first + " and     " + second + ".   ";
}

TEST(PointNameCheck, TheFirstSharedNameIsReportedWithBothPlaces) {
    struct Case {
        const char* what;
        std::vector<NamedPoint> points;
        std::string report;
    };
    // The order of the list does not decide the report. In the last case the pair "E" of type 2 is
    // listed first, but "D" is reported because its first place is on type 1.
    const Case cases[] = {
        {"empty names never count", {{1, 1, 1, ""}, {1, 1, 2, ""}, {7, 1, 1, ""}}, ""},
        {"all unique", {{1, 1, 1, "A"}, {2, 1, 1, "B"}, {7, 1, 1, "C"}}, ""},
        {"across card types",
         {{1, 1, 3, "OVEN"}, {2, 2, 5, "OVEN"}},
         duplicateOf("OVEN", "Das-8 Card # 1", "Exp-16 Card # 2")},
        {"without regard to case",
         {{3, 1, 1, "Door"}, {4, 2, 1, "DOOR"}},
         duplicateOf("Door", "Pio Card # 1", "Ctm-05 Card # 2")},
        {"a resultant names its number",
         {{3, 1, 7, "LVL"}, {7, 1, 12, "lvl"}},
         duplicateOf("LVL", "Pio Card # 1", "Results Point # 12")},
        {"within a card, later points",
         {{5, 1, 2, "T1"}, {5, 1, 9, "T1"}},
         duplicateOf("T1", "Mtherm-20 Card # 1", "Mtherm-20 Card # 1")},
        {"an earlier card first",
         {{1, 2, 1, "P"}, {1, 1, 5, "P"}},
         duplicateOf("P", "Das-8 Card # 1", "Das-8 Card # 2")},
        {"the type pairs in their order",
         {{2, 1, 1, "E"}, {2, 2, 1, "E"}, {1, 1, 1, "D"}, {6, 1, 1, "D"}},
         duplicateOf("D", "Das-8 Card # 1", "Mao-8 Card # 1")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DuplicatePointName(c.points), c.report) << c.what;
    }
}

class PointNamesTest : public testing::DisplayFixture {};

TEST_F(PointNamesTest, TheNamesAreThoseOfTheInstalledCardsAndTheResultants) {
    parts_.settings.Pio.count = 1;
    SizePointTables(parts_.cards, parts_.settings, table_size::kCurrent);
    parts_.cards.Pio.at(1).settings.Names.at(3) = "DOOR_1 ";
    parts_.resultants.Results.at(2).Name = " DELTA  ";
    const std::vector<NamedPoint> points = PointNamesOf(parts_);
    // A PIO card has 24 points and the sixteen resultants follow, so index 25 is resultant 2.
    // Points without a name keep their place in the list, and names arrive trimmed on both sides.
    ASSERT_EQ(points.size(), 24U + 16U);
    EXPECT_EQ(points[2], (NamedPoint{3, 1, 3, "DOOR_1"}));
    EXPECT_EQ(points[25], (NamedPoint{7, 1, 2, "DELTA"}));
}

}  // namespace
}  // namespace vtx
