/*
 * Checks that control entries survive the way to the files and back, and that damaged or missing
 * files are put right on loading. Most tests fill entries through the fixture, save them, and
 * either read them back through a second System or inspect the file text itself. The rest cover
 * clearing an entry, deciding from its name whether it is in use, and storing form cells, where
 * values out of range are corrected. The clock and the free disk space are set on the virtual
 * machine, so their effects can be tested exactly.
 */
#include "control/control_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_end.h"
#include "control/control_fixture.h"
#include "formats/fields/ctrequ.h"
#include "formats/fields/ctrprop.h"
#include "support/dates.h"

namespace vtx {
namespace {

class ControlStoreTest : public testing::ControlFixture {
  protected:
    // The tables as another program reads them from the files.
    ControlTables reloaded() {
        // A separate System on the same virtual machine sees the same drive but has tables of its
        // own. What it returns therefore comes from the files and not from what the test left in
        // system_.
        Machine machine = vm().machine();
        System other(machine, "");
        other.global.ProgramDir = "C:\\";
        other.global.TestDigit = "1";
        LoadControlTables(other);
        return other.control;
    }
};

TEST_F(ControlStoreTest, AClearedEntryHasTheDefaultSettingsAndEveryEquationZero) {
    entry(1).Proportional.Bias = 40;
    // Any text other than the compiled zero will do; it shows that clearing resets the slots along
    // with the settings.
    entry(1).Slots.at(5) = "[PIOVAL!(1,2)]     NNNN0";
    ClearEntry(system_.control, 1);
    const ControlEntry& e = entry(1);
    EXPECT_FALSE(e.inUse());
    EXPECT_EQ(e.Proportional.ActionKey, "D");
    EXPECT_EQ(e.Proportional.Interval, 1);
    EXPECT_EQ(e.Proportional.MeasuredEquation, "0");
    EXPECT_EQ(e.Proportional.LimitKey, "N");
    EXPECT_EQ(e.Proportional.Bias, 0);
    EXPECT_EQ(e.OnOff.Day.at(1), 1);
    EXPECT_EQ(e.OnOff.Day.at(2), 7);
    EXPECT_EQ(e.OnOff.AlarmKey, "OFF");
    EXPECT_EQ(e.OnOff.RfKey, "R");
    for (int slot = 1; slot <= control::kEquationSlots; ++slot) {
        EXPECT_EQ(e.Slots.at(slot), control::kCompiledZero);
    }
}

TEST_F(ControlStoreTest, OnlyANameThatStartsWithALetterOrDigitIsInUse) {
    // Only the first character decides. A leading blank makes the name unused even when text
    // follows, and { and ~ lie just past z in ASCII, so a test for "not below A" alone would
    // wrongly accept them.
    const std::pair<std::string, bool> cases[] = {
        {"PUMP1  ", true},  {"1PUMP  ", true},     {"zeta   ", true},  {"       ", false},
        {" PUMP1 ", false}, {"\x01PUMP  ", false}, {"{PUMP  ", false}, {"~PUMP  ", false},
    };
    for (const auto& [name, used] : cases) {
        ControlEntry e;
        e.Name = name;
        EXPECT_EQ(e.inUse(), used) << "'" << name << "'";
    }
}

TEST_F(ControlStoreTest, TheWholeSetUpReadsBackAsItWasSaved) {
    name(1, "HEATER", control::kPio, 1, 11);
    entry(1).ControlType = "O";
    entry(1).State = "AUT";
    entry(1).OnOff.ActionKey = "R";
    entry(1).OnOff.Equations.at(1) = "TEMP_IN";
    entry(1).OnOff.OnValue.at(1) = 18.5F;
    entry(1).OnOff.OffValue.at(1) = 22.0F;
    // In an ON/OFF window -1 is the time shown as ALL, so the sign has to survive the file.
    entry(1).OnOff.StartTime.at(1) = -1;
    entry(1).OnOff.StopTime.at(2) = 17 * 3600;
    name(2, "LAMP", control::kPio, 1, 16);
    entry(2).ControlType = "E";
    entry(2).State = "ON ";
    entry(2).Equation.Blocks.at(1).StartTime = 8 * 3600;
    // Negative values in a schedule block are relative: -1 is one day and -3600 one hour after
    // what they count from.
    entry(2).Equation.Blocks.at(2).StartDate = -1;
    entry(2).Equation.Blocks.at(2).StartTime = -3600;
    entry(2).Equation.Blocks.at(2).Equation = "LVL_HI";
    entry(2).Slots.at(2) = "[PIOVAL!(1,1)]     NNNN0";
    name(3, "VALVE", control::kMao, 1, 2, "A");
    entry(3).ControlType = "P";
    entry(3).Proportional.Setpoint = 50.0F;
    entry(3).Proportional.Gain = 2.5F;
    entry(3).Proportional.Interval = 40;
    entry(3).Proportional.AlarmKey = "RBS";
    entry(3).Proportional.High = 90.0F;
    system_.control.Count = 3;
    ASSERT_TRUE(SaveControlTables(system_));

    // The comparison below is with the entries as they stand in memory after the save.
    const ControlTables read = reloaded();
    EXPECT_EQ(read.Count, 3);
    for (int k = 1; k <= 3; ++k) {
        const ControlEntry& was = entry(k);
        const ControlEntry& now = read.at(k);
        EXPECT_EQ(now.Name, was.Name);
        EXPECT_EQ(now.State, was.State);
        EXPECT_EQ(now.ControlType, was.ControlType);
        EXPECT_EQ(now.PortKind + now.CardType + now.CardNumber + now.Channel,
                  was.PortKind + was.CardType + was.CardNumber + was.Channel);
        for (int slot = 1; slot <= control::kEquationSlots; ++slot) {
            EXPECT_EQ(now.Slots.at(slot), was.Slots.at(slot)) << k << " slot " << slot;
        }
    }
    EXPECT_EQ(read.at(1).OnOff.ActionKey, "R");
    EXPECT_EQ(read.at(1).OnOff.Equations.at(1), "TEMP_IN");
    EXPECT_FLOAT_EQ(read.at(1).OnOff.OnValue.at(1), 18.5F);
    EXPECT_EQ(read.at(1).OnOff.StartTime.at(1), -1);
    EXPECT_EQ(read.at(1).OnOff.StopTime.at(2), 17 * 3600);
    // Not set by this test: the default last day, 7, has to come through the files as well.
    EXPECT_EQ(read.at(1).OnOff.Day.at(2), 7);
    EXPECT_EQ(read.at(2).Equation.Blocks.at(1).StartTime, 8 * 3600);
    EXPECT_EQ(read.at(2).Equation.Blocks.at(2).StartDate, -1);
    EXPECT_EQ(read.at(2).Equation.Blocks.at(2).StartTime, -3600);
    EXPECT_EQ(read.at(2).Equation.Blocks.at(2).Equation, "LVL_HI");
    EXPECT_FLOAT_EQ(read.at(3).Proportional.Gain, 2.5F);
    EXPECT_EQ(read.at(3).Proportional.Interval, 40);
    EXPECT_EQ(read.at(3).Proportional.AlarmKey, "RBS");
    EXPECT_FLOAT_EQ(read.at(3).Proportional.High, 90.0F);
    // One past the saved count, so no name may appear there.
    EXPECT_FALSE(read.at(4).inUse());
}

TEST_F(ControlStoreTest, TheEquationsFileIsSlotMajor) {
    entry(2).Slots.at(1) = "A";
    entry(1).Slots.at(2) = "B";
    entry(24).Slots.at(6) = "C";
    ASSERT_TRUE(WriteControlEquationFile(system_));
    const std::string text = readFile("SetupEq.Dt1");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        // Steps over the CR LF pair, so that the quotes are the only extra characters left in a
        // line.
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 144U);
    EXPECT_EQ(lines[0], "\"0     YNNN0\"");
    EXPECT_EQ(lines[1], "\"A\"");
    EXPECT_EQ(lines[24], "\"B\"");
    EXPECT_EQ(lines[143], "\"C\"");
    // Once the write has succeeded, no SetupEq.Dt$ may be left beside the finished file.
    EXPECT_FALSE(exists("SetupEq.Dt$"));
}

TEST_F(ControlStoreTest, AStoredCountIsRecountedFromTheNames) {
    name(1, "PUMP1", control::kPio, 1, 9);
    name(2, "PUMP2", control::kPio, 1, 10);
    system_.control.Count = 2;
    ASSERT_TRUE(SaveControlTables(system_));
    // Bytes 169 and 170 of CtrlAdd, damaged to 99.
    std::string config = readFile("Data.Dt1");
    // Byte 169 counted from 1 is offset 168 counted from 0, which gives 1963 * 10 + 168 = 19798 in
    // the file.
    const std::size_t countAt = (1964 - 1) * 10 + 168;
    // Two bytes replace two bytes, so the file keeps its length and the data behind them stays in
    // place.
    config.replace(countAt, 2, "99");
    writeFile("Data.Dt1", config);
    // The stored 99 is ignored because just two entries carry a name.
    EXPECT_EQ(reloaded().Count, 2);
}

TEST_F(ControlStoreTest, AMissingOrShortEquationsFileLeavesZeroSlotsAndControlsOff) {
    name(1, "PUMP1", control::kPio, 1, 9);
    system_.control.Count = 1;
    ASSERT_TRUE(SaveControlTables(system_));
    // The first round has no file, the second a file with a single line. Both slots are filled
    // again and controls switched on again in each round, so that a leftover from before the load
    // would show.
    for (const bool shortFile : {false, true}) {
        entry(1).Slots.at(1) = "[PIOVAL!(1,1)]     NNNN0";
        entry(2).Slots.at(6) = "[PIOVAL!(1,2)]     NNNN0";
        if (shortFile) {
            writeFile("SetupEq.Dt1", "\"[DASVAL!(1,1)]     NNNN0\"\r\n");
        } else {
            removeFile("SetupEq.Dt1");
        }
        system_.run.control = ControlState::On;
        LoadControlTables(system_);
        // The one line present belongs to slot 1 of entry 1 and is used; the slots without a line
        // become the compiled zero.
        EXPECT_EQ(entry(1).Slots.at(1), shortFile ? "[DASVAL!(1,1)]     NNNN0" : "0     YNNN0");
        EXPECT_EQ(entry(2).Slots.at(6), control::kCompiledZero);
        EXPECT_FALSE(system_.run.controlsOn());
    }
}

// With no entry in use there is no output that a lost equation could drive wrongly, so the load
// zeroes the slots but leaves controls on.
TEST_F(ControlStoreTest, WithoutEntriesAMissingEquationsFileIsNoReasonToStopControls) {
    removeFile("SetupEq.Dt1");
    system_.run.control = ControlState::On;
    LoadControlTables(system_);
    EXPECT_TRUE(system_.run.controlsOn());
    EXPECT_EQ(entry(1).Slots.at(1), control::kCompiledZero);
}

TEST_F(ControlStoreTest, StoringCellsCorrectsTheIntervalAndTheOutputLimits) {
    namespace prop = fields::ctrprop;
    FieldTexts texts(18);
    texts[prop::kInterval] = "0";
    texts[prop::kOutputLow] = "20";
    texts[prop::kOutputHigh] = "10";
    // An interval of 0 is raised to 1. An upper output limit below the lower one is raised to meet
    // it, here from 10 to 20.
    CellsToSettings(system_, ControlForm::Proportional, 1, texts);
    EXPECT_EQ(entry(1).Proportional.Interval, 1);
    EXPECT_FLOAT_EQ(entry(1).Proportional.OutputHigh, 20.0F);
}

TEST_F(ControlStoreTest, StoringTheEquationFormRestartsOnlyThatEntrysSchedule) {
    vm().clock.set(DateTime{1993, 12, 1, 8, 0, 0, 0});
    // Loading sets the reference moment of the entries to the clock, 1 December at 08:00. The
    // clock then moves on, so an entry restarted later can be told from one left alone.
    LoadControlTables(system_);
    vm().clock.set(DateTime{1993, 12, 2, 9, 30, 0, 0});
    FieldTexts texts(18);
    texts[fields::ctrequ::kTime2] = "+3600";
    CellsToSettings(system_, ControlForm::Equation, 3, texts);
    EXPECT_EQ(entry(3).Equation.Blocks.at(2).StartTime, -3600);
    EXPECT_FLOAT_EQ(entry(3).Equation.ReferenceDay, static_cast<float>(DateToDay("12/02/93")));
    // 09:30:00 is 34200 seconds after midnight.
    EXPECT_EQ(entry(3).Equation.ReferenceSeconds, 9 * 3600 + 1800);
    EXPECT_FLOAT_EQ(entry(2).Equation.ReferenceDay, static_cast<float>(DateToDay("12/01/93")));
    EXPECT_EQ(entry(2).Equation.ReferenceSeconds, 8 * 3600);
}

TEST_F(ControlStoreTest, WithoutRoomOnTheDriveNothingIsTouchedAndTheProgramEnds) {
    WriteControlEquationFile(system_);
    const std::string before = readFile("SetupEq.Dt1");
    entry(1).Slots.at(1) = "X";
    // A file of 144 zero slots takes 15 bytes a line, quotes and CR LF included, or 2160 bytes,
    // which 1900 free bytes cannot hold.
    vm().disk.setFreeBytesOverride('C', 1900);
    EXPECT_THROW(SaveControlTables(system_), ProgramEnd);
    // The lack of room has to be noticed before the existing file is opened for writing, since X
    // must not reach it and the old text must remain whole.
    EXPECT_EQ(readFile("SetupEq.Dt1"), before);
}

}  // namespace
}  // namespace vtx
