/*
 * Checks the rules that CheckField picks by check set and field number, from single texts up to
 * rules that read or change other fields. A refusal comes back as a message and acceptance as an
 * empty optional. The later tests fill the texts themselves, because the outcome depends on a
 * second field or is written into other fields; their vectors must be long enough for the fields
 * the rule touches.
 */
#include "forms/form_behaviours.h"

#include <gtest/gtest.h>

#include "support/messages/message_table.h"

namespace vtx {
namespace {

std::string formEdit(int number) {
    return MessageText(MessageModule::Formedit, number);
}

// Texts 1..n with one field set.
std::vector<std::string> withField(int count, int field, std::string text) {
    // Slot 0 is unused, so count fields need count + 1 slots and a field number serves directly as
    // index. The field must not exceed count.
    std::vector<std::string> texts(static_cast<std::size_t>(count + 1));
    texts[static_cast<std::size_t>(field)] = std::move(text);
    return texts;
}

TEST(FieldChecks, RefusedTextsGiveTheirMessages) {
    // The same text can pass or fail by check set and field: PX is refused in PtParam field 6 but
    // not in PtParamD, and a name with a blank in CdIf4 field 12 but not 13. 2/93 and 13/93 are
    // both refused, yet with different messages: one lacks a digit, the other has no such month.
    const struct {
        std::string_view checkSet;
        int field;
        std::string text;
        std::optional<std::string> message;
    } cases[] = {
        {"PtParam", 6, "PS", {}},
        {"PtParam", 6, "PX", formEdit(48)},
        {"PtParam", 6, "PSS", formEdit(48)},
        {"PtParam", 6, "", {}},
        {"PtParam", 2, "1.5E+40", formEdit(54)},
        {"PtParamD", 6, "PX", {}},
        {"TRANSFER", 3, "13/93", formEdit(63)},
        {"TRANSFER", 3, "00/93", formEdit(63)},
        {"TRANSFER", 3, "2/93", formEdit(62)},
        {"TRANSFER", 3, "09/93", {}},
        {"TRANSFER", 4, "C:\\VTX\\", formEdit(59)},
        {"TRANSFER", 4, "C:VTX", formEdit(58)},
        {"TRANSFER", 4, "C:\\VTX\\LONGNAME", formEdit(61)},
        {"TRANSFER", 4, "C:\\VTX\\MON", {}},
        {"TRANSFER", 5, "C", formEdit(64)},
        {"TRANSFER", 5, "C:\\A B", formEdit(57)},
        {"TRANSFER", 5, "C:\\A.B", formEdit(60)},
        {"GENCHK", 1, "das-8", formEdit(36)},
        {"GENCHK", 7, "MetraBus", {}},
        {"GENCHK", 3, "1020", {}},
        {"GENCHK", 3, "1021", formEdit(37)},
        {"GENCHK", 4, "255", formEdit(37)},
        {"GENCHK", 34, "Q", formEdit(39)},
        {"GENCHK", 36, "Y", {}},
        {"CdIf1", 11, "x", formEdit(44) + " Use D-Direct or R-Reverse.  "},
        {"CdIf12", 19, "n", {}},
        {"CdIf2", 8, "K", formEdit(44) + formEdit(46)},
        {"CdIf3", 3, "xxx1201x", formEdit(47)},
        {"CdIf4", 12, "bad name",
         std::string("Invalid Point name.  Use upper/lowercase letters "
                     "(A-Z), digits (0-9) underscores (_) and/or pound "
                     "signs (#) are allowed.  ")},
        {"CdIf4", 13, "bad name", {}},
        {"CdIf5", 7, "X", formEdit(44) + " Use T or V.  "},
        {"CdIf6", 9, "-v", {}},
        {"DtTmGph", 35, "HM", {}},
        {"DtTmGph", 7, "X", formEdit(26)},
        {"DtTmGphI", 22, "X", formEdit(23)},
        {"PrnPage", 3, "VC", {}},
        {"PrnPage", 1, "-2", "Invalid Input.  Negative values are not permitted."},
    };
    for (const auto& c : cases) {
        std::vector<std::string> texts = withField(52, c.field, c.text);
        // Comparing the optionals themselves keeps an accepted text apart from a refusal with an
        // empty message.
        EXPECT_EQ(CheckField(c.checkSet, c.field, texts), c.message)
            << c.checkSet << " field " << c.field << " \"" << c.text << "\"";
    }
}

TEST(FieldChecks, AnEpsonPageLengthIsOneByteOfAtLeastAHeader) {
    const std::string refusal =
        "Invalid input.  Epson printers take a page length of 8 to 127 lines.";
    // Both limits are inclusive, the family letter counts in either case and a blank length
    // passes. The limits do not apply to L, so 200 and 4 go through.
    const struct {
        const char* family;
        const char* length;
        std::optional<std::string> message;
    } cases[] = {
        {"E", "66", std::nullopt}, {"E", "8", std::nullopt},   {"E", "127", std::nullopt},
        {"E", "7", refusal},       {"E", "128", refusal},      {"e", "300", refusal},
        {"E", "", std::nullopt},   {"L", "200", std::nullopt}, {"L", "4", std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<std::string> texts(13);
        texts[4] = c.family;
        texts[9] = c.length;
        EXPECT_EQ(CheckField("PrnPage", 9, texts), c.message) << c.family << " " << c.length;
    }
}

TEST(FieldChecks, ABaseAddressMayStandOnlyOnce) {
    std::vector<std::string> texts(41);
    texts[3] = "768";
    texts[9] = "768";
    EXPECT_EQ(CheckField("GENCHK", 9, texts), formEdit(38));
    // With field 3 moved to 784, the unchanged 768 in field 9 stands alone and is accepted.
    texts[3] = "784";
    EXPECT_EQ(CheckField("GENCHK", 9, texts), std::nullopt);
}

TEST(FieldChecks, ChangingTheDisplayTypeFixesTheKey) {
    std::vector<std::string> texts(7);
    // The steps share one vector and build on each other. Checking field 4 overwrites the key in
    // field 5, with H for PR and S for PA; with PA still in place, an H put into field 5 is then
    // refused.
    texts[4] = "PR";
    texts[5] = "S";
    EXPECT_EQ(CheckField("DtTmTab", 4, texts), std::nullopt);
    EXPECT_EQ(texts[5], "H");
    texts[4] = "PA";
    EXPECT_EQ(CheckField("DtTmTab", 4, texts), std::nullopt);
    EXPECT_EQ(texts[5], "S");
    texts[5] = "H";
    EXPECT_EQ(CheckField("DtTmTab", 5, texts), formEdit(31));
}

TEST(FieldChecks, ThePioControlWordSetsTheDirectionLetters) {
    std::vector<std::string> texts(53);
    // Positions count from 1 at the left, and a 0 gives the letter O, a 1 the letter I. Position 4
    // is 0, so fields 29 and 36 become O; position 7 is 1, so field 37 becomes I. Checking 36
    // beside 37 and 48 beside 49 shows that neighbouring ports do not spill into each other.
    texts[3] = "xxx01x10";
    EXPECT_EQ(CheckField("CdIf31", 3, texts), std::nullopt);
    EXPECT_EQ(texts[29], "O");  // port A, position 4
    EXPECT_EQ(texts[36], "O");
    EXPECT_EQ(texts[49], "I");  // port C upper, position 5
    EXPECT_EQ(texts[37], "I");  // port B, position 7
    EXPECT_EQ(texts[45], "O");  // port C lower, position 8
    EXPECT_EQ(texts[48], "O");
}

}  // namespace
}  // namespace vtx
