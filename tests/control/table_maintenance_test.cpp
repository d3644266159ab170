/*
 * Exercises the control table from filling it to clearing it: outputs are registered by name or
 * from a card's settings, then the table is compacted, single entries are cleared or a card type
 * is removed after a question. A test sets up the tables through the fixture or RegisterOutput,
 * runs one operation and reads entries back by their number, counted from 1. Count and TableFull
 * are shared state that several operations change, so tests reset them by hand where an old value
 * would hide the effect.
 */
#include "control/table_maintenance.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "control/control_fixture.h"
#include "control/control_store.h"
#include "control/output_registration.h"

namespace vtx {
namespace {

class TableMaintenanceTest : public testing::ControlFixture {
  protected:
    ControlTables& tables() { return system_.control; }

    // PIO card 1 with these bits named as outputs, the others inputs.
    void pioOutputs(const std::vector<std::pair<int, std::string>>& outputs) {
        system_.cards.Pio.recreate(1);
        PioSettings& card = system_.cards.Pio.at(1).settings;
        // All bits become inputs before the named ones become outputs, so a second call in one
        // test leaves no output from the first.
        for (int bit = 1; bit <= PioSettings::kBits; ++bit) {
            card.Direction.at(bit) = "I";
        }
        for (const auto& [bit, name] : outputs) {
            card.Names.at(bit) = PadRight(name, kPointNameLength);
            card.Direction.at(bit) = "O";
        }
    }
};

TEST_F(TableMaintenanceTest, ANameAlreadyThereInAnyCaseGetsNoSecondEntry) {
    RegisterOutput(tables(), "Pump1", control::kPio, 1, 9);
    RegisterOutput(tables(), "PUMP1", control::kPio, 1, 9);
    // Only the name decides here: another card type, card and channel under the same name leave
    // the entry at Pio, channel 9.
    RegisterOutput(tables(), "pump1", control::kDas, 2, 10);
    EXPECT_EQ(CountEntriesInUse(tables()), 1);
    EXPECT_EQ(entry(1).Name, "Pump1  ");
    EXPECT_EQ(entry(1).CardType, "Pio");
    EXPECT_EQ(entry(1).State, "OFF");
    EXPECT_EQ(entry(1).ControlType, " ");
    EXPECT_EQ(entry(1).PortKind, "D");
    EXPECT_EQ(entry(1).Channel, " 9");
    EXPECT_TRUE(CheckRegistered(system_, "PUMP1"));
    EXPECT_EQ(tables().TableFull, 0);
}

TEST_F(TableMaintenanceTest, AnAnalogOutputIsAnAnalogEntry) {
    RegisterOutput(tables(), "VALVE", control::kMao, 3, 8);
    // The parts joined are kind "A", type "Mao", card "3" and channel " 8", which is right-aligned
    // in two places.
    EXPECT_EQ(entry(1).PortKind + entry(1).CardType + entry(1).CardNumber + entry(1).Channel,
              "AMao3 8");
}

TEST_F(TableMaintenanceTest, AFullTableTakesNoFurtherOutputAndSaysSo) {
    for (int k = 1; k <= control::kEntries; ++k) {
        // For k from 1 to 24, (k - 1) / 24 is 0, so the whole table is filled from card 1.
        RegisterOutput(tables(), "OUT" + std::to_string(k), control::kPio, 1 + (k - 1) / 24, k);
    }
    EXPECT_EQ(tables().TableFull, 0);
    RegisterOutput(tables(), "ONEMORE", control::kDas, 1, 9);
    EXPECT_EQ(tables().TableFull, ControlTables::kTableFull);
    EXPECT_EQ(CountEntriesInUse(tables()), 24);
    // Cleared so that the flag checked below must have been set by CheckRegistered itself.
    tables().TableFull = 0;
    EXPECT_FALSE(CheckRegistered(system_, "onemore"));
    EXPECT_EQ(system_.global.ReplyFlag, "Y");
    EXPECT_EQ(tables().TableFull, ControlTables::kTableFull);
}

TEST_F(TableMaintenanceTest, CompactSortsByNameAndEveryEntryKeepsItsOwnSettings) {
    name(1, "PUMP2", control::kPio, 1, 10);
    entry(1).Proportional.Setpoint = 2.0F;
    entry(1).Slots.at(1) = "[PIOVAL!(1,2)]     NNNN0";
    // Entry 2 stays empty, so compacting has to close a gap as well as sort.
    name(3, "FAN1", control::kPio, 1, 12);
    entry(3).OnOff.OnValue.at(1) = 1.0F;
    entry(3).Slots.at(5) = "[PIOVAL!(1,1)]     NNNN0";
    CompactControlTable(system_);
    EXPECT_EQ(tables().Count, 2);
    EXPECT_EQ(entry(1).Name, "FAN1   ");
    EXPECT_FLOAT_EQ(entry(1).OnOff.OnValue.at(1), 1.0F);
    EXPECT_EQ(entry(1).Slots.at(5), "[PIOVAL!(1,1)]     NNNN0");
    EXPECT_EQ(entry(2).Name, "PUMP2  ");
    EXPECT_FLOAT_EQ(entry(2).Proportional.Setpoint, 2.0F);
    EXPECT_EQ(entry(2).Slots.at(1), "[PIOVAL!(1,2)]     NNNN0");
    EXPECT_FALSE(entry(3).inUse());
    // The entry that was moved away must not keep its old slot text, or the next output placed
    // there would inherit it.
    EXPECT_EQ(entry(3).Slots.at(5), control::kCompiledZero);
}

TEST_F(TableMaintenanceTest, APioBitTurnedToInputLosesItsEntry) {
    pioOutputs({{9, "PUMP_1"}, {10, "PUMP_2"}});
    RegisterCardOutputs(system_, card_type::kPio, 1);
    ASSERT_EQ(tables().Count, 2);
    system_.cards.Pio.at(1).settings.Direction.at(9) = "I";
    RegisterCardOutputs(system_, card_type::kPio, 1);
    EXPECT_EQ(tables().Count, 1);
    EXPECT_EQ(entry(1).Name, "PUMP_2 ");
    EXPECT_EQ(tables().TableFull, 0);
}

TEST_F(TableMaintenanceTest, ARenamedOrMovedOutputKeepsOneEntryAtItsSlot) {
    pioOutputs({{9, "Heater"}});
    RegisterCardOutputs(system_, card_type::kPio, 1);
    // Stands for a setting made after registration; it must survive when the output is renamed and
    // moved from bit 9 to bit 11.
    entry(1).ControlType = "O";
    pioOutputs({{11, "HEATER"}});
    RegisterCardOutputs(system_, card_type::kPio, 1);
    EXPECT_EQ(tables().Count, 1);
    EXPECT_EQ(entry(1).Channel, "11");
    EXPECT_EQ(entry(1).ControlType, "O");
}

TEST_F(TableMaintenanceTest, TheOutputsOfDas8Card1BelongToTheExp16Multiplexers) {
    system_.cards.Das8.recreate(2);
    for (int card = 1; card <= 2; ++card) {
        Das8Settings& das = system_.cards.Das8.at(card).settings;
        das.DigitalEnabled = true;
        das.Names.at(9) = "RELAY" + std::to_string(card) + " ";
    }
    system_.settings.Exp16Count = 1;
    // With an EXP-16 present, card 1 offers no outputs of its own, while card 2 still offers its
    // one named bit.
    EXPECT_TRUE(CardOutputSlots(system_, card_type::kDas8, 1).empty());
    ASSERT_EQ(CardOutputSlots(system_, card_type::kDas8, 2).size(), 1U);
    system_.settings.Exp16Count = 0;
    EXPECT_EQ(CardOutputSlots(system_, card_type::kDas8, 1).size(), 1U);
}

TEST_F(TableMaintenanceTest, EachWayOfClearingClearsOnlyItsEntry) {
    struct Case {
        std::string what;
        std::function<void(ControlTables&)> clear;
        int cleared;  // 0: none
    };
    // Names match in any case, so "b" clears entry 2; a blank name clears nothing, even though
    // entry 1 is in use.
    const Case cases[] = {
        {"slot of card 2", [](ControlTables& t) { ClearEntryOfSlot(t, "Das", 2, 9); }, 2},
        {"slot of card 3", [](ControlTables& t) { ClearEntryOfSlot(t, "Das", 3, 9); }, 0},
        {"entry 1 by number", [](ControlTables& t) { ClearEntryNamed(t, 1, "A"); }, 1},
        {"entry 1 without a name", [](ControlTables& t) { ClearEntryNamed(t, 1, " "); }, 0},
        {"input bit b", [](ControlTables& t) { UnregisterOutput(t, "b"); }, 2},
        {"input bit C", [](ControlTables& t) { UnregisterOutput(t, "C"); }, 0},
    };
    for (const Case& c : cases) {
        name(1, "A", control::kDas, 1, 9);
        name(2, "B", control::kDas, 2, 9);
        // Set before each case, because freeing an entry must reset the flag and a call that frees
        // none must leave it.
        tables().TableFull = ControlTables::kTableFull;
        c.clear(tables());
        EXPECT_EQ(entry(1).inUse(), c.cleared != 1) << c.what;
        EXPECT_EQ(entry(2).inUse(), c.cleared != 2) << c.what;
        EXPECT_EQ(tables().TableFull, c.cleared == 0 ? ControlTables::kTableFull : 0) << c.what;
    }
}

TEST_F(TableMaintenanceTest, RemovingACardTypesEntriesAsksFirstAndEscKeepsThem) {
    name(1, "PUMP1", control::kPio, 1, 9);
    name(2, "PUMP2", control::kPio, 2, 9);
    name(3, "VALVE", control::kMao, 1, 1, "A");
    tables().Count = 3;
    feedKeys({std::string(1, '\x1B')});
    EXPECT_FALSE(RemoveCardEntries(system_, "PioCd", 1));
    EXPECT_EQ(system_.global.ReplyFlag, "Y");
    EXPECT_EQ(CountEntriesInUse(tables()), 3);
    feedKeys({"\r"});
    // The number is the highest card that stays: with 1, the output of Pio card 2 goes and that of
    // card 1 remains. VALVE then moves up from entry 3 to entry 2.
    EXPECT_TRUE(RemoveCardEntries(system_, "PioCd", 1));
    EXPECT_EQ(tables().Count, 2);
    EXPECT_EQ(entry(1).Name, "PUMP1  ");
    EXPECT_EQ(entry(2).Name, "VALVE  ");
    EXPECT_TRUE(RemoveCardEntries(system_, "All", 0));
    EXPECT_EQ(tables().Count, 0);
}

}  // namespace
}  // namespace vtx
