/*
 * Follows a live field from its tag to the text on the screen: LiveFieldExpression or
 * LiveFieldExpressions turns tags into expressions, and LiveFieldText evaluates one for a field of
 * a given width. The fixture gives each kind of point a known value, so a tag that reaches the
 * wrong card or slot shows up as a wrong text. LivePointTag is checked in the other direction,
 * from a point's name to its tag. The last tests cover what a failing expression may touch: the
 * fields after it, the reporter and the state of the resultants' evaluator.
 */
#include "display/live_screen_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "acquisition/card_tables.h"
#include "display_fixture.h"
#include "formats/form_definition.h"
#include "support/strings.h"

namespace vtx {
namespace {

// One card of every kind: DAS-8 card 1 reads channels 1-8 and carries an
// EXP-16 on channel 3 (its output bits 1-4 go to the EXP-16 too); the EXP-16
// reads channels 2-10, the PIO bits 1-8, the CTM-05 its counter 1, the
// MTHERM-20 channels 1-4; the resultants are on.
class LiveScreenFieldsTest : public testing::DisplayFixture {
  protected:
    // The card counts have to be set before SizePointTables, which sizes the tables from these
    // settings; the references to cards are taken only after it, when the entries exist. The
    // analog, counter and resultant values all differ, so a mix-up between kinds cannot pass
    // unnoticed.
    LiveScreenFieldsTest() {
        GeneralSettings& settings = parts_.settings;
        settings.Das8.count = 1;
        settings.Exp16Count = 1;
        settings.Pio.count = 1;
        settings.Ctm05.count = 1;
        settings.Mtherm20Count = 1;
        settings.ResultsKey = "Y";
        SizePointTables(parts_.cards, settings, table_size::kCurrent);
        Das8Card& das = parts_.cards.Das8.at(1);
        das.settings.StartChannel = 1;
        das.settings.EndChannel = 8;
        das.settings.DigitalEnabled = true;
        das.settings.CountersEnabled = true;
        das.values.at(2).Full = 12.5F;
        das.values.at(das8_slot::kFirstInput).Full = 1.0F;  // bit 5
        das.values.at(das8_slot::kFirstCounter).Full = 42.0F;
        Exp16Card& exp = parts_.cards.Exp16.at(1);
        exp.settings.DasChannel = 3;
        exp.settings.StartChannel = 2;
        exp.settings.EndChannel = 10;
        exp.values.at(2).Full = 23.5F;
        PioCard& pio = parts_.cards.Pio.at(1);
        pio.settings.StartBit = 1;
        pio.settings.EndBit = 8;
        pio.values.at(3).Full = 1.0F;
        Ctm05Card& ctm = parts_.cards.Ctm05.at(1);
        ctm.settings.Counters.at(1).Used = true;
        ctm.values.at(1).Full = 1234.0F;
        Mtherm20Card& mth = parts_.cards.Mtherm20.at(1);
        mth.settings.StartChannel = 1;
        mth.settings.EndChannel = 4;
        mth.values.at(4).Full = -7.25F;
        parts_.resultants.Results.at(2).Name = "DELTA_T";
        parts_.resultants.Results.at(2).Full = 3.75F;
    }

    // Trims the padding so that the cases can state the bare value, and keeps nullopt apart from a
    // text: nullopt means the field is not to be written at all. Tests that care about padding
    // call LiveFieldText themselves.
    std::optional<std::string> shown(std::string_view tag, int width = 8) {
        const std::optional<std::string> text =
            LiveFieldText(parts_, LiveFieldExpression(parts_, tag), width);
        return text ? std::optional<std::string>(TrimBoth(*text)) : std::nullopt;
    }
};

TEST_F(LiveScreenFieldsTest, every_value_kind_reads_its_point_or_shows_its_marker) {
    struct Case {
        std::string_view tag;
        std::optional<std::string> text;
    };
    // A tag reads as kind(card,point), so "4(1,2)" is channel 2 of EXP-16 card 1. "EX" marks a
    // DAS-8 point taken up by the EXP-16 although it lies inside the card's range, as with
    // channels 3 and 8 of 1-8; "NA" marks a point that cannot be read. Blanks inside a tag do not
    // matter.
    const std::vector<Case> cases = {
        {"1(1,2)", "12.5"},                             // DAS-8 analog
        {"2(1,5)", "1"},                                // DAS-8 digital input bit 5
        {"2(1,2)", "EX"},                               // an output bit the EXP-16 addresses with
        {"3(1,1)", "42"},                               // DAS-8 counter
        {"4(1,2)", "23.5"},                             // EXP-16
        {"5(1,3)", "1"},                                // PIO bit
        {"6(1,1)", "1234"},                             // CTM-05 counter
        {"7(1,4)", "-7.25"},                            // MTHERM-20
        {"8(1,2)", "3.75"},                             // resultant
        {" 8( 1 , 2 ) ", "3.75"}, {"1(1,3)", "EX"},     // the DAS-8 channel feeding the EXP-16
        {"1(1,8)", "EX"},                               // the cold-junction channel
        {"1(1,9)", "NA"},                               // outside the card's channels
        {"4(1,12)", "NA"},                              // outside the EXP-16's channels
        {"6(1,2)", "NA"},                               // a counter not in use
        {"5(1,9)", "NA"},         {"1(3,5)", "NA"},     // a card the test does not have
        {"7(2,1)", "NA"},         {"8(1,17)", "NA"},    // past the sixteen resultants
        {"1(1)", "NA"},                                 // no address
        {"1abc", "NA"},           {"0", std::nullopt},  // left as it is
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(c.tag), c.text) << "tag \"" << c.tag << "\"";
    }
}

TEST_F(LiveScreenFieldsTest, point_names_give_the_tags_that_read_them_back) {
    Das8Card& das = parts_.cards.Das8.at(1);
    // The name is stored with a trailing blank and looked up without it, and once in lower case,
    // so neither padding nor case may decide a match.
    das.settings.Names.at(2) = "OVEN_1 ";
    das.settings.Names.at(das8_slot::kFirstInput) = "DOOR";
    das.settings.Names.at(das8_slot::kFirstCounter) = "PULSES";
    parts_.cards.Mtherm20.at(1).settings.Names.at(4) = "STACK";
    struct Case {
        std::string_view name;
        std::optional<std::string> tag;
    };
    const std::vector<Case> cases = {
        {"OVEN_1", "1(1,2)"}, {"oven_1", "1(1,2)"},  {"DOOR", "2(1,5)"},       {"PULSES", "3(1,1)"},
        {"STACK", "7(1,4)"},  {"DELTA_T", "8(1,2)"}, {"OVEN_9", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> tag = LivePointTag(parts_, c.name);
        EXPECT_EQ(tag, c.tag) << c.name;
        // A name without a tag has nothing to read back. For the others it is enough that the tag
        // reaches a point; the values by tag are compared in the test above.
        if (tag) {
            EXPECT_NE(shown(*tag), "NA") << c.name;
        }
    }
}

TEST_F(LiveScreenFieldsTest, resultants_off_show_not_available) {
    // Resultant 2 still holds 3.75 from the constructor, so the "NA" can come only from the key.
    parts_.settings.ResultsKey = "N";
    EXPECT_EQ(shown("8(1,2)"), "NA");
}

TEST_F(LiveScreenFieldsTest, a_value_is_fitted_into_the_field) {
    // Six digits stand before the decimal point, so four columns cannot hold the number and are
    // filled with stars instead of a shortened, misleading value. In ten columns it is rounded to
    // "123456.8", eight characters, and padded on the right with two blanks.
    parts_.cards.Das8.at(1).values.at(2).Full = 123456.789F;
    EXPECT_EQ(shown("1(1,2)", 4), "****");
    EXPECT_EQ(LiveFieldText(parts_, LiveFieldExpression(parts_, "1(1,2)"), 10), "123456.8  ");
}

// Takes the path of a whole form, where the expressions are made together from the field
// descriptors, to show that one failing field does not spoil those after it.
TEST_F(LiveScreenFieldsTest, a_division_by_zero_shows_er_and_the_next_field_its_value) {
    FormDefinition fields;
    for (std::string_view tag : {"9/0", "DELTA_T", "1(1,2)"}) {
        FieldDescriptor field;
        field.row = 1;
        field.firstColumn = 1;
        field.lastColumn = 8;
        field.storageLength = 8;
        field.type = field_type::kText;
        // The tag travels in the currency member, padded to eight characters: "9/0" gets five
        // blanks, "DELTA_T" one. A tag longer than eight would make the unsigned subtraction wrap
        // round.
        field.currency = std::string(tag) + std::string(8 - tag.size(), ' ');
        fields.fields.push_back(field);
    }
    const std::vector<LiveExpression> expressions = LiveFieldExpressions(parts_, fields);
    // Three fields give four expressions, because the list is indexed by field number from 1 and
    // entry 0 belongs to no field. The assertion stops the test before the indexing below if the
    // list is shorter.
    ASSERT_EQ(expressions.size(), 4U);
    // The marker comes back as two bare characters, while the values below are padded to the full
    // width of 8.
    EXPECT_EQ(LiveFieldText(parts_, expressions[1], 8), "ER");
    EXPECT_EQ(LiveFieldText(parts_, expressions[2], 8), "3.75    ");
    EXPECT_EQ(LiveFieldText(parts_, expressions[3], 8), "12.5    ");
    // The error appears in the field alone; no message may interrupt the operator.
    EXPECT_TRUE(reporter_.shown.empty());
}

TEST_F(LiveScreenFieldsTest, a_field_expression_leaves_the_resultant_evaluator_alone) {
    // Recognisable values stand in the evaluator that the resultants use. The division by zero
    // below takes the error path, which must leave both as they are.
    parts_.resultants.Evaluator.trailer = "NNNNNNNNN0";
    parts_.resultants.Evaluator.messageCounter = 2;
    // The text is dropped on purpose: only the side effects of the evaluation count here.
    shown("9/0");
    EXPECT_EQ(parts_.resultants.Evaluator.trailer, "NNNNNNNNN0");
    EXPECT_EQ(parts_.resultants.Evaluator.messageCounter, 2);
}

}  // namespace
}  // namespace vtx
