/*
 * Runs the number, date, time and point-name checks over tables of texts. A table row pairs a text
 * with the code it must give, 0 being acceptance; point names get a plain yes or no. The tests
 * share no state, and the loop assertions print their text, so a failure names its row.
 */
#include "forms/text_checks.h"

#include <gtest/gtest.h>

namespace vtx {
namespace {

TEST(NumberTextCheck, CodesForEachKindOfMistake) {
    // Form and size are separate: "1.5E+40" is well formed yet gives 6, while "1.5E+35" passes. D
    // counts as an exponent letter like E, so "1D2E3" has two and gives 2.
    const struct {
        std::string_view text;
        int code;
    } cases[] = {
        {"12", 0},     {"-1.5", 0}, {"+2E-3", 0}, {"1.5E+35", 0}, {"1.5E+40", 6}, {"1E-36", 6},
        {"1E2E3", 2},  {"E5", 2},   {"--1", 5},   {"1-", 5},      {"+", -1},      {"-", -1},
        {"12a", 1},    {"1 2", 1},  {"1.2.3", 3}, {"1E2.5", 3},   {"1+2", 4},     {"++1", 4},
        {"1E+-2", -1}, {"1E2+", 4}, {"1D+10", 0}, {"1.5E+10", 0}, {"1.5d-3", 0},  {"2e5", 0},
        {"1D2E3", 2},  {"D5", 2},   {"1D+40", 6}, {"1D2.5", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckNumberText(c.text), c.code) << c.text;
    }
    // Codes 1 and 6 map to 48 plus the code; -1 breaks that pattern with 55.
    EXPECT_EQ(NumberTextMessage(1), 49);
    EXPECT_EQ(NumberTextMessage(6), 54);
    EXPECT_EQ(NumberTextMessage(-1), 55);
}

TEST(DateAndTimeTextChecks, FormAndRange) {
    // Style 1 wants dashes and checks ranges; style 3 wants slashes and lets "99/99/99" through.
    // Wrong form gives -1, a bad range -2.
    const struct {
        std::string_view text;
        int style;
        int code;
    } dates[] = {
        {"", 1, 0},          {"12-22-26", 1, 0},  {"12-22-2026", 1, 0}, {"13-01-26", 1, -2},
        {"12-32-26", 1, -2}, {"12/22/26", 1, -1}, {"1-2-26", 1, -1},    {"12/22/26", 3, 0},
        {"99/99/99", 3, 0},  {"12-22-26", 3, -1},
    };
    for (const auto& d : dates) {
        EXPECT_EQ(CheckDateText(d.text, d.style), d.code) << d.text << " style " << d.style;
    }
    const struct {
        std::string_view text;
        int code;
    } times[] = {{"", 0},          {"23:59:59", 0},  {"24:00:00", -2}, {"12:60:00", -2},
                 {"12:00:61", -2}, {"12.00.00", -1}, {"1:00:00", -1}};
    for (const auto& t : times) {
        EXPECT_EQ(CheckTimeText(t.text), t.code) << t.text;
    }
}

TEST(PointNameRule, LettersDigitsUnderscoresAndPoundSigns) {
    // Outer blanks are accepted, an inner one is not.
    for (const std::string_view good : {"", "  ", "TC_01", "Flow#2", " ab "}) {
        EXPECT_TRUE(IsValidPointName(good)) << good;
    }
    for (const std::string_view bad : {"T-1", "a b", "x.y", "temp!"}) {
        EXPECT_FALSE(IsValidPointName(bad)) << bad;
    }
}

}  // namespace
}  // namespace vtx
