/*
 * Checks the texts that fill a display form from a card's present values or from a stored record.
 * Fields come in groups, names first and then the values of the same channels, so a field number
 * follows from the channel and the size of the groups before it. "NA" marks a channel that is not
 * read and "EXP" a line taken by an EXP-16; other values are fitted to the field's width. The
 * fixture's cards are set up so that a single form shows all of these.
 */
#include "display/live_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acquisition/card_tables.h"
#include "display_fixture.h"
#include "formats/form_definition.h"
#include "storage/data_files.h"

namespace vtx {
namespace {

// A form of `count` fields, each `width` wide.
FormDefinition formOf(int count, int width) {
    FormDefinition form;
    for (int field = 1; field <= count; ++field) {
        FieldDescriptor descriptor;
        // Only the width matters to these tests; one field per row keeps them from overlapping.
        descriptor.row = field;
        descriptor.firstColumn = 1;
        descriptor.lastColumn = width;
        form.fields.push_back(descriptor);
    }
    return form;
}

std::string padded(std::string text, std::size_t width) {
    // Taking the larger size means that a text longer than the field is not cut, so an overlong
    // result would still show up as a difference.
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

// Two DAS-8 cards, the first reading channels 1-7 and carrying an EXP-16 on
// channel 3 (which takes its output bits too); the EXP-16 reads channels
// 2-10; one MAO-8 board with outputs 1-4.
class LiveFieldsTest : public testing::DisplayFixture {
  protected:
    LiveFieldsTest() {
        GeneralSettings& settings = parts_.settings;
        settings.Das8.count = 2;
        settings.Exp16Count = 1;
        settings.Mao8Count = 1;
        // The counts must be set before this call, as it creates the cards that the lines below
        // write to.
        SizePointTables(parts_.cards, settings, table_size::kCurrent);
        for (int card = 1; card <= 2; ++card) {
            Das8Settings& das = parts_.cards.Das8.at(card).settings;
            das.StartChannel = 1;
            das.EndChannel = 7;
        }
        Das8Card& das = parts_.cards.Das8.at(1);
        das.settings.Names.at(1) = "TEMP_IN";
        das.values.at(1) = {12.34567F, 1.5F, 0.0F};
        das.values.at(13).Full = 1.0F;
        Exp16Card& exp = parts_.cards.Exp16.at(1);
        exp.settings.DasChannel = 3;
        exp.settings.StartChannel = 2;
        exp.settings.EndChannel = 10;
        exp.values.at(2).Full = 23.456F;
        Mao8Card& mao = parts_.cards.Mao8.at(1);
        mao.settings.StartOutput = 1;
        mao.settings.EndOutput = 4;
        mao.outputs.at(2) = 3.5F;
    }

    std::vector<std::string> live(int cardType, int card, ValueSet set, int fields,
                                  int width = 10) {
        std::vector<std::string> texts;
        FillLiveFields(parts_, cardType, card, set, formOf(fields, width), texts);
        return texts;
    }
};

TEST_F(LiveFieldsTest, Das8FieldsFollowTheChannelUseOfEachGroup) {
    // Fields 9-16 are analog channels 1-8, 21-24 the output bits, 28-30 the digital inputs and
    // 33-34 the counters. Channel 3 is therefore field 11, and channel 13, set to 1 by the
    // fixture, is field 28.
    const std::vector<std::string> texts = live(card_type::kDas8, 1, ValueSet::Full, 34);
    EXPECT_EQ(texts[1], "TEMP_IN");
    EXPECT_EQ(texts[9], "12.34567  ");
    EXPECT_EQ(texts[11], "EXP");  // the EXP-16's channel
    EXPECT_EQ(texts[14], "0         ");
    EXPECT_EQ(texts[15], "0         ");
    EXPECT_EQ(texts[16], "NA");  // past the end channel
    for (int field = 21; field <= 24; ++field) {
        EXPECT_EQ(texts[field], "EXP") << field;  // the EXP-16's address bits
    }
    // The digital inputs 5-7 show their value even with the digital lines
    // off; the counters are off.
    EXPECT_EQ(texts[28], "1         ");
    EXPECT_EQ(texts[29], "0         ");
    EXPECT_EQ(texts[33], "NA");
    EXPECT_EQ(texts[34], "NA");

    EXPECT_EQ(live(card_type::kDas8, 1, ValueSet::Instant, 34)[9], "1.5       ");
    // Card 2 carries no EXP-16, so its unused output bits read "NA" instead of "EXP".
    EXPECT_EQ(live(card_type::kDas8, 2, ValueSet::Full, 34)[21], "NA");
}

TEST_F(LiveFieldsTest, ACardTheTablesDoNotHoldShowsNA) {
    struct Case {
        int cardType;
        int card;
        int firstValue;
    };
    // The first value follows the names, for example field 25 after the 24 names of a PIO card.
    // The numbers lie one past the installed cards, or at 0, which is below the first card.
    const Case cases[] = {
        {card_type::kDas8, 3, 9},      {card_type::kExp16, 2, 17}, {card_type::kPio, 1, 25},
        {card_type::kMtherm20, 1, 21}, {card_type::kMao8, 2, 9},   {card_type::kPio, 0, 25},
    };
    for (const Case& c : cases) {
        // 48 fields are enough for the largest layout here, 24 names and 24 values.
        const std::vector<std::string> texts = live(c.cardType, c.card, ValueSet::Full, 48);
        EXPECT_EQ(texts[1], "") << c.cardType;
        EXPECT_EQ(texts[static_cast<std::size_t>(c.firstValue)], "NA") << c.cardType;
    }
}

TEST_F(LiveFieldsTest, Exp16ChannelsShowOneDecimalAndMao8OutputsTheirLevel) {
    const std::vector<std::string> exp = live(card_type::kExp16, 1, ValueSet::Full, 32);
    EXPECT_EQ(exp[17], "NA");  // channel 1 is before the start channel
    // Channel 2 is field 16 + 2, and 23.456 is rounded to one decimal.
    EXPECT_EQ(exp[18], "23.5      ");
    EXPECT_EQ(exp[19], "0.0       ");
    const std::vector<std::string> mao = live(card_type::kMao8, 1, ValueSet::Instant, 16);
    EXPECT_EQ(mao[10], "3.5       ");
    // Field 14 is output 6, past the end output 4.
    EXPECT_EQ(mao[14], "NA");
}

TEST_F(LiveFieldsTest, ResultantsShowTheirNamesAndValuesWithoutMarkers) {
    Resultant& first = parts_.resultants.Results.at(1);
    first.Name = "DELTA_T";
    first.Full = 4.25F;
    first.Instant = -2.0F;
    const std::vector<std::string> full = live(card_type::kResultants, 0, ValueSet::Full, 32);
    EXPECT_EQ(full[1], "DELTA_T");
    EXPECT_EQ(full[17], "4.25      ");
    // The sixteenth resultant was not set, yet it shows 0 and not "NA".
    EXPECT_EQ(full[32], "0         ");
    EXPECT_EQ(live(card_type::kResultants, 0, ValueSet::Instant, 32)[17], "-2        ");
}

TEST_F(LiveFieldsTest, EachValueIsFittedIntoItsFieldWidth) {
    struct Case {
        float value;
        int width;
        std::string shown;
    };
    // Digits are cut off, not rounded: 12.34567 in five places is 12.34. In exponent form the
    // mantissa is cut and the exponent kept, down to "1.E+08" in six places. Stars appear when
    // even that or the whole-number part has no room; 1E+07 needs six places although it has five
    // characters.
    const Case cases[] = {
        {1E+07F, 5, "*****"},
        {1E+07F, 6, "1E+07"},
        {1E+07F, 8, "1E+07"},
        {1E+07F, 11, "1E+07"},
        {-0.000123F, 5, "-.000"},
        {-0.000123F, 6, "-.0001"},
        {-0.000123F, 7, "-.00012"},
        {-0.000123F, 8, "-.000123"},
        {-0.000123F, 11, "-.000123"},
        {123456789.0F, 5, "*****"},
        {123456789.0F, 6, "1.E+08"},
        {123456789.0F, 7, "1.2E+08"},
        {123456789.0F, 9, "1.234E+08"},
        {123456789.0F, 10, "1.2345E+08"},
        {123456789.0F, 11, "1.23456E+08"},
        {250.75F, 2, "**"},
        {12.34567F, 5, "12.34"},
    };
    for (const Case& c : cases) {
        // A resultant is used because its field shows the plain value, with no "NA" or "EXP" in
        // the way.
        parts_.resultants.Results.at(1).Full = c.value;
        const std::vector<std::string> texts =
            live(card_type::kResultants, 0, ValueSet::Full, 32, c.width);
        EXPECT_EQ(texts[17], padded(c.shown, static_cast<std::size_t>(c.width)))
            << c.value << " in " << c.width;
    }
}

TEST_F(LiveFieldsTest, StoredDas8OutputBitsReadExpOnlyBesideAnExp16) {
    // Channels counts from 0, so index 2 is channel 3, where card 1 has its EXP-16.
    StoredRecord record{"12/22/26", "10:01:01", std::vector<std::string>(17, "7")};
    record.Channels[0] = "1.25";
    record.Channels[2] = "EXP";
    std::vector<std::string> texts;
    FillStoredFields(parts_, card_type::kDas8, 1, record, formOf(34, 10), texts);
    EXPECT_EQ(texts[1], "TEMP_IN");
    EXPECT_EQ(texts[9], "1.25      ");
    EXPECT_EQ(texts[11], "EXP");
    EXPECT_EQ(texts[16], "NA");  // past the end channel, whatever was stored
    for (const int field : {21, 24}) {
        EXPECT_EQ(texts[field], "EXP") << field;
    }
    // The inputs and counters were read: their values stand.
    for (const int field : {28, 30, 33, 34}) {
        EXPECT_EQ(texts[field], "7         ") << field;
    }
    // Without an EXP-16 the stored output bits stand as well, where the live display of this card
    // shows "NA".
    FillStoredFields(parts_, card_type::kDas8, 2, record, formOf(34, 10), texts);
    for (const int field : {21, 28, 33}) {
        EXPECT_EQ(texts[field], "7         ") << field;
    }
}

}  // namespace
}  // namespace vtx
