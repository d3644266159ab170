/*
 * Checks the conversion between the text typed into a form field and the bytes it takes in a
 * record, in both directions, and the date and number helpers that go with it. Small builders make
 * descriptors and FormOf strings them into a form; StoreField then writes one text into a record,
 * and UnpackRecord turns a record back into texts. Fields are numbered from 1, so the text lists
 * carry an unused entry 0. A true result from StoreField means the value was refused.
 */
#include "formats/field_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace vtx {
namespace {

namespace ft = field_type;

// Its negative is the lowest double, so a field built with these limits is refused by what its
// type can hold and not by its range.
constexpr double kNoLimit = std::numeric_limits<double>::max();

// The field sits at row 1, columns 1 to width, so width is also its display width. A decimals
// value of -1 stands for no fixed number of places; position is left for FormOf to fill in.
FieldDescriptor Field(int type, int storage, int width, int decimals = -1) {
    FieldDescriptor field;
    field.row = 1;
    field.firstColumn = 1;
    field.lastColumn = width;
    field.storageLength = storage;
    field.type = type;
    field.decimals = decimals;
    field.minimum = -kNoLimit;
    field.maximum = kNoLimit;
    return field;
}

FieldDescriptor Currency(std::string symbol) {
    FieldDescriptor field = Field(ft::kCurrency, 8, 12, 2);
    field.currency = symbol;
    return field;
}

FieldDescriptor Follows(int type, int storage, int width) {
    FieldDescriptor field = Field(ft::kFollows, storage, width, 0);
    field.followsType = type;
    return field;
}

// The fields end to end, positions as the form loader computes them.
FormDefinition FormOf(const std::vector<FieldDescriptor>& fields) {
    FormDefinition form;
    int position = 1;
    // Each descriptor is copied, so the caller's keep their own position. Positions count from 1:
    // storage lengths 2, 4 and 5 give 1, 3 and 7.
    for (FieldDescriptor field : fields) {
        field.position = position;
        position += field.storageLength;
        form.fields.push_back(field);
    }
    return form;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (char c : bytes) {
        // A plain char may be signed; without the cast 0x80 could become negative and index before
        // the start of kDigits.
        const auto byte = static_cast<unsigned char>(c);
        text += {kDigits[byte >> 4], kDigits[byte & 15], ' '};
    }
    return text;
}

// Stores one text into a one-field form; the field's bytes, or "bad".
std::string StoredBytes(const FieldDescriptor& field, const std::string& typed) {
    const FormDefinition form = FormOf({field});
    FieldTexts texts{std::string(), typed};
    // Starts empty, so StoreField has to lengthen it to hold the field.
    std::string record;
    return StoreField(1, texts, form, record) ? "bad" : record;
}

struct RoundTrip {
    FieldDescriptor field;
    std::string typed;
    std::string shown;  // after storing and reading the record back
};

// All cases share one record, so a field that writes past its bytes or reads from the wrong
// position spoils a neighbour. The text -32767 comes back blank because that number is itself the
// stored blank of an integer, bytes 01 80. Integers drop the fraction of 1.7, while a long rounds
// 2.5 to the even 2.
TEST(FieldCodec, EveryTypeRoundTripsThroughOneRecord) {
    const RoundTrip cases[] = {
        {Field(ft::kText, 5, 5), "abc", "abc  "},
        {Field(ft::kUpperText, 5, 5), "abc", "ABC  "},
        {Field(ft::kCapitalised, 12, 12), "new york", "New York    "},
        {Field(ft::kInteger, 2, 6, 0), "1234", " 1,234"},
        {Field(ft::kInteger, 2, 6, 0), "1.7", "     1"},
        {Field(ft::kInteger, 2, 6, 0), "-32767", "      "},
        {Field(ft::kInteger, 2, 6, 0), "", "      "},
        {Field(ft::kLong, 4, 10, -1), "2.5", "2         "},
        {Field(ft::kLong, 4, 10, -1), "", "          "},
        {Field(ft::kSingle, 4, 10, 2), "1234.5", "  1,234.50"},
        {Field(ft::kSingle, 4, 8, -1), "0.1", ".1      "},
        {Field(ft::kSingle, 4, 8, -1), "", "        "},
        {Field(ft::kDouble, 8, 8, 2), "5", "    5.00"},
        {Field(ft::kDouble, 8, 8, 2), "", "        "},
        {Currency("$"), "1234.5", "   $1,234.50"},
        {Currency(""), "", "            "},
        {Field(ft::kDate, 2, 10), "1-5-93", "01-05-1993"},
        {Field(ft::kDate, 2, 10), "  -  -19  ", "  -  -19  "},
        {Field(ft::kDayFirstDate, 2, 10), "25-12-2005", "25-12-2005"},
        {Field(ft::kDayFirstDate, 2, 10), "", "  -  -19  "},
        {Field(ft::kTelephone, 10, 14), "(123) 456-7890", "(123) 456-7890"},
        {Field(ft::kTelephone, 10, 14), "", "(   )    -    "},
        {Field(ft::kThreeTwoFour, 9, 11), "123-45-6789", "123-45-6789"},
        {Field(ft::kPostalCode, 9, 10), "12345-6789", "12345-6789"},
        {Field(ft::kLetterPair, 1, 1), "Y", "Y"},
        {Field(ft::kScrolling, 20, 5), "a longer text", "a longer text       "},
        {Follows(ft::kInteger, 2, 4), "77", "  77"},
    };
    std::vector<FieldDescriptor> fields;
    for (const RoundTrip& c : cases) {
        fields.push_back(c.field);
    }
    const FormDefinition form = FormOf(fields);
    // Starts with the unused entry 0, which keeps texts[i] in step with field i.
    FieldTexts texts(1);
    for (const RoundTrip& c : cases) {
        texts.push_back(c.typed);
    }
    std::string record;
    for (int i = 1; i <= form.count(); ++i) {
        EXPECT_FALSE(StoreField(i, texts, form, record)) << "field " << i;
    }
    ASSERT_EQ(static_cast<int>(record.size()), form.recordLength());
    FieldTexts read;
    // The arguments 1 and 0 ask for field 1 through the last; 19 is the century printed in empty
    // dates.
    UnpackRecord(record, form, read, 1, 0, 19);
    for (int i = 1; i <= form.count(); ++i) {
        const RoundTrip& c = cases[i - 1];
        EXPECT_EQ(read[static_cast<std::size_t>(i)], c.shown)
            << "field " << i << " type " << c.field.type << " typed \"" << c.typed << "\"";
    }
}

// Numbers are stored low byte first. An integer goes down to the whole number below, so -1.5 is
// stored as -2, bytes FE FF, whereas a long takes 3.5 to 4. Dates are day counts with 01-01-1980
// as day 1 and the day before as 0, so an empty date needs a value of its own, 0x8000. The blanks
// of singles and doubles lie just above the lowest finite value: a single has the low byte FD
// where the lowest has FF.
TEST(FieldCodec, StoresTheDocumentedBytes) {
    const struct {
        FieldDescriptor field;
        std::string typed;
        std::string bytes;
    } cases[] = {
        {Field(ft::kInteger, 2, 6), "", Bytes({0x01, 0x80})},
        {Field(ft::kInteger, 2, 6), "-1.5", Bytes({0xFE, 0xFF})},
        {Field(ft::kLong, 4, 6), "", Bytes({0x01, 0x00, 0x00, 0x80})},
        {Field(ft::kLong, 4, 6), "3.5", Bytes({0x04, 0x00, 0x00, 0x00})},
        {Field(ft::kSingle, 4, 6), "", Bytes({0xFD, 0xFF, 0x7F, 0xFF})},
        {Field(ft::kSingle, 4, 6), "1", Bytes({0x00, 0x00, 0x80, 0x3F})},
        {Field(ft::kDouble, 8, 6), "", Bytes({0xE2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xFF})},
        {Currency("$"), "", Bytes({0xE2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xFF})},
        {Field(ft::kDouble, 8, 6), "1", Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
        {Field(ft::kDate, 2, 10), "01-01-1980", Bytes({0x01, 0x00})},
        {Field(ft::kDate, 2, 10), "12-31-1979", Bytes({0x00, 0x00})},
        {Field(ft::kDate, 2, 10), "", Bytes({0x00, 0x80})},
        {Field(ft::kDate, 2, 10), "  -  -20  ", Bytes({0x00, 0x80})},
        {Field(ft::kDayFirstDate, 2, 10), "01-01-1980", Bytes({0x01, 0x00})},
        {Field(ft::kTelephone, 10, 14), "(123) 456-7890", "1234567890"},
        {Field(ft::kThreeTwoFour, 9, 11), "123-45-6789", "123456789"},
        // A trimmed text is put back in place by its punctuation.
        {Field(ft::kThreeTwoFour, 9, 11), "-  -6789", "     6789"},
        {Field(ft::kPostalCode, 9, 10), "12345-6789", "123456789"},
        {Field(ft::kText, 6, 6), "abc", "abc   "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(StoredBytes(c.field, c.typed)), Hex(c.bytes))
            << "type " << c.field.type << " typed \"" << c.typed << "\"";
    }
}

// For an integer 0x8001 is empty, yet its neighbour 0x8000 reads as -32768; a date treats both as
// empty. Bytes 3C 00 are day 60, which is the 31 days of January and 29 of February 1980, shown
// day first.
TEST(FieldCodec, ReadsBlankValuesBackAsEmptyFields) {
    const struct {
        int type;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {ft::kInteger, Bytes({0x01, 0x80}), "        "},
        {ft::kInteger, Bytes({0x00, 0x80}), "-32768  "},
        {ft::kLong, Bytes({0x01, 0x00, 0x00, 0x80}), "        "},
        {ft::kSingle, Bytes({0xFD, 0xFF, 0x7F, 0xFF}), "        "},
        // Doubles: anything not greater than the blank is empty.
        {ft::kDouble, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xFF}), "        "},
        {ft::kDouble, Bytes({0xE2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xFF}), "        "},
        {ft::kDate, Bytes({0x01, 0x80}), "  -  -20  "},
        {ft::kDate, Bytes({0x00, 0x80}), "  -  -20  "},
        {ft::kDate, Bytes({0x01, 0x00}), "01-01-1980"},
        {ft::kDayFirstDate, Bytes({0x3C, 0x00}), "29-02-1980"},
    };
    for (const auto& c : cases) {
        const int width = c.type == ft::kDate || c.type == ft::kDayFirstDate ? 10 : 8;
        const FormDefinition form =
            FormOf({Field(c.type, static_cast<int>(c.bytes.size()), width)});
        FieldTexts texts;
        UnpackRecord(c.bytes, form, texts, 1, 0, 20);
        EXPECT_EQ(texts[1], c.shown) << "type " << c.type << " bytes " << Hex(c.bytes);
    }
}

// The record holds 4 bytes of 17. The integer takes the first two, the text finds only ab of its
// five bytes and is padded, and the date at position 8 and the double at position 10 lie wholly
// past the end.
TEST(FieldCodec, AShortRecordReadsItsMissingFieldsAsBlank) {
    const FormDefinition form = FormOf({Field(ft::kInteger, 2, 4, 0), Field(ft::kText, 5, 5),
                                        Field(ft::kDate, 2, 10), Field(ft::kDouble, 8, 6, 1)});
    FieldTexts texts;
    UnpackRecord(Bytes({0x05, 0x00, 'a', 'b'}), form, texts, 1, 0, 19);
    EXPECT_EQ(texts, (FieldTexts{"", "   5", "ab   ", "  -  -19  ", "      "}));
}

TEST(FieldCodec, UnpacksOnlyTheAskedFields) {
    const FormDefinition form =
        FormOf({Field(ft::kText, 2, 2), Field(ft::kText, 2, 2), Field(ft::kText, 2, 2)});
    FieldTexts texts{"", "x", "y", "z"};
    UnpackRecord("aabbcc", form, texts, 2, 2, 19);
    EXPECT_EQ(texts, (FieldTexts{"", "x", "bb", "z"}));
}

TEST(FieldCodec, RefusedValuesKeepTheOldBytes) {
    FieldDescriptor count = Field(ft::kInteger, 2, 2, 0);
    count.minimum = 0;
    count.maximum = 4;
    FieldDescriptor since = Field(ft::kDate, 2, 10);
    since.minimum = 1;  // 01-01-1980
    // Day 3653 is 12-31-1989, ten years with three leap days, so 01-01-1990 is one day too late
    // and 12-31-1979, day 0, one too early.
    since.maximum = 3653;
    const struct {
        FieldDescriptor field;
        std::string typed;
    } cases[] = {
        {count, "5"},
        {count, "-1"},
        {count, "x"},
        {Field(ft::kInteger, 2, 6), "40000"},
        {Field(ft::kLong, 4, 6), "3E9"},
        {Field(ft::kSingle, 4, 6), "1E39"},
        {Field(ft::kDouble, 8, 6), "1.2.3"},
        {Field(ft::kDate, 2, 10), "02-30-1990"},
        {since, "12-31-1979"},
        {since, "01-01-1990"},
    };
    for (const auto& c : cases) {
        const FormDefinition form = FormOf({c.field});
        FieldTexts texts{"", c.typed};
        // Filled with a marker, so that even a partial write before the refusal would show.
        std::string record(static_cast<std::size_t>(c.field.storageLength), '#');
        EXPECT_TRUE(StoreField(1, texts, form, record))
            << "type " << c.field.type << " typed \"" << c.typed << "\"";
        EXPECT_EQ(record, std::string(record.size(), '#')) << c.typed;
        EXPECT_EQ(texts[1], c.typed) << "the text stays as typed";
    }
}

TEST(FieldCodec, EmptyDatesShowTheCenturyTheyAreGiven) {
    EXPECT_EQ(EmptyDateText(19), "  -  -19  ");
    EXPECT_EQ(EmptyDateText(20), "  -  -20  ");
}

// Two-digit years fall in a window from 1966 to 2065: 66 gives 1966 and 65 gives 2065. One-digit
// months and days gain a zero and slashes become dashes. A typed 1905 stays, although 05 alone
// gives 2005. A text without a year comes back unchanged.
TEST(FieldCodec, NormaliseDateCompletesTheTypedDate) {
    const struct {
        std::string typed;
        std::string normal;
    } cases[] = {
        {"1-5-93", "01-05-1993"},
        {"1-5-05", "01-05-2005"},
        {"12-25-66", "12-25-1966"},
        {"12-25-65", "12-25-2065"},
        {"1/5/93", "01-05-1993"},
        {" 1- 5-1993", "01-05-1993"},
        {"12-25-1950", "12-25-1950"},
        {"12-25-2005", "12-25-2005"},
        // The century positions are never typed: the template's century with
        // two typed digits gives the window's year.
        {"12-25-2093", "12-25-1993"},
        {"12-25-1905", "12-25-1905"},
        {"12-25", "12-25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormaliseDate(c.typed), c.normal) << c.typed;
    }
}

// Blanks, commas and the dollar sign are skipped, and d works as an exponent letter like E, so 2d3
// is 2000. A result too small for a double becomes 0, whereas 1e400 is refused. The 309 ones
// amount to about 1.1e308, which a double could still hold, so it is the number of digits that
// refuses them.
TEST(FieldCodec, ParseNumberDropsBlanksAndRefusesMalformedTexts) {
    const struct {
        std::string text;
        std::optional<double> value;
    } cases[] = {
        {"1 2", 12},
        {" -7 ", -7},
        {".5", 0.5},
        {"$1,234.50", 1234.5},
        {"-1.5E-3", -0.0015},
        {"2d3", 2000},
        {"E5", 5},
        {"1-2", 1},
        {"1e-400", 0},
        {"1.2.3", std::nullopt},
        {"+-+1", std::nullopt},
        {"1E2E3", std::nullopt},
        {"1e400", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"--5", std::nullopt},
        {std::string(309, '1'), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseNumber(c.text), c.value) << "\"" << c.text << "\"";
    }
    // The value is checked as a ratio, because building it from 308 digits may leave a rounding
    // error in the last places.
    const std::optional<double> longest = ParseNumber(std::string(308, '1'));
    ASSERT_TRUE(longest);
    EXPECT_NEAR(*longest / 1.111111111111111e307, 1.0, 1e-15);
}

TEST(FieldCodec, FormatsNumbersWithTheFieldsPicture) {
    const struct {
        FieldDescriptor field;
        double value;
        std::string text;
    } cases[] = {
        {Field(ft::kInteger, 2, 6, 0), 1234, " 1,234"},
        {Field(ft::kDouble, 8, 10, 2), 1234.5, "  1,234.50"},
        {Field(ft::kDouble, 8, 10, 2), -5, "     -5.00"},
        {Field(ft::kDouble, 8, 10, 3), 1234567.25, "%1,234,567.250"},
        {Field(ft::kDouble, 8, 10, -1), 1234.5, "1234.5"},
        {Field(ft::kSingle, 4, 10, -1), 0.1f, ".1"},
        {Field(ft::kSingle, 4, 10, 3), 0.1f, "     0.100"},
        {Currency("$"), 1234.5, "   $1,234.50"},
        {Currency("DM"), 1234.5, " DM 1,234.50"},
        {Currency("\x9C"), 1234.5,
         "   \x9C"
         "1,234.50"},
        {Currency(""), 1234.5, "    1,234.50"},
        {Currency("DM"), 123456.75, "DM 123,456.75"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.field, c.value), c.text)
            << "type " << c.field.type << " decimals " << c.field.decimals << " value " << c.value;
    }
}

}  // namespace
}  // namespace vtx
