/*
 * Checks that the equation texts of a control entry are compiled into its numbered slots, and that
 * a point name in them becomes a card and slot pair. The constructor gives entry 1 its equations,
 * and each test then places the name TIN in a slot of a DAS-8 card before translating. In the
 * first two tests the equation texts stay the same, so a changed slot comes from the moved name
 * alone.
 */
#include "control/control_equations.h"

#include <gtest/gtest.h>

#include <string>

#include "control/control_fixture.h"

namespace vtx {
namespace {

class ControlEquationsTest : public testing::ControlFixture {
  protected:
    ControlEquationsTest() {
        system_.cards.Das8.recreate(1);
        system_.settings.Das8.count = 1;
        system_.cards.Das8.at(1).settings.EndChannel = 8;
        name(1, "HTR_MA", control::kMao, 1, 1, "A");
        entry(1).ControlType = "P";
        entry(1).Proportional.MeasuredEquation = "TIN";
        // Compiled into slot 6, while the measured equation above goes into slot 4.
        entry(1).OnOff.Equations.at(2) = "TIN*2";
        system_.control.Count = 1;
    }

    void nameSlot(int slot, const std::string& point) {
        system_.cards.Das8.at(1).settings.Names.at(slot) = PadRight(point, kPointNameLength);
    }
};

TEST_F(ControlEquationsTest, TheEquationsFollowAPointToItsNewSlot) {
    nameSlot(3, "TIN");
    TranslateControlEquations(system_);
    EXPECT_NE(entry(1).Slots.at(4).find("(1,3)"), std::string::npos) << entry(1).Slots.at(4);
    EXPECT_NE(entry(1).Slots.at(6).find("(1,3)"), std::string::npos) << entry(1).Slots.at(6);
    EXPECT_EQ(entry(1).Slots.at(1), control::kCompiledZero);
    // TIN must leave slot 3 first, or the name would stand in two slots at once.
    nameSlot(3, "SPARE");
    nameSlot(5, "TIN");
    TranslateControlEquations(system_);
    EXPECT_NE(entry(1).Slots.at(4).find("(1,5)"), std::string::npos) << entry(1).Slots.at(4);
    EXPECT_NE(readFile("SetupEq.Dt1").find("(1,5)"), std::string::npos);
}

TEST_F(ControlEquationsTest, AnEquationWhosePointIsGoneIsMalformed) {
    nameSlot(3, "TIN");
    TranslateControlEquations(system_);
    nameSlot(3, "SPARE");
    TranslateControlEquations(system_);
    // A leading % marks a malformed equation, so the text compiled earlier for (1,3) must not stay
    // behind.
    EXPECT_EQ(entry(1).Slots.at(4).front(), '%') << entry(1).Slots.at(4);
}

TEST_F(ControlEquationsTest, ACellLeftIsTranslatedIntoItsSlot) {
    nameSlot(3, "TIN");
    EXPECT_FALSE(TranslateControlCell(system_, ControlForm::OnOff, 1, 4, "TIN+1"));
    EXPECT_NE(entry(1).Slots.at(5).find("(1,3)"), std::string::npos);
    EXPECT_FALSE(TranslateControlCell(system_, ControlForm::OnOff, 1, 7, "TIN"))
        << "an ON value is no equation";
    // True reports a malformed equation, here a + followed directly by *, and the slot still
    // receives the % mark.
    EXPECT_TRUE(TranslateControlCell(system_, ControlForm::EquationDigital, 1, 9, "TIN+*"));
    EXPECT_EQ(entry(1).Slots.at(2).front(), '%');
}

}  // namespace
}  // namespace vtx
