/*
 * Takes the card loader through a round trip: sections are written as numbered text fields, loaded
 * into the card tables, and the resulting numbers, names and flags compared. The loading tests
 * start from writeTest and LoadWholeTest; some then alter a section or a live value to see what a
 * reload replaces and what it keeps. Where a message is expected, a key is fed beforehand and the
 * screen text is gathered while the box is up. The base address check needs no sections and sets
 * counts and addresses directly.
 */
#include "acquisition/card_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "acquisition/channel_use.h"
#include "app/program_fixture.h"
#include "app/test_loader.h"

namespace vtx {
namespace {

using Fields = std::vector<std::pair<int, std::string>>;

class CardLoaderTest : public testing::ProgramFixture {
  protected:
    CardLoaderTest() : machine_(vm().machine()), system_(machine_, "") {
        system_.global.ProgramDir = "C:\\";
        system_.global.TestDigit = "1";
    }

    // Loads the section first and overwrites just the listed fields, so the others go back as
    // LoadSection gave them. A failed ASSERT_TRUE leaves this helper only; the calling test runs
    // on.
    void writeSection(const std::string& name, int card, const Fields& fields) {
        FieldTexts texts;
        LoadSection(system_, name, texts, std::to_string(card), "Y");
        for (const auto& [field, text] : fields) {
            texts.at(static_cast<std::size_t>(field)) = text;
        }
        ASSERT_TRUE(WriteSection(system_, name, card, texts)) << name << card;
    }

    // One DAS-8 with an EXP-16 on its channel 3, one PIO, one CTM-05.
    void writeTest() {
        // Each card type takes a run of fields for name, count and base address, the runs starting
        // at 1, 7 and 13. Field 40 is the title expected on row 25.
        writeSection("GenInf", 1,
                     {{1, "Das-8"},
                      {2, "1"},
                      {3, "768"},
                      {7, "Pio"},
                      {8, "1"},
                      {9, "800"},
                      {13, "Ctm-05"},
                      {14, "1"},
                      {15, "832"},
                      {40, "Boiler test"}});
        writeSection("EpTotal", 1, {{1, "1"}});
        // Names sit in three places: field 3 becomes name 1, field 12 name 9 and field 21 name 17.
        writeSection("DasIn", 1,
                     {{1, "1"},
                      {2, "8"},
                      {3, "TEMPIN"},
                      {11, "R"},
                      {12, "PUMP"},
                      {19, "Y"},
                      {21, "FLOW"},
                      {22, "N"}});
        // The comma in "1,000" is deliberate input: the gain must still load as 1000. Name n is in
        // field 8 + n, so field 24 is name 16.
        writeSection("ExpIn", 1,
                     {{1, "2"},
                      {2, "9"},
                      {3, "1,000"},
                      {4, "3"},
                      {5, "1"},
                      {6, "4"},
                      {7, "K"},
                      {8, "F"},
                      {24, "TC16"}});
        writeSection(
            "PioIn", 1,
            {{1, "1"}, {2, "24"}, {3, "xxx10x01"}, {4, "I"}, {28, "BIT24"}, {29, "I"}, {30, "O"}});
        // Fields 6 to 10 describe counter 2; counter 1 gets no fields here and must load as
        // unused.
        writeSection("CtmIn", 1, {{6, "X"}, {7, "METER"}, {8, "11"}, {9, "3"}, {10, "1"}});
    }

    // Must stay declared before system_, which is constructed from it: members are initialised in
    // declaration order.
    Machine machine_;
    System system_;
};

TEST_F(CardLoaderTest, WholeTestReadsEveryCardsSection) {
    writeTest();
    LoadWholeTest(system_);
    const CardTables& cards = system_.cards;
    // ASSERT rather than EXPECT, because the at(1) lookups below need these cards to exist.
    ASSERT_EQ(cards.Das8.count(), 1);
    ASSERT_EQ(cards.Exp16.count(), 1);
    ASSERT_EQ(cards.Pio.count(), 1);
    ASSERT_EQ(cards.Ctm05.count(), 1);

    const Das8Settings& das = cards.Das8.at(1).settings;
    EXPECT_EQ(das.BaseAddress, 768);
    EXPECT_EQ(das.EndChannel, 8);
    // Names come back padded with blanks to seven characters: "TEMPIN" gains one, "PUMP" three.
    EXPECT_EQ(das.Names.at(1), "TEMPIN ");
    EXPECT_EQ(das.Names.at(9), "PUMP   ");
    EXPECT_EQ(das.Names.at(17), "FLOW   ");
    EXPECT_TRUE(das.InvertInputs);
    EXPECT_EQ(das.OnLevel.at(1), 0);
    EXPECT_TRUE(das.DigitalEnabled);
    EXPECT_FALSE(das.CountersEnabled);

    const Exp16Settings& exp = cards.Exp16.at(1).settings;
    EXPECT_EQ(exp.StartChannel, 2);
    EXPECT_EQ(exp.EndChannel, 9);
    EXPECT_EQ(exp.Gain, 1000.0F);
    EXPECT_EQ(exp.DasChannel, 3);
    EXPECT_EQ(exp.LastThermocouple, 4);
    EXPECT_EQ(exp.TemperatureUnit, "F");
    EXPECT_EQ(exp.Names.at(16), "TC16   ");
    // These follow from thermocouple type "K" in field 7. EXPECT_FLOAT_EQ tolerates a rounding
    // difference in the last places, which the exactly representable gain does not need.
    EXPECT_FLOAT_EQ(exp.Coefficients.at(0), 0.226584598F);
    EXPECT_FLOAT_EQ(exp.Coefficients.at(1), 24152.1094F);

    const PioSettings& pio = cards.Pio.at(1).settings;
    EXPECT_EQ(pio.BaseAddress, 800);
    EXPECT_EQ(pio.ControlWord, "xxx10x01");
    EXPECT_EQ(pio.Names.at(24), "BIT24  ");
    EXPECT_FALSE(pio.InvertInputs);
    EXPECT_EQ(pio.OnLevel.at(1), 0);  // "I" logic reverses the bits marked "I"
    EXPECT_EQ(pio.OnLevel.at(2), 1);

    const Ctm05Settings& ctm = cards.Ctm05.at(1).settings;
    EXPECT_EQ(ctm.BaseAddress, 832);
    EXPECT_FALSE(ctm.Counters.at(1).Used);
    EXPECT_TRUE(ctm.Counters.at(2).Used);
    EXPECT_EQ(ctm.Names.at(2), "METER  ");
    EXPECT_EQ(ctm.Counters.at(2).Source, 11);
    EXPECT_EQ(ctm.Counters.at(2).Gating, 3);
    EXPECT_EQ(ctm.Counters.at(2).Edge, 1);

    // The EXP-16 was set up on DAS channel 3, so that channel must no longer count as free.
    EXPECT_EQ(ChannelUse(cards, system_.settings, "DAS", 1, 3), channel_use::kTakenByExp16);
    EXPECT_EQ(cards.Das8.at(1).parameters.at(1).Int, 1);
    EXPECT_EQ(ProgramFixture::rowText(vm().screen, 25, 35).substr(0, 11), "Boiler test");
}

TEST_F(CardLoaderTest, ReloadKeepsTheOutputNibbleAndClearsValues) {
    writeTest();
    LoadWholeTest(system_);
    system_.cards.Das8.at(1).settings.OutputNibble = 6;
    system_.cards.Pio.at(1).values.at(3).Full = 4.0F;
    // The rejected form has to come first: the accepted reload clears the value that shows whether
    // anything was reloaded.
    ReloadAfterSetupChange(system_, {SetupItem::GeneralSetup, false, 0, 0});
    EXPECT_EQ(system_.cards.Pio.at(1).values.at(3).Full, 4.0F) << "a rejected form reloads";
    ReloadAfterSetupChange(system_, {SetupItem::GeneralSetup, true, 0, 0});
    EXPECT_EQ(system_.cards.Pio.at(1).values.at(3).Full, 0.0F);
    EXPECT_EQ(system_.cards.Das8.at(1).settings.OutputNibble, 6);
}

TEST_F(CardLoaderTest, CardSetupReloadsOnlyThatCard) {
    writeTest();
    LoadWholeTest(system_);
    writeSection("PioIn", 1, {{1, "3"}, {2, "5"}});
    // Changed in the section but not named in the reload below, so counter 2 must still be in use
    // afterwards; a loader that reread every card would fail there.
    writeSection("CtmIn", 1, {{6, ""}});
    ReloadAfterSetupChange(system_, {SetupItem::CardSetup, true, card_type::kPio, 1});
    EXPECT_EQ(system_.cards.Pio.at(1).settings.StartBit, 3);
    EXPECT_EQ(system_.cards.Pio.at(1).settings.EndBit, 5);
    EXPECT_TRUE(system_.cards.Ctm05.at(1).settings.Counters.at(2).Used);
}

TEST_F(CardLoaderTest, EndBelowStartBecomesTheStartWithTheMessage) {
    writeTest();
    // Start 5 with end 3 is out of order; the end is expected to rise to 5 while the start stays.
    writeSection("DasIn", 1, {{1, "5"}, {2, "3"}});
    std::string shown;
    // The key must be queued before the load, which waits in the message. The text is collected in
    // the callback because the box is closed again by the time the load returns.
    feedKeys({"\r"}, [&shown](std::size_t, const TextScreen& screen) {
        for (int row = 1; row <= 24; ++row) {
            shown += ProgramFixture::rowText(screen, row);
        }
    });
    LoadWholeTest(system_);
    EXPECT_EQ(system_.cards.Das8.at(1).settings.StartChannel, 5);
    EXPECT_EQ(system_.cards.Das8.at(1).settings.EndChannel, 5);
    EXPECT_NE(shown.find("The start channel # is greater"), std::string::npos) << shown;
}

TEST_F(CardLoaderTest, BaseAddressCountCheckReportsTheFirstTypeShort) {
    // DAS-8 is complete, Pio has one address for two cards, and MetraBus has none for its one
    // card. Two types are short, but only Pio may be named.
    system_.settings.Das8.count = 1;
    system_.settings.Das8.baseAddress(1) = 768;
    system_.settings.Pio.count = 2;
    system_.settings.Pio.baseAddress(1) = 800;
    system_.settings.MetraBus.count = 1;
    std::string shown;
    feedKeys({"\r"}, [&shown](std::size_t, const TextScreen& screen) {
        for (int row = 1; row <= 24; ++row) {
            shown += ProgramFixture::rowText(screen, row);
        }
    });
    EXPECT_FALSE(BaseAddressCountCheck(system_));
    EXPECT_NE(shown.find("specified for Pio card"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("MetraBus"), std::string::npos);
    // One key used means one message was answered.
    EXPECT_EQ(keysUsed(), 1U);

    // Both gaps are filled, so the check passes, and the unchanged key count shows that no further
    // message waited.
    system_.settings.Pio.baseAddress(2) = 804;
    system_.settings.MetraBus.baseAddress(1) = 900;
    EXPECT_TRUE(BaseAddressCountCheck(system_));
    EXPECT_EQ(keysUsed(), 1U);
}

}  // namespace
}  // namespace vtx
