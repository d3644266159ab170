/*
 * Pins the exact text of the stored records, index entries and file names. Records are found by
 * multiplying a record number by a fixed length, so one character more or less would shift each
 * later record. The layout table gives the lengths, and the text functions must produce just that
 * many characters.
 */
#include "storage/record_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/index_file.h"

namespace vtx {
namespace {

// A record is a date and a time of 11 characters each, 11 for each channel, and two for the line
// end. Five CTM-05 channels give 22 + 55 + 2 = 79.
TEST(RecordTextTest, LayoutsGiveTheStoredRecordLengths) {
    struct Case {
        int cardType;
        std::string_view prefix;
        std::string_view shortName;
        int length;
        int headers;
    };
    const std::vector<Case> cases = {
        {1, "DS", "Das", 211, 2}, {2, "EX", "Exp", 200, 2}, {3, "PI", "Pio", 288, 2},
        {4, "CT", "Ctm", 79, 2},  {5, "MT", "MTh", 244, 2}, {7, "RS", "Res", 200, 1},
    };
    for (const Case& c : cases) {
        const RecordLayout* layout = RecordLayoutOf(c.cardType);
        // The pointer is used on the next lines, so a missing layout has to end the test here.
        ASSERT_NE(layout, nullptr) << "card type " << c.cardType;
        EXPECT_EQ(layout->prefix, c.prefix) << "card type " << c.cardType;
        EXPECT_EQ(layout->shortName, c.shortName) << "card type " << c.cardType;
        EXPECT_EQ(layout->recordLength(), c.length) << "card type " << c.cardType;
        EXPECT_EQ(layout->headerRecords, c.headers) << "card type " << c.cardType;
        const std::vector<ChannelEntry> channels(static_cast<std::size_t>(layout->channels));
        EXPECT_EQ(DataRecordText("12/01/93", "10:00:00", channels).size(),
                  static_cast<std::size_t>(c.length))
            << "card type " << c.cardType;
    }
    EXPECT_EQ(RecordLayoutOf(6), nullptr);
}

TEST(RecordTextTest, FileNamesCarryTheCardDigit) {
    const RecordLayout& das = *RecordLayoutOf(1);
    EXPECT_EQ(DataFileName(das, "C:\\DATA\\ym9312\\", "9312mo", 1),
              "C:\\DATA\\ym9312\\DS9312mo.ds1");
    // The extension takes the last digit of the card number, so card 12 gives .2.
    EXPECT_EQ(IndexFileName(das, "C:\\DATA\\", 12), "C:\\DATA\\DSIndex.2");
    EXPECT_EQ(DataFileName(*RecordLayoutOf(3), "", "9312mo", 2), "PI9312mo.PI2");
}

// The line end is \n before \r. The value -0.25 does not appear, because the marker text beside it
// takes its place.
TEST(RecordTextTest, FieldsAreElevenCharactersAndTheLastHasNoComma) {
    const std::string record =
        DataRecordText("12/01/93", "10:00:00", {{12.5F, ""}, {0.0F, "EXP"}, {-0.25F, "NA"}});
    EXPECT_EQ(record, "\"12/01/93\",\"10:00:00\",12.5     , \"EXP\",     \"NA\"       \n\r");
    // Names are padded to seven characters inside the quotes; with quotes, comma and blank that
    // makes 11.
    EXPECT_EQ(NamesRecordText({"Temp1", "Flow"}),
              "\"Date\",    \"Time\",    \"Temp1  \", \"Flow   \"  \n\r");
    EXPECT_EQ(UnitsRecordText({"deg C"}), "\"    \",    \"    \",    \"deg C   \" \n\r");
}

// An entry has 8 characters of date, 8 of time, 6 of file code and 7 for the rest. Those 7 hold a
// blank, the number and the line end, padded or cut to fit, so 12345 keeps \n but loses \r.
TEST(RecordTextTest, IndexEntryCutsTheRecordNumber) {
    struct Case {
        std::int32_t record;
        std::string tail;
    };
    const std::vector<Case> cases = {
        {3, " 3\n\r   "},
        {1234, " 1234\n\r"},
        {12345, " 12345\n"},
        {123456, " 123456"},
        // Seven digits fill the field rather than lose the last one.
        {1234567, "1234567"},
    };
    for (const Case& c : cases) {
        const std::string entry = IndexEntryText("12/01/93", "10:00:00", "9312mo", c.record);
        EXPECT_EQ(entry.size(), static_cast<std::size_t>(kIndexEntryLength)) << c.record;
        EXPECT_EQ(entry, "12/01/9310:00:009312mo" + c.tail) << c.record;
    }
}

TEST(RecordTextTest, SplitRemovesQuotesCommasAndLineEnds) {
    const std::string record =
        DataRecordText("12/01/93", "10:00:00", {{12.5F, ""}, {0.0F, "EXP"}, {-1.5E-7F, ""}});
    EXPECT_EQ(SplitRecordText(record, 3),
              (std::vector<std::string>{"12/01/93", "10:00:00", "12.5", "EXP", "-1.5E-07"}));
}

}  // namespace
}  // namespace vtx
