/*
 * Checks that a form definition keeps its content through encoding to bytes and decoding again,
 * and that damaged bytes are refused. SampleForm is the shared subject; encoded, it is a header
 * with the field count, descriptors of fixed size and a help block. The tests either compare the
 * decoded form or reach into the bytes with Word and SetWord, at offsets worked out from the
 * header and descriptor sizes.
 */
#include "formats/form_definition.h"

#include <gtest/gtest.h>

#include <string>

namespace vtx {
namespace {

FieldDescriptor Field(int row, int first, int last, int length, int type) {
    FieldDescriptor field;
    field.row = row;
    field.firstColumn = first;
    field.lastColumn = last;
    field.storageLength = length;
    field.type = type;
    return field;
}

// Three fields of different kinds, with a skipped slot between them.
FormDefinition SampleForm() {
    FormDefinition form;
    FieldDescriptor amount = Field(3, 10, 19, 8, field_type::kCurrency);
    amount.decimals = 2;
    amount.minimum = -5.5;
    amount.maximum = 1e6;
    amount.currency = "DM      ";
    // The lone CR shows that only CR LF ends a help line.
    amount.help = "Amount in \"DM\", a CR\rkeeps its line.";
    // A skipped slot needs no place on the screen, yet its 3 bytes still push the next field
    // along.
    FieldDescriptor slot = Field(0, 0, 0, 3, field_type::kSkippedSlot);
    FieldDescriptor answer = Field(25, 80, 80, 1, field_type::kLetterPair);
    answer.letters = "Y,N     ";
    answer.skip = true;
    answer.help = "Y or N.";
    form.fields = {FieldDescriptor{}, amount, slot, answer};
    return form;
}

// Reads the low byte first; the final cast restores the sign, so FF FF gives -1. The offset must
// leave two bytes to read.
int Word(const std::string& bytes, std::size_t offset) {
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                     static_cast<std::uint8_t>(bytes[offset + 1]) << 8);
}

TEST(FormDefinition, RoundTripComputesPositionsAndKeepsHelp) {
    const FormDefinition form = SampleForm();
    const std::optional<FormDefinition> decoded = DecodeFormDefinition(EncodeFormDefinition(form));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->count(), 3);
    EXPECT_EQ(decoded->fields[1].position, 1);
    EXPECT_EQ(decoded->fields[2].position, 9);
    EXPECT_EQ(decoded->fields[3].position, 12);
    EXPECT_EQ(decoded->recordLength(), 12);
    // The sample holds no computed positions, so they are filled in before comparing: 1 + 8 is 9
    // and 9 + 3 is 12.
    FormDefinition expected = form;
    expected.fields[2].position = 9;
    expected.fields[3].position = 12;
    EXPECT_EQ(*decoded, expected);
}

TEST(FormDefinition, WritesTheDescriptorLayout) {
    const std::string bytes = EncodeFormDefinition(SampleForm());
    const std::size_t first = kFormHeaderBytes;
    const std::size_t third = kFormHeaderBytes + 2 * kDescriptorBytes;
    const struct {
        std::size_t offset;
        int word;
    } words[] = {
        {0, 3},          {first + 2, 3},   {first + 4, 10},  {first + 6, 19},
        {first + 8, 8},  {first + 10, 10}, {first + 32, 2},  {first + 36, 0},
        {third + 0, 12}, {third + 10, 14}, {third + 32, -1}, {third + 36, 1},
    };
    for (const auto& [offset, word] : words) {
        EXPECT_EQ(Word(bytes, offset), word) << "offset " << offset;
    }
    EXPECT_EQ(bytes.substr(third + 12, 8), "Y,N     ");
    EXPECT_EQ(bytes.substr(first + 56, 8), "DM      ");
    // -5.5 as an IEEE double, little-endian.
    EXPECT_EQ(bytes.substr(first + 40, 8), std::string("\0\0\0\0\0\0\x16\xC0", 8));
    // The help block opens with H and gives each field a line, an empty one for the skipped slot,
    // so that lines and field numbers stay in step.
    const std::size_t help = kFormHeaderBytes + 3 * kDescriptorBytes;
    EXPECT_EQ(bytes.substr(help), "HAmount in \"DM\", a CR\rkeeps its line.\r\n\r\nY or N.\r\n");
}

TEST(FormDefinition, WithoutHelpThereIsNoHelpBlock) {
    FormDefinition form;
    form.fields = {FieldDescriptor{}, Field(1, 1, 5, 5, field_type::kText)};
    EXPECT_EQ(EncodeFormDefinition(form).size(), std::size_t{kFormHeaderBytes + kDescriptorBytes});
}

TEST(FormDefinition, ReadsWithinTrailingBlankFill) {
    // The 300 blanks have no CR LF after them, yet must not count as a help line cut short.
    const std::string bytes = EncodeFormDefinition(SampleForm()) + std::string(300, ' ');
    EXPECT_TRUE(DecodeFormDefinition(bytes));
}

void SetWord(std::string& bytes, std::size_t offset, int value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// The cases stay close to the limits: row 26, column 81, a descriptor one byte short, a help line
// of 195 characters. Storage must not be negative even in a skipped slot, since it would move the
// later fields back.
TEST(FormDefinition, RefusesWhatIsNotAWholeDefinition) {
    const std::string good = EncodeFormDefinition(SampleForm());
    const std::size_t third = kFormHeaderBytes + 2 * kDescriptorBytes;
    // Works on a fresh copy, so one case's damage does not reach the next.
    const auto with = [&good](std::size_t offset, int value) {
        std::string bytes = good;
        SetWord(bytes, offset, value);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header cut short", good.substr(0, 10)},
        {"count 0", with(0, 0)},
        {"negative count", with(0, -2)},
        {"last descriptor cut short", good.substr(0, third + 63)},
        {"count beyond the descriptors", with(0, 4).substr(0, third + kDescriptorBytes)},
        {"row 26", with(third + 2, 26)},
        {"row 0", with(third + 2, 0)},
        {"last column 81", with(third + 6, 81)},
        {"last column before the first", with(third + 6, 79)},
        {"no storage", with(third + 8, 0)},
        {"negative storage in a skipped slot", with(kFormHeaderBytes + kDescriptorBytes + 8, -1)},
        {"help line without CR LF", good.substr(0, good.size() - 2)},
        {"help line longer than 194",
         good.substr(0, third + kDescriptorBytes + 1) + std::string(195, 'x') + "\r\n"},
    };
    for (const auto& [what, bytes] : cases) {
        EXPECT_FALSE(DecodeFormDefinition(bytes)) << what;
    }
}

// Row 999 would be refused in an ordinary field, as row 26 is above, but the screen limits do not
// apply to a skipped slot, and the row is kept as read.
TEST(FormDefinition, KeepsSkippedSlotsWhereverTheyPoint) {
    std::string bytes = EncodeFormDefinition(SampleForm());
    SetWord(bytes, kFormHeaderBytes + kDescriptorBytes + 2, 999);
    const std::optional<FormDefinition> decoded = DecodeFormDefinition(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->fields[2].type, field_type::kSkippedSlot);
    EXPECT_EQ(decoded->fields[2].row, 999);
}

}  // namespace
}  // namespace vtx
