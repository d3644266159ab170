/*
 * Looks sections up by name, layout and instance and compares the inclusive block range that comes
 * back, or the empty optional for a name or instance without one. The last test walks the whole
 * table and checks that its ranges cover both files from block 1 to the end.
 */
#include "formats/section_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vtx {
namespace {

TEST(SectionTable, NamesMatchInAnyCase) {
    for (const char* name : {"GenInf", "GENINF", "geninf"}) {
        EXPECT_EQ(SectionTable(name, SectionLayout::Configuration, 0), (BlockRange{1599, 1617}))
            << name;
        EXPECT_EQ(SectionTable(name, SectionLayout::FormsFile, 0), (BlockRange{5122, 5714}))
            << name;
    }
    EXPECT_FALSE(SectionTable("GenInfo", SectionLayout::Configuration, 0));
}

TEST(SectionTable, CardSectionsHaveInstancesOneToFour) {
    // Instances count from 1 and follow each other at the section's own length: DasIn takes 13
    // blocks, so instance 4 starts at 1494 + 3 * 13 = 1533. The upper limit differs by section:
    // RltmTab ends at 2, while PrnPage still answers for 7.
    const struct {
        const char* name;
        int instance;
        std::optional<BlockRange> range;
    } cases[] = {
        {"DasIn", 1, BlockRange{1494, 1506}},
        {"DasIn", 4, BlockRange{1533, 1545}},
        {"DasIn", 5, std::nullopt},
        {"DasIn", 0, std::nullopt},
        {"RltmTab", 2, BlockRange{1933, 1934}},
        {"RltmTab", 3, std::nullopt},
        {"PrnPage", 7, BlockRange{1813, 1815}},
        {"CtmOut", 1, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SectionTable(c.name, SectionLayout::Configuration, c.instance), c.range)
            << c.name << " instance " << c.instance;
    }
}

TEST(SectionTable, SectionsWithoutAFormAnswerWithTheirConfigurationPlace) {
    for (const char* name : {"DemoStat", "CtrlAdd", "UsPtDat"}) {
        EXPECT_EQ(SectionTable(name, SectionLayout::FormsFile, 1),
                  SectionTable(name, SectionLayout::Configuration, 1))
            << name;
    }
}

// Every block of a file belongs to exactly one section.
void ExpectTiles(std::vector<BlockRange> ranges, int blocks, const char* file) {
    std::sort(ranges.begin(), ranges.end(),
              [](const BlockRange& a, const BlockRange& b) { return a.first < b.first; });
    // Blocks count from 1 and last is inclusive, so a range must start at the previous last + 1.
    // Moving on from the range actually found keeps one gap from failing all later ranges.
    int next = 1;
    for (const BlockRange& range : ranges) {
        EXPECT_EQ(range.first, next) << file << ": gap or overlap before block " << range.first;
        EXPECT_GE(range.last, range.first) << file;
        next = range.last + 1;
    }
    // Catches blocks left over after the final range, which no range start would reveal.
    EXPECT_EQ(next, blocks + 1) << file;
}

TEST(SectionTable, SectionsFillBothFilesWithoutGapsOrOverlaps) {
    std::vector<BlockRange> forms;
    std::vector<BlockRange> records;
    for (const SectionPlace& section : Sections()) {
        if (section.form) {
            forms.push_back(*section.form);
        }
        records.insert(records.end(), section.records.begin(), section.records.end());
    }
    ExpectTiles(forms, kFormsFileBlocks, "Forms.Fr");
    ExpectTiles(records, kConfigurationBlocks, "Data.Dt#");
}

}  // namespace
}  // namespace vtx
