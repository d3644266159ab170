/*
 * Checks how a card type, card and slot map to a record number, how a slot maps to the field
 * holding its name, and how records are read and written in the data file. The mapping tests are
 * plain arithmetic, apart from one that compares the record count with the form's source. The
 * store tests work in a temporary directory with a newly created configuration, and use the same
 * numbering to pick their record.
 */
#include "config/point_records.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/system.h"
#include "config/config_store.h"
#include "formats/form_source.h"
#include "platform/virtual_machine.h"
#include "temp_directory.h"

namespace vtx {
namespace {

// An expected record of 0 means that the type, card or slot does not exist.
struct IndexCase {
    int cardType;
    int card;
    int slot;
    int record;
};

TEST(PointRecordIndex, OrdersByCardTypeCardAndSlot) {
    // Types 1 to 5 have 17, 16, 24, 5 and 20 slots, with four cards each. Type 3, card 2, slot 24
    // therefore follows 68 + 64 records of the earlier types and 24 of card 1: 132 + 24 + 24 =
    // 180. The last record is 4 x 82 = 328.
    const IndexCase cases[] = {
        {1, 1, 1, 1},    {1, 1, 17, 17}, {1, 2, 1, 18},   {1, 4, 17, 68},  {2, 1, 1, 69},
        {2, 4, 16, 132}, {3, 1, 1, 133}, {3, 2, 24, 180}, {3, 4, 24, 228}, {4, 1, 1, 229},
        {4, 4, 5, 248},  {5, 1, 1, 249}, {5, 4, 20, 328}, {0, 1, 1, 0},    {6, 1, 1, 0},
        {7, 1, 1, 0},    {1, 0, 1, 0},   {1, 5, 1, 0},    {1, 1, 0, 0},    {1, 1, 18, 0},
        {2, 1, 17, 0},   {4, 1, 6, 0},   {5, 1, 21, 0},
    };
    for (const IndexCase& c : cases) {
        EXPECT_EQ(PointRecordIndex(c.cardType, c.card, c.slot), c.record)
            << "type " << c.cardType << " card " << c.card << " slot " << c.slot;
    }
}

TEST(PointRecordIndex, GivesEverySlotOfEveryCardARecordOfItsOwn) {
    std::set<int> records;
    for (int type = 1; type <= kPointRecordTypes; ++type) {
        for (int card = 1; card <= kPointRecordCards; ++card) {
            for (int slot = 1; slot <= SlotsPerCard(type); ++slot) {
                records.insert(PointRecordIndex(type, card, slot));
            }
        }
    }
    // The set drops duplicates, so two slots sharing a record would make it too small. With the
    // lowest number 1 and the highest kPointRecords, the full size also rules out gaps.
    EXPECT_EQ(records.size(), static_cast<std::size_t>(kPointRecords));
    EXPECT_EQ(*records.begin(), 1);
    EXPECT_EQ(*records.rbegin(), kPointRecords);
}

TEST(PointRecordIndex, CoversTheRecordsThePointParameterFormDeclares) {
    const std::filesystem::path source =
        std::filesystem::path(VANTRIX_TEST_DATA) / ".." / "assets" / "forms" / "PtParam.form";
    // Binary mode hands the parser the bytes of the form source as they are, without line-end
    // translation.
    std::ifstream in(source, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const SourceParse parse = ParseFormSource(text.str(), source.string());
    ASSERT_TRUE(parse.source);
    // The numbering and the form must agree on the count, or the last slots would point past the
    // records the form declares.
    EXPECT_EQ(parse.source->records, kPointRecords);
}

struct NameCase {
    int cardType;
    int slot;
    int field;
};

TEST(PointNameField, FindsTheNameOfASlotInItsSetupSection) {
    // The spacing depends on the type. Type 1 skips a field after slot 8 and again after slot 15,
    // so slots 8, 9 and 16 give 10, 12 and 20. Type 4 steps by 5 fields, types 5 and 6 by 2, and
    // type 7 by 3: slot 16 is 3 + 15 x 3 = 48. Types 6 and 7 have names although they have no
    // point records.
    const NameCase cases[] = {
        {1, 1, 3},  {1, 8, 10},  {1, 9, 12},  {1, 15, 18}, {1, 16, 20}, {1, 17, 21},
        {1, 18, 0}, {2, 1, 9},   {2, 16, 24}, {3, 1, 5},   {3, 24, 28}, {4, 1, 2},
        {4, 2, 7},  {4, 5, 22},  {5, 1, 6},   {5, 20, 44}, {6, 1, 6},   {6, 8, 20},
        {7, 1, 3},  {7, 16, 48}, {7, 17, 0},  {0, 1, 0},   {8, 1, 0},   {3, 0, 0},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(PointNameField(c.cardType, c.slot), c.field)
            << "type " << c.cardType << " slot " << c.slot;
    }
}

// A blank configuration beside the built "Forms.Fr".
class PointRecordStore : public ::testing::Test {
  protected:
    PointRecordStore() : home_(makeHome()), vm_(home_), machine_(vm_.machine()) {
        std::filesystem::copy_file(std::filesystem::path(VANTRIX_HOME_DIR) / "Forms.Fr",
                                   home_ / "Forms.Fr");
        system_.global.ProgramDir = "C:\\";
        CreateConfiguration(system_, ConfigurationPath(system_.global));
    }
    ~PointRecordStore() override { std::filesystem::remove_all(home_); }

    static std::filesystem::path makeHome() { return vtx::MakeTempDirectory("vantrix-points"); }

    // A failed load returns "(unread)", so it cannot pass for a record whose name is empty.
    std::string name(int record) {
        FieldTexts texts;
        return LoadPointRecord(system_, record, texts) ? texts.at(1) : "(unread)";
    }

    // The order of these members is the order of construction: the directory must exist before the
    // virtual machine is set up on it, and the system comes last because it needs the machine.
    std::filesystem::path home_;
    VirtualMachine vm_;
    Machine machine_;
    System system_{machine_, ""};
};

TEST_F(PointRecordStore, WritesARecordInItsOwnPlaceOnly) {
    const int record = PointRecordIndex(3, 1, 1);
    FieldTexts texts{"", "LVL_HI", "2.5", "*", "DEG C", "-1", "PS", "0", "10", "A", "3"};
    ASSERT_TRUE(WritePointRecord(system_, record, texts));

    FieldTexts read;
    ASSERT_TRUE(LoadPointRecord(system_, record, read));
    const FieldTexts expected{texts[0], "LVL_HI", "2.5", "*", "DEG C", "-1",
                              "PS",     "0",      "10",  "A", "3"};
    // Starts at 1 because element 0 holds no field.
    for (std::size_t i = 1; i < expected.size(); ++i) {
        EXPECT_EQ(read.at(i), expected[i]) << "field " << i;
    }
    // The record is 133, the first of its card type, so the neighbour before it belongs to another
    // type. Both must still be blank.
    EXPECT_EQ(name(record - 1), "");
    EXPECT_EQ(name(record + 1), "");
}

TEST_F(PointRecordStore, RefusesRecordsTheSectionDoesNotHold) {
    for (const int record : {0, -1, kPointRecords + 1}) {
        FieldTexts texts{"", "NOWHERE"};
        EXPECT_FALSE(WritePointRecord(system_, record, texts)) << record;
        EXPECT_FALSE(LoadPointRecord(system_, record, texts)) << record;
    }
}

TEST_F(PointRecordStore, NeverWritesPastTheEndOfAShortFile) {
    // Cutting the file to 100 bytes puts the last record beyond its end. The write must fail
    // without growing the file, while the read still succeeds and yields a blank name, not
    // "(unread)".
    std::filesystem::resize_file(home_ / "Data.Dt1", 100);
    FieldTexts texts{"", "LOST"};
    EXPECT_FALSE(WritePointRecord(system_, kPointRecords, texts));
    EXPECT_EQ(std::filesystem::file_size(home_ / "Data.Dt1"), 100u);
    EXPECT_EQ(name(kPointRecords), "");
}

}  // namespace
}  // namespace vtx
