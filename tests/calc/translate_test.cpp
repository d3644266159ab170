/*
 * Covers the way from an operator's equation to its stored form. SubstitutePointNames is tested
 * alone on plain card tables, and TranslateEquation in a complete system, where it returns the
 * internal text and a status that is empty on success and "R" on rejection. Substitution writes
 * padded numbers, as in "( 1, 1)", and the internal form drops the blanks.
 */
#include "calc/translate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acquisition/card_tables.h"
#include "app/program_fixture.h"
#include "app/system.h"
#include "calc/resultants.h"

namespace vtx {
namespace {

// DAS-8 card 1: TEMP and TEMP2 on inputs 1 and 2, DOOR on digital bit 1
// (slot 9). PIO card 1: VALVE on bit 1 and a second TEMP on bit 2. CTM-05
// card 1: a counter named like a value symbol. Resultant 1: AVG.
CardTables PlantCards() {
    CardTables cards;
    cards.Das8.recreate(1);
    Das8Settings& das = cards.Das8.at(1).settings;
    das.StartChannel = 1;
    das.EndChannel = 2;
    // Names are stored padded, and one in lower case, because the lookup has to ignore both:
    // "TEMP2" finds "temp2  ".
    das.Names.at(1) = "TEMP   ";
    das.Names.at(2) = "temp2  ";
    das.Names.at(das8_slot::kFirstOutput) = "DOOR";
    cards.Pio.recreate(1);
    PioSettings& pio = cards.Pio.at(1).settings;
    pio.StartBit = 1;
    pio.EndBit = 2;
    pio.Names.at(1) = "VALVE";
    // The same name as DAS-8 input 1. The lookup must settle on the DAS-8, so TEMP becomes a
    // DASVAL reference and not one to this bit.
    pio.Names.at(2) = "TEMP";
    cards.Ctm05.recreate(1);
    // Replacing TEMP puts the word DASVAL into the text. That inserted word must stay as it is,
    // while a DASVAL typed by the operator becomes this counter.
    cards.Ctm05.at(1).settings.Names.at(1) = "DASVAL";
    return cards;
}

struct SubstitutionCase {
    std::string source;
    std::string expected;
};

TEST(SubstitutePointNamesTest, ReplacesWholeNamesOnly) {
    const CardTables cards = PlantCards();
    ResultantTables resultants;
    resultants.Results.at(1).Name = "AVG    ";
    // A neighbouring letter, underscore, "#" or "@" makes a word a different name, so XTEMP and
    // TEMP_1 stay. The prefixes "I." and "S." choose another reference for the same point: DOOR
    // gives DSIOVAL!, I.DOOR gives DSIOINST! and S.DOOR gives DSSTAT. An analog input such as TEMP
    // has no status form, so its "S." is left standing before the ordinary reference.
    const std::vector<SubstitutionCase> cases = {
        {"temp+temp2", "[DASVAL!( 1, 1)]+[DASVAL!( 1, 2)]"},
        {"TEMP2*TEMP", "[DASVAL!( 1, 2)]*[DASVAL!( 1, 1)]"},
        {"XTEMP+TEMP_1+TEMP#", "XTEMP+TEMP_1+TEMP#"},
        {"@TEMP", "@TEMP"},
        {"I.TEMP", "[DSVLINST!( 1, 1)]"},
        {"S.DOOR", "[DSSTAT( 1, 9)]"},
        {"I.DOOR+DOOR", "[DSIOINST!( 1, 9)]+[DSIOVAL!( 1, 9)]"},
        {"S.TEMP", "S.[DASVAL!( 1, 1)]"},
        {"S.VALVE", "[STATUS( 1, 1)]"},
        {"TEMP+DASVAL", "[DASVAL!( 1, 1)]+[CTMVAL!( 1, 1)]"},
        {"AVG/2", "[RESVAL!( 1, 1)]/2"},
        {"I.AVG", "[RESINS!( 1, 1)]"},
        {"@TM*2", "[TM&]*2"},
        {"@HI{TEMP,50,30}", "HI!{[DASVAL!( 1, 1)],50,30}"},
        {"@HS{1}", "@HS{1}"},
        {"  ", "0"},
    };
    for (const SubstitutionCase& c : cases) {
        EXPECT_EQ(SubstitutePointNames(cards, resultants, c.source), c.expected)
            << "source: " << c.source;
    }
}

class TranslateEquationTest : public testing::ProgramFixture {
  protected:
    TranslateEquationTest() : machine_(vm().machine()), system_(machine_, "") {
        system_.global.ProgramDir = "C:\\";
        system_.cards = PlantCards();
        feedKeys(std::vector<std::string>(8, "\r"));
    }

    struct Outcome {
        std::string internal;
        std::string status;
    };
    Outcome translate(const std::string& source) {
        // The status starts as "N", which neither test expects, so a pass proves that
        // TranslateEquation set it.
        Outcome outcome{"", "N"};
        TranslateEquation(system_, source, outcome.internal, outcome.status);
        return outcome;
    }

    Machine machine_;
    System system_;
};

TEST_F(TranslateEquationTest, AcceptedEquationsTakeTheirInternalForm) {
    const std::vector<SubstitutionCase> cases = {
        {"", "0     YNNN0"},
        {"temp*2+1", "[DASVAL!(1,1)]*2+1     NNYY0"},
        {"12", "12     YNNN0"},
    };
    for (const SubstitutionCase& c : cases) {
        const Outcome outcome = translate(c.source);
        EXPECT_EQ(outcome.internal, c.expected) << "source: " << c.source;
        EXPECT_EQ(outcome.status, "") << "source: " << c.source;
    }
}

TEST_F(TranslateEquationTest, RejectedEquationsSetTheStatus) {
    // One case for each way to fail: an open parenthesis, a zero divisor when points count as 1, a
    // function without parentheses and a number out of range.
    for (const std::string source : {"(TEMP+1", "TEMP/(TEMP2-TEMP2)", "SIN 0.5", "1E39"}) {
        const Outcome outcome = translate(source);
        EXPECT_EQ(outcome.status, "R") << "source: " << source;
        EXPECT_TRUE(outcome.internal.front() == '%' || outcome.internal.front() == '&')
            << "source: " << source;
    }
    // Rejections show messages that wait for a key; the count proves that some of the queued Enter
    // keys were taken.
    EXPECT_GT(keysUsed(), 0U);
}

}  // namespace
}  // namespace vtx
