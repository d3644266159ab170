/*
 * Pins the string routines: trimming, searching, rewriting, parsing and formatting numbers, bit
 * patterns and substrings, with a factorial check among them. Positions count from 1 and a search
 * that finds nothing returns 0. Most tests run a table of cases, and many rows hold empty texts,
 * positions out of range or values beyond a limit, because the routines answer these with a
 * defined result instead of failing.
 */
#include "support/strings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace vtx {
namespace {

using namespace std::string_literals;

TEST(Trim, RemovesBlanksAndNulsFromTheEnds) {
    // The s suffix keeps the embedded zero bytes, which would otherwise end the string early.
    const std::pair<std::string, std::string> both[] = {
        {"  a b \0 "s, "a b"}, {" \0 \0"s, ""}, {"", ""}, {"x", "x"}};
    for (const auto& [text, expected] : both) {
        EXPECT_EQ(TrimBoth(text), expected) << "[" << text << "]";
    }
    EXPECT_EQ(TrimRight("  a \0 "s), "  a");
    // An empty text has no first code and gives -1. The next check shows a high byte read as
    // unsigned, 179 and not a negative char.
    EXPECT_EQ(FirstCode(TrimBoth(" \0 \0"s)), -1);
    EXPECT_EQ(FirstCode("\xB3x"), 179);
}

TEST(RemoveBlanksOutsideQuotes, KeepsQuotedBlanks) {
    EXPECT_EQ(RemoveBlanksOutsideQuotes(R"(A = "x y" + 1)"), R"(A="x y"+1)");
    // A quote that is never closed protects everything up to the end.
    EXPECT_EQ(RemoveBlanksOutsideQuotes(R"( "open  )"), R"("open  )");
}

TEST(CountMatches, CountsNonOverlappingWithWildcard) {
    struct Case {
        const char* text;
        const char* pattern;
        int expected;
    };
    // In "abababa" the search resumes after a whole match, so it finds positions 1 and 5 but not
    // the overlapping 3. Case matters here, unlike in FindNoCase, and an empty pattern counts as
    // no match.
    const Case cases[] = {
        {"abababa", "aba", 2}, {"abcaxc", "a?c", 2}, {"ABab", "ab", 1},
        {"abc", "", 0},        {"", "a", 0},         {"aaaa", "aa", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountMatches(c.text, c.pattern), c.expected) << c.text << " / " << c.pattern;
    }
}

struct FindCase {
    const char* text;
    const char* pattern;
    int start;
    int expected;
};

TEST(FindNoCase, FindsForwardFromStart) {
    // A start of 0 works like 1, and one beyond the text finds nothing. The ? stands for any one
    // character, so "?C" matches "bc" at 2.
    const FindCase cases[] = {
        {"Hello World", "WORLD", 1, 7},
        {"Hello World", "world", 8, 0},
        {"abcabc", "B", 3, 5},
        {"abc", "?C", 1, 2},
        {"abc", "", 1, 0},
        {"abc", "a", 0, 1},
        {"abc", "c", 9, 0},
        {"ab", "abc", 1, 0},
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(FindNoCase(c.text, c.pattern, c.start), c.expected)
            << c.text << " / " << c.pattern << " from " << c.start;
    }
}

TEST(FindNoCaseBack, FindsTheLastMatchStartingAtOrBeforeStart) {
    // A start of -1 means from the end, and one past the end acts the same, but 0 finds nothing,
    // unlike in the forward search. With start 4 the b at 5 is too late, so 2 is returned. In
    // "a?c" the pattern matches the final c, because ? is a wildcard and not the character itself.
    const FindCase cases[] = {
        {"abcabc", "B", -1, 5}, {"abcabc", "b", 4, 2}, {"abcabc", "b", 5, 5},
        {"abcabc", "bc", 9, 5}, {"abc", "bc", 1, 0},   {"abc", "abcd", -1, 0},
        {"abc", "a", 0, 0},     {"a?c", "?", -1, 3},
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(FindNoCaseBack(c.text, c.pattern, c.start), c.expected)
            << c.text << " / " << c.pattern << " from " << c.start;
    }
}

TEST(FirstNotInSet, SkipsSetCharactersFromStart) {
    EXPECT_EQ(FirstNotInSet("  12", " ", 1), 3);
    EXPECT_EQ(FirstNotInSet("   ", " ", 1), 0);
    EXPECT_EQ(FirstNotInSet("a b", " ", 2), 3);
    EXPECT_EQ(FirstNotInSet("0012", "0", 0), 3);
    EXPECT_EQ(FirstNotInSet("ab", "", 5), 0);
}

TEST(ClosingParen, MatchesTheFirstOpeningParen) {
    // Nesting is counted: in "f(a(b)c)d" the parenthesis at 6 closes the inner pair and 8 the
    // first. One that closes before anything was opened is skipped, and a pair left open gives 0.
    const std::pair<const char*, int> cases[] = {{"f(a(b)c)d", 8}, {"x)y(z)", 6}, {"(a", 0},
                                                 {"abc", 0},       {"((a)", 0},   {"()", 2}};
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ClosingParen(text), expected) << text;
    }
}

TEST(TextRewrites, ReplaceCapitaliseAndClean) {
    EXPECT_EQ(ReplaceChar("a,b,c", ',', ';'), "a;b;c");
    EXPECT_EQ(CapitaliseWords("hello big  world"), "Hello Big  World");
    // Only a blank starts a new word, so the letter after the hyphen stays small.
    EXPECT_EQ(CapitaliseWords("1st place-holder"), "1st Place-holder");
    // The first minus and the first point survive; later ones go, along with the currency sign and
    // the comma.
    EXPECT_EQ(CleanNumber("$-1,234.5.6-"), "-1234.56");
    EXPECT_EQ(CleanNumber("abc"), "");
    // Only the plain letters A to Z change case; codes above 127 pass through.
    EXPECT_EQ(UCase("aBz{\x82"), "ABZ{\x82");
    EXPECT_EQ(LCase("AbZ[\x90"), "abz[\x90");
}

TEST(DigitsToLong, ParsesSignAndDigitsSkippingBlanks) {
    // Blanks are skipped even between digits, and the first other character ends the number,
    // including a second sign. Values beyond 32 bits stop at the nearest limit instead of
    // wrapping.
    const std::pair<const char*, long> cases[] = {
        {" - 12 34x5", -1234},
        {"+7", 7},
        {"", 0},
        {"x1", 0},
        {"1-2", 1},
        {"99999999999", 2147483647L},
        {"-2147483648", -2147483648L},
        {"-99999999999", -2147483648L},
        {"+-5", 0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(DigitsToLong(text), expected) << "[" << text << "]";
    }
}

TEST(FormatNumber, FollowsThePrintUsingPicture) {
    struct Case {
        const char* picture;
        double value;
        const char* expected;
    };
    // Halves round away from zero on the decimal digits, so 2.675 gives 2.68 although its binary
    // value lies just below. A number too wide for its picture is written in full after a percent
    // sign. With "#.##", -0.5 gives up its leading zero to make room for the minus. A comma in the
    // picture counts as a place: 1,234,567 needs nine and fits "########,", but not the shorter
    // picture.
    const Case cases[] = {
        {"##.##", 1.5, " 1.50"},
        {"##.##", 0.5, " 0.50"},
        {".##", 0.5, ".50"},
        {"#.##", -0.5, "-.50"},
        {"##.##", -1.5, "-1.50"},
        {"#.##", -0.001, "0.00"},
        {"##.##", 2.675, " 2.68"},
        {"###", 2.5, "  3"},
        {"###", -2.5, " -3"},
        {"##", 0.0, " 0"},
        {"##.##", 123.456, "%123.46"},
        {"#", -2.5, "%-3"},
        {"+##.##", 2.4, " +2.40"},
        {"+##.##", -68.95, "-68.95"},
        {"$$###.##", 12.5, "  $12.50"},
        {"$$###.##", -12.5, " -$12.50"},
        {"**###.##", 12.5, "***12.50"},
        {"**$##.##", 12.5, "**$12.50"},
        {"####,.##", 1234.5, "1,234.50"},
        {"####,.##", 5.0, "    5.00"},
        {"########,", 1234567.0, "1,234,567"},
        {"#######,", 1234567.0, "%1,234,567"},
        {"##.## V", 1.5, " 1.50 V"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.picture), c.expected) << c.picture << " with " << c.value;
    }
    EXPECT_EQ(FormatNumber(2.675f, "#.##"), "2.68");
    // A float is formatted from its own short digits; widened to double first, 0.1f would show its
    // error within ten decimals.
    EXPECT_EQ(FormatNumber(0.1f, "#.##########"), "0.1000000000");
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), "##.##"), "%NaN");
}

TEST(Bits, ConvertSixteenBitPatterns) {
    // Sixteen bits are read as two's complement, so a leading 1 makes the value negative.
    // Seventeen bits give 0.
    const std::pair<std::string, int> toInt[] = {
        {"101", 5},
        {"", 0},
        {"1111111111111111", -1},
        {"1000000000000000", -32768},
        {"0111111111111111", 32767},
        {"10000000000000000", 0},
    };
    for (const auto& [bits, expected] : toInt) {
        EXPECT_EQ(BitsToInt(bits), expected) << bits;
    }
    EXPECT_EQ(IntToBits(-1), std::string(16, '1'));
    EXPECT_EQ(IntToBits(5), "0000000000000101");
    // Only the low sixteen bits are kept, which leaves 3.
    EXPECT_EQ(IntToBits(65536 + 3), "0000000000000011");
    for (int value : {-32768, -1234, 0, 1, 255, 32767}) {
        EXPECT_EQ(BitsToInt(IntToBits(value)), value) << value;
    }
}

TEST(Factorial, ComesFromTheTableWithinItsRange) {
    EXPECT_EQ(Factorial(0), 1.0);
    EXPECT_EQ(Factorial(20), 2432902008176640000.0);
    EXPECT_EQ(Factorial(170), 7.257415615307999e+306);
    // 170 is the last factorial a double can hold; arguments outside 0 to 170 return 0.
    EXPECT_EQ(Factorial(171), 0.0);
    EXPECT_EQ(Factorial(-1), 0.0);
    // Exact comparison works up to 22, as these factorials are all representable in a double; 23!
    // is not.
    for (int n = 1; n <= 22; ++n) {
        EXPECT_EQ(Factorial(n), n * Factorial(n - 1)) << n;
    }
}

TEST(Substrings, NeverReachOutsideTheText) {
    struct Case {
        std::string actual;
        const char* expected;
    };
    const Case cases[] = {
        {PadRight("abc", 5), "abc  "}, {PadRight("abcdef", 3), "abc"}, {PadRight("abc", -2), ""},
        {Left("abc", 5), "abc"},       {Left("abc", -1), ""},          {Right("abc", 2), "bc"},
        {Right("abc", 9), "abc"},      {Right("abc", -1), ""},         {Mid("abcdef", 2, 3), "bcd"},
        {Mid("abc", 3, 5), "c"},       {Mid("abc", 4, 1), ""},         {Mid("abc", 0, 2), "a"},
        {Mid("abc", 2, -1), ""},       {Mid("abcdef", 3), "cdef"},     {Mid("abc", -5), "abc"},
        {Mid("abc", 7), ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i + 1;
    }
}

}  // namespace
}  // namespace vtx
