/*
 * Checks what the control outputs put on the cards, from the states and action keys of the entries
 * down to the port writes. The fixture describes the boards twice, once in the settings of the
 * program and once as simulated cards, and the simulated cards log what they receive. Tests then
 * name entries, run a control step, an output pass or the safe state, and compare the log, the
 * card latches and the output images in the tables. An entry of reverse action has its off-level
 * at 1, or at 20 mA on an analog output, which is why several tests pair a direct entry with a
 * reverse one.
 */
#include "control/output_channels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "acquisition/card_reset.h"
#include "app/monitor_switch.h"
#include "control/control_fixture.h"
#include "control/output_pass.h"
#include "sim/output_log.h"
#include "sim/sim_cards.h"

namespace vtx {
namespace {

// These addresses are used both for the settings and for the simulated cards, and the two must
// agree for a write to reach its card. They also differ from one another, so that last() can tell
// the boards apart.
constexpr int kPioBase = 784;
constexpr int kDas8Base = 768;
constexpr int kSecondDas8Base = 832;
constexpr int kMetraBusBase = 800;
constexpr int kMao8Address = 16;

// A real-mode test with a DAS-8 (two when asked), a PIO and an MAO-8 board on
// simulated cards that record what they are given.
class OutputChannelsTest : public testing::ControlFixture {
  protected:
    OutputChannelsTest() : log_(vm().clock) {
        // In demo mode no port would be written and the log would stay empty.
        system_.settings.DemoMode = false;
        system_.settings.ControlKey = "Y";
        CardTables& cards = system_.cards;
        cards.Pio.recreate(1);
        PioSettings& pio = cards.Pio.at(1).settings;
        pio.BaseAddress = kPioBase;
        pio.ControlWord = "xxx10x01";
        cards.Das8.recreate(2);
        cards.Das8.at(1).settings.BaseAddress = kDas8Base;
        cards.Das8.at(2).settings.BaseAddress = kSecondDas8Base;
        system_.settings.Das8.count = 2;
        cards.Mao8.recreate(1);
        Mao8Settings& mao = cards.Mao8.at(1).settings;
        mao.BusAddress = kMao8Address;
        mao.InterfaceCard = 1;
        mao.StartOutput = 1;
        mao.EndOutput = 8;
        for (int output = 1; output <= Mao8Settings::kOutputs; ++output) {
            // With this range the tests expect 4 mA as code 0 and 20 mA as code 255.
            mao.RangeLetter.at(output) = "I";
        }
        system_.settings.MetraBus.count = 1;
        system_.settings.MetraBus.baseAddress(1) = kMetraBusBase;
        system_.settings.Mao8Count = 1;

        SimCardsConfig config;
        config.pio.push_back({kPioBase, {}});
        config.das8.push_back({kDas8Base, {}});
        config.das8.push_back({kSecondDas8Base, {}});
        SimMetraBusSettings bus;
        bus.mao8.push_back({kMao8Address, {}});
        config.metraBus.push_back({kMetraBusBase, bus});
        cards_ = InstallSimCards(vm().bus, vm().clock, config, &log_);
    }

    // The last write of this kind, base and channel; -1 for none.
    int last(SimOutputKind kind, int base, int channel = 0) const {
        // The log is in order of time, so the loop overwrites the value at each match and ends
        // with the newest. No byte written to a port can be mistaken for -1.
        int value = -1;
        for (const SimOutputWrite& write : log_.writes()) {
            if (write.kind == kind && write.base == base && write.channel == channel) {
                value = write.value;
            }
        }
        return value;
    }

    // Declared before cards_, which is given a pointer to it: members are destroyed in reverse
    // order, so the log outlives the cards.
    SimOutputLog log_;
    SimCards cards_;
};

TEST_F(OutputChannelsTest, TheSafeStatePutsEveryControlledOutputAtItsOffLevel) {
    // HEATER (PIO bit 11: port 2, bit 2) acts in reverse, LAMP (bit 16)
    // directly; OP2 of the second DAS-8 in reverse.
    name(1, "HEATER", control::kPio, 1, 11);
    entry(1).ControlType = "O";
    entry(1).OnOff.ActionKey = "R";
    name(2, "LAMP", control::kPio, 1, 16);
    // On a DAS-8, slot 9 is the first output and slot 10 the second, so this entry answers to bit
    // 0x02.
    name(3, "RELAY", control::kDas, 2, 10);
    entry(3).ControlType = "E";
    entry(3).Equation.ActionKey = "R";
    // A reverse-acting PID output goes to 20 mA, the others to 4 mA.
    name(4, "VALVE", control::kMao, 1, 2, "A");
    entry(4).ControlType = "P";
    entry(4).Proportional.ActionKey = "R";
    system_.control.Count = 4;
    UpdateOutputLevels(system_);

    PutOutputsInSafeState(system_);
    // Only the reverse-acting HEATER is high. LAMP sits in the same port at 0x80 and must be low.
    EXPECT_EQ(last(SimOutputKind::PioPort, kPioBase, 2), 0x04);
    EXPECT_EQ(cards_.pio[0]->latch(2), 0x04);
    // No entry uses this port, yet it is written too.
    EXPECT_EQ(last(SimOutputKind::PioPort, kPioBase, 1), 0x00);
    EXPECT_EQ(cards_.das8[1]->outputs(), 0x02);
    EXPECT_EQ(cards_.das8[0]->outputs(), 0x00);
    EXPECT_EQ(cards_.metraBus[0]->mao8Code(0, 2), 255);
    // Output 1 has no entry and rests at code 0, the 4 mA end.
    EXPECT_EQ(cards_.metraBus[0]->mao8Code(0, 1), 0);
    // The table keeps the value in mA, while the card receives the code.
    EXPECT_FLOAT_EQ(system_.cards.Mao8.at(1).outputs.at(2), 20.0F);
    // The images are at the off-levels too: nothing from before comes back.
    EXPECT_EQ(system_.cards.Pio.at(1).settings.OutputImage.at(11), 1);
    EXPECT_EQ(system_.cards.Pio.at(1).settings.OutputImage.at(16), 0);
}

TEST_F(OutputChannelsTest, ThePassPutsTheStateOfEachEntryOnItsOutput) {
    name(1, "HEATER", control::kPio, 1, 11);
    entry(1).ControlType = "O";
    entry(1).OnOff.ActionKey = "R";
    entry(1).State = "ON ";
    name(2, "LAMP", control::kPio, 1, 16);
    entry(2).State = "ON ";
    // This entry has no control type; its ON state alone drives the analog output to 20 mA.
    name(3, "VALVE", control::kMao, 1, 2, "A");
    entry(3).State = "ON ";
    name(4, "FAN", control::kPio, 1, 12);
    entry(4).State = "OFF";
    system_.control.Count = 4;
    system_.run.control = ControlState::On;
    ControlStep(system_);
    // HEATER on at 0, LAMP on at 1 (bit 8 of port 2), FAN off at 0.
    EXPECT_EQ(last(SimOutputKind::PioPort, kPioBase, 2), 0x80);
    // The text follows the level and not the state: HEATER is ON, but its reverse action writes 0,
    // which reads OFF. The texts are padded to seven characters.
    EXPECT_EQ(entry(1).OutputValue, "OFF    ") << "the level written is shown";
    EXPECT_EQ(entry(2).OutputValue, "ON     ");
    EXPECT_EQ(entry(1).EquationValue, "NA     ");
    EXPECT_EQ(cards_.metraBus[0]->mao8Code(0, 2), 255);
    EXPECT_EQ(TrimBoth(entry(3).OutputValue), "20");
}

TEST_F(OutputChannelsTest, WithExp16CardsTheOutputsOfDas8Card1AreNeverWritten) {
    system_.settings.Exp16Count = 1;
    name(1, "RELAY", control::kDas, 2, 9);
    entry(1).State = "ON ";
    // ON like the entry above, so the only reason for it to go unwritten is that it is on card 1.
    name(2, "MUXOUT", control::kDas, 1, 9);
    entry(2).State = "ON ";
    system_.control.Count = 2;
    system_.run.control = ControlState::On;
    ControlStep(system_);
    EXPECT_EQ(cards_.das8[1]->outputs(), 0x01);
    // The log is asked as well as the other card's latch, because a written 0 would look the same
    // in a latch as no write at all.
    EXPECT_EQ(last(SimOutputKind::Das8Outputs, kDas8Base), -1);
}

TEST_F(OutputChannelsTest, EscOnADas8WriteErrorLeavesTheDas8CardsUnserved) {
    // Address 0 makes the write to card 2 fail.
    system_.cards.Das8.at(2).settings.BaseAddress = 0;
    bool reported = false;
    feedKeys({std::string(1, '\x1B')}, [&](std::size_t, const TextScreen& screen) {
        for (int row = 1; row <= screen.rows(); ++row) {
            // Once true it stays true, whichever row or later screen is looked at next.
            reported = reported || rowText(screen, row).find("DAS-8 OutPut Channel Write Error") !=
                                       std::string::npos;
        }
    });
    // Esc at the error message makes the pass return false. It also sets the DAS-8 count to 0, so
    // the next pass finds no such card to fail on and succeeds.
    EXPECT_FALSE(RunOutputPass(system_));
    EXPECT_TRUE(reported);
    EXPECT_EQ(system_.settings.Das8.count, 0);
    EXPECT_TRUE(RunOutputPass(system_)) << "no DAS-8 card is written again";
}

TEST_F(OutputChannelsTest, DemoModeWritesNoPortYetTheTablesChange) {
    system_.settings.DemoMode = true;
    name(1, "LAMP", control::kPio, 1, 16);
    entry(1).State = "ON ";
    name(2, "VALVE", control::kMao, 1, 2, "A");
    entry(2).State = "ON ";
    system_.control.Count = 2;
    system_.run.control = ControlState::On;
    ControlStep(system_);
    PutOutputsInSafeState(system_);
    // The safe state in between took the images to the off-levels, so the ON values checked below
    // come from this second step.
    ControlStep(system_);
    EXPECT_TRUE(log_.writes().empty());
    EXPECT_EQ(system_.cards.Pio.at(1).settings.OutputImage.at(16), 1);
    EXPECT_EQ(entry(1).OutputValue, "ON     ");
    EXPECT_FLOAT_EQ(system_.cards.Mao8.at(1).outputs.at(2), 20.0F);
}

TEST_F(OutputChannelsTest, AnEntryNamingACardNotLoadedIsPassedOver) {
    name(1, "GHOST", control::kPio, 3, 9);
    entry(1).State = "ON ";
    // The card is loaded this time, but bit 40 is beyond its outputs; both cases count as not
    // loaded.
    name(2, "FAR", control::kPio, 1, 40);
    entry(2).State = "ON ";
    // Entries 3 to 24 have no name, so the step has to pass over unused entries as well.
    system_.control.Count = 24;
    system_.run.control = ControlState::On;
    EXPECT_FALSE(EntryCardLoaded(system_, entry(1)));
    EXPECT_FALSE(EntryCardLoaded(system_, entry(2)));
    ControlStep(system_);
    // No level was written, so the shown value stays blank.
    EXPECT_EQ(entry(1).OutputValue, std::string(7, ' '));
}

// An entry the engine decides keeps no level from before controls were
// switched on: its image starts at the off-level.
TEST_F(OutputChannelsTest, SwitchingControlsOnStartsFromTheOffLevels) {
    name(1, "LAMP", control::kPio, 1, 16);
    entry(1).State = "AUT";
    entry(1).ControlType = "E";
    name(2, "HEATER", control::kPio, 1, 11);
    entry(2).State = "AUT";
    entry(2).ControlType = "O";
    entry(2).OnOff.ActionKey = "R";
    system_.control.Count = 2;
    PioSettings& pio = system_.cards.Pio.at(1).settings;
    // Each image starts at the opposite of its off-level, 1 for the direct LAMP and 0 for the
    // reverse HEATER, so the switch has to change both.
    pio.OutputImage.at(16) = 1;
    pio.OutputImage.at(11) = 0;
    SwitchMonitorControl(system_, Switch::Unchanged, Switch::On);
    EXPECT_TRUE(system_.run.controlsOn());
    EXPECT_EQ(pio.OutputImage.at(16), 0);
    EXPECT_EQ(pio.OutputImage.at(11), 1);
}

TEST_F(OutputChannelsTest, OutputsAreLeftAloneWhileControlsAreOffOrSuspended) {
    name(1, "LAMP", control::kPio, 1, 16);
    entry(1).State = "ON ";
    system_.control.Count = 1;
    for (const ControlState state : {ControlState::Off, ControlState::Suspended}) {
        system_.run.control = state;
        // The request is set to agree with the state, so the step meets a full suspension in the
        // second round and none in the first.
        system_.tick.ControlSuspension =
            state == ControlState::Suspended ? ControlRequest::Suspended : ControlRequest::None;
        ControlStep(system_);
        // The log is not cleared between the rounds, so the last check covers both.
        EXPECT_TRUE(log_.writes().empty());
    }
}

}  // namespace
}  // namespace vtx
