/*
 * Converts the field texts of a point into a PointParameters record and compares each member with
 * the expected number, code or padded text. An Entry is spread into field texts by fieldsOf, and
 * convert runs PointParametersFromFields on them while scripted Enter keys answer message boxes,
 * whose rows are collected for the checks. The valid cases must leave that collected text empty,
 * and the out-of-range cases must find their message in it. The last test goes through stored
 * records instead, writing one slot and reading back the whole card.
 */
#include "config/point_parameters.h"

#include <memory>
#include <string>

#include "app/program_fixture.h"
#include "config/point_records.h"
#include "support/keys.h"

namespace vtx {
namespace {

// The members default to empty texts, so a test names only the fields it is about. Their order
// matters: the first test fills them by position, and designated initializers have to follow the
// order of declaration.
struct Entry {
    const char* op = "";
    const char* constant = "";
    const char* units = "";
    const char* offset = "";
    const char* rangeKey = "";
    const char* low = "";
    const char* high = "";
    const char* processingKey = "";
    const char* interval = "";
};

FieldTexts fieldsOf(const Entry& entry) {
    // Eleven elements serve ten fields because the field numbers start at 1; element 0 stays
    // empty.
    FieldTexts texts(11);
    texts[point_field::kName] = "TEMP1";
    texts[point_field::kOperator] = entry.op;
    texts[point_field::kConstant] = entry.constant;
    texts[point_field::kUnits] = entry.units;
    texts[point_field::kOffset] = entry.offset;
    texts[point_field::kRangeKey] = entry.rangeKey;
    texts[point_field::kLowValue] = entry.low;
    texts[point_field::kHighValue] = entry.high;
    texts[point_field::kProcessingKey] = entry.processingKey;
    texts[point_field::kInterval] = entry.interval;
    return texts;
}

class PointParametersTest : public testing::ProgramFixture {
  protected:
    // Each call replaces both objects, so a reference from an earlier call is dead after the next
    // one. A test that needs stored data to survive must call this once and keep the reference.
    System& system() {
        machine_ = std::make_unique<Machine>(vm().machine());
        system_ = std::make_unique<System>(*machine_, "");
        system_->global.ProgramDir = "C:\\";
        system_->global.DataDir = "C:\\";
        return *system_;
    }

    // The record of the entry, with the text of every message box shown
    // while it was made.
    PointParameters convert(FieldTexts& texts, std::string& shown) {
        System& sys = system();
        std::vector<std::string> answers(4, std::string(1, key::kEnter));
        feedKeys(answers, [&](std::size_t, const TextScreen& screen) {
            for (int row = 15; row <= 20; ++row) {
                shown += rowText(screen, row);
            }
        });
        // The texts go in by reference because the conversion writes "0" back into a field it
        // rejects, which the range test checks.
        return PointParametersFromFields(sys, texts);
    }

    PointParameters convert(const Entry& entry) {
        FieldTexts texts = fieldsOf(entry);
        std::string shown;
        PointParameters parameters = convert(texts, shown);
        EXPECT_EQ(shown, "") << "no message for a valid entry";
        return parameters;
    }

  private:
    // Declared before the System built on it: members are destroyed in reverse order, so the
    // System goes first.
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<System> system_;
};

TEST_F(PointParametersTest, EveryFieldBecomesItsRecordValue) {
    const PointParameters p = convert({"*", "2.5", "DEG C", "-1", "PS", "0", "100", "S", "3"});
    EXPECT_FLOAT_EQ(p.Constant, 2.5F);
    EXPECT_EQ(p.OP, point_op::kMultiply);
    // Units are held at a width of eight characters: "DEG C" gains three blanks here, and
    // "KILOWATTHR" below is cut to "KILOWATT".
    EXPECT_EQ(p.Units, "DEG C   ");
    EXPECT_FLOAT_EQ(p.Offset, -1.0F);
    EXPECT_EQ(p.RKey, range_key::kPrevious + range_key::kLogged);
    EXPECT_FLOAT_EQ(p.LowVal, 0.0F);
    EXPECT_FLOAT_EQ(p.HiVal, 100.0F);
    EXPECT_EQ(p.AKey, 'S');
    EXPECT_EQ(p.Int, 3);
    EXPECT_EQ(convert({.units = "KILOWATTHR"}).Units, "KILOWATT");
    EXPECT_EQ(convert({}).AKey, ' ');
}

TEST_F(PointParametersTest, OperatorsAndRangeKeysBecomeCodes) {
    // Each text is tried both as operator and as range key, and an unknown one gives code 0. The
    // range key is the code of its letter, plus 10 if a second character follows: "ZS" is 5 + 10 =
    // 15, "QS" is 0 + 10, and "OX" is 3 + 10 although the second character is no S. Blanks around
    // the letter do not count.
    const struct {
        const char* text;
        int op;
        int rangeKey;
    } cases[] = {
        {"", 0, 0},  {"+", 1, 0},   {"-", 2, 0},   {"/", 4, 0},   {"^", 5, 0}, {"x", 0, 0},
        {"P", 0, 1}, {"M", 0, 2},   {"O", 0, 3},   {"L", 0, 4},   {"Z", 0, 5}, {"ZS", 0, 15},
        {"Q", 0, 0}, {"QS", 0, 10}, {" M ", 0, 2}, {"OX", 0, 13},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convert({.op = c.text}).OP, c.op) << "operator '" << c.text << "'";
        EXPECT_EQ(convert({.rangeKey = c.text}).RKey, c.rangeKey) << "range key '" << c.text << "'";
    }
}

TEST_F(PointParametersTest, IntervalIsARoundedWholeNumberOfAtLeastOne) {
    // Empty, zero and negative texts end at 1, "2.6" rounds up to 3, and 99999 is held at 32767,
    // the largest signed 16-bit value.
    const struct {
        const char* text;
        int interval;
    } cases[] = {{"", 1}, {"0", 1}, {"-5", 1}, {"2.6", 3}, {"10", 10}, {"99999", 32767}};
    for (const auto& c : cases) {
        EXPECT_EQ(convert({.interval = c.text}).Int, c.interval) << "'" << c.text << "'";
    }
}

TEST_F(PointParametersTest, ConstantOrOffsetBeyondTheRangeIsResetToZero) {
    const struct {
        int field;
        const char* text;
        const char* message;
    } cases[] = {
        {point_field::kConstant, "1E+39", "The constant value is out of range."},
        {point_field::kConstant, "-1E38", "The constant value is out of range."},
        {point_field::kOffset, "1E38", "The offset Value is out of range."},
    };
    for (const auto& c : cases) {
        // Both fields start with valid values, constant 3 and offset 2, so that the one left alone
        // proves the reset touches only the rejected field.
        FieldTexts texts = fieldsOf({.constant = "3", .offset = "2"});
        texts[static_cast<std::size_t>(c.field)] = c.text;
        std::string shown;
        const PointParameters p = convert(texts, shown);
        EXPECT_EQ(texts[static_cast<std::size_t>(c.field)], "0") << c.text;
        EXPECT_FLOAT_EQ(c.field == point_field::kConstant ? p.Constant : p.Offset, 0.0F) << c.text;
        EXPECT_FLOAT_EQ(c.field == point_field::kConstant ? p.Offset : p.Constant,
                        c.field == point_field::kConstant ? 2.0F : 3.0F)
            << c.text;
        EXPECT_NE(shown.find(c.message), std::string::npos) << c.text << ": " << shown;
    }
    // The limit lies between 9.9E+37, which passes without a message, and 1E38, which is rejected
    // above.
    EXPECT_FLOAT_EQ(convert({.constant = "9.9E+37"}).Constant, 9.9E+37F);
}

TEST_F(PointParametersTest, ACardsRecordsAreReadSlotBySlot) {
    System& sys = system();
    FieldTexts texts;
    const int record = PointRecordIndex(card_type::kPio, 2, 5);
    // Loading first means that the write below carries the record's other fields back as they
    // were.
    ASSERT_TRUE(LoadPointRecord(sys, record, texts));
    texts[point_field::kOperator] = "+";
    texts[point_field::kConstant] = "4";
    texts[point_field::kProcessingKey] = "O";
    ASSERT_TRUE(WritePointRecord(sys, record, texts));

    const std::vector<PointParameters> parameters =
        ReadCardPointParameters(sys, card_type::kPio, 2);
    // Slot numbers serve as indexes, so element 0 is spare and 24 slots follow, as many as the
    // largest card in the record numbering has.
    ASSERT_EQ(parameters.size(), 25U);
    EXPECT_EQ(parameters[5].OP, point_op::kAdd);
    EXPECT_FLOAT_EQ(parameters[5].Constant, 4.0F);
    EXPECT_EQ(parameters[5].AKey, 'O');
    // Slot 4 was not written; its blank fields convert to no operator and the minimum interval of
    // 1.
    EXPECT_EQ(parameters[4].OP, point_op::kNone);
    EXPECT_EQ(parameters[4].Int, 1);
    // Card 5 lies beyond the four cards a type can have, and the MAO-8 type has no point records;
    // both give an empty list rather than blank parameters.
    EXPECT_TRUE(ReadCardPointParameters(sys, card_type::kPio, 5).empty());
    EXPECT_TRUE(ReadCardPointParameters(sys, card_type::kMao8, 1).empty());
}

}  // namespace
}  // namespace vtx
