// The sample test's configuration as the build wrote it, read back through
// the configuration store. The build keeps its fresh copy beside the
// installation, whose own copy may hold an operator's changes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/system.h"
#include "config/config_store.h"
#include "config/demo_status.h"
#include "config/point_records.h"
#include "control/control_store.h"
#include "platform/virtual_machine.h"
#include "support/strings.h"
#include "temp_directory.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

const fs::path kHome = VANTRIX_HOME_DIR;
// The configuration directory is a sibling of the installation: for an installation at x/home it
// is x/sample.
const fs::path kSample = kHome.parent_path() / "sample";

// One field to compare: its index in the section's texts and the exact text wanted there.
struct Expected {
    int field;
    const char* text;
};

// Pairs a card type, which gives the slot count and the field of each name, with the section that
// holds the card's form.
struct InstalledCard {
    int cardType;
    const char* section;
};

// The name test walks this list with card instance 1. The MetraBus board is not in it; the first
// test reads that one through MBusTot and Mao8In.
constexpr InstalledCard kInstalledCards[] = {
    {card_type::kDas8, "DasIn"},
    {card_type::kExp16, "ExpIn"},
    {card_type::kPio, "PioIn"},
    {card_type::kCtm05, "CtmIn"},
};

// Gives each test its own temporary home with copies of the form and data files, so that nothing a
// test does reaches the installation or the build's copy.
class SampleConfiguration : public ::testing::Test {
  protected:
    SampleConfiguration() : home_(makeHome()), vm_(home_), machine_(vm_.machine()) {
        fs::copy_file(kHome / "Forms.Fr", home_ / "Forms.Fr");
        fs::copy_file(kSample / "Data.Dt1", home_ / "Data.Dt1");
        // The virtual machine is built on home_, and the copied files lie at its root, so the
        // program directory has to be the root of the drive for the loaders to find them.
        system_.global.ProgramDir = "C:\\";
    }
    ~SampleConfiguration() override { fs::remove_all(home_); }

    static fs::path makeHome() { return vtx::MakeTempDirectory("vantrix-sample"); }

    // A failed load is recorded with the section's name but does not end the test; the caller then
    // gets the texts as LoadSection left them.
    FieldTexts section(const char* name, int instance = 1) {
        FieldTexts texts;
        EXPECT_TRUE(LoadSection(system_, name, texts, std::to_string(instance), "Y")) << name;
        return texts;
    }

    // Compares the listed fields and leaves the others unchecked. The message gives section,
    // instance and field, since one call covers many fields.
    void expectFields(const char* name, int instance, const std::vector<Expected>& expected) {
        const FieldTexts texts = section(name, instance);
        for (const Expected& field : expected) {
            EXPECT_EQ(texts.at(static_cast<std::size_t>(field.field)), field.text)
                << name << " " << instance << " field " << field.field;
        }
    }

    // The order of these members matters: vm_ is built from home_, machine_ from vm_ and system_
    // from machine_, and C++ initialises members in the order of declaration.
    fs::path home_;
    VirtualMachine vm_;
    Machine machine_;
    System system_{machine_, ""};
};

TEST_F(SampleConfiguration, InstallsTheDemoCardsWithResultsAndControls) {
    // The card entries lie six fields apart, with names at 1, 7, 13, 19 and 25. The third field of
    // an entry rises by 16 from card to card: 768, 784, 800, 816.
    expectFields("GenInf", 1, {{1, "Das-8"}, {2, "1"},         {3, "768"},
                               {4, ""},      {7, "Pio"},       {8, "1"},
                               {9, "784"},   {13, "Ctm-05"},   {14, "1"},
                               {15, "800"},  {19, "MetraBus"}, {20, "1"},
                               {21, "816"},  {25, "None"},     {31, "20"},
                               {32, "60"},   {33, "2"},        {35, "Y"},
                               {36, "Y"},    {37, "C:\\DATA"}, {40, "Sample test: demo cards"}});
    expectFields("EpTotal", 1, {{1, "1"}});
    expectFields("ExpIn", 1, {{4, "3"}, {7, "K"}, {8, "C"}});
    expectFields("CtmIn", 1, {{1, "X"}, {6, "X"}, {11, ""}});
    expectFields("MBusTot", 1, {{1, "0"}, {2, "1"}});
    expectFields("Mao8In", 1, {{1, "1"}, {2, "2"}, {6, "HTR_MA"}, {7, "I"}, {8, "DAMPER"}});
    const std::optional<std::string> demo = ReadDemoStatus(system_);
    // Ends the test when there is no status, because the next line dereferences the optional.
    ASSERT_TRUE(demo);
    EXPECT_TRUE(IsDemoRecord(*demo));
}

// The outputs are the entries of the Control Operation Table, in name order,
// and three of them show the kinds of control.
TEST_F(SampleConfiguration, GivesItsOutputsControlEntriesOfEachKind) {
    // The other tests do without this file, so the fixture does not copy it. It has to be in place
    // before LoadControlTables runs.
    fs::copy_file(kSample / "SetupEq.Dt1", home_ / "SetupEq.Dt1");
    system_.global.TestDigit = "1";
    LoadControlTables(system_);
    const ControlTables& tables = system_.control;
    ASSERT_EQ(tables.Count, 10);
    // Names are padded with blanks to seven characters: "ALARM" gets two, "VALVE_2" none. That is
    // why the lookup below trims before it compares.
    EXPECT_EQ(tables.at(1).Name, "ALARM  ");
    EXPECT_EQ(tables.at(10).Name, "VALVE_2");
    // Returns a reference into the tables. An unknown name records a failure and yields entry 1,
    // which exists because the count was asserted above, so the checks that follow still have an
    // entry to read.
    const auto named = [&](std::string_view name) -> const ControlEntry& {
        for (int k = 1; k <= tables.Count; ++k) {
            if (TrimBoth(tables.at(k).Name) == name) {
                return tables.at(k);
            }
        }
        ADD_FAILURE() << name;
        return tables.at(1);
    };
    const ControlEntry& heater = named("HEATER");
    // Joining the fields checks them in one comparison, and a mismatch prints the whole
    // combination.
    EXPECT_EQ(heater.ControlType + heater.PortKind + heater.CardType + heater.Channel, "ODPio11");
    EXPECT_EQ(heater.OnOff.ActionKey, "R");
    // A slot other than kCompiledZero shows that an equation was compiled into it. The slot looked
    // at depends on the kind of control: 5 for this on/off entry, 1 for the equation entry, 4 for
    // the proportional one.
    EXPECT_NE(heater.Slots.at(5), control::kCompiledZero);
    const ControlEntry& lamp = named("LAMP");
    EXPECT_EQ(lamp.ControlType, "E");
    // Start times are in seconds, so seven hours are 25200.
    EXPECT_EQ(lamp.Equation.Blocks.at(1).StartTime, 7 * 3600);
    EXPECT_NE(lamp.Slots.at(1), control::kCompiledZero);
    const ControlEntry& demand = named("HTR_MA");
    EXPECT_EQ(demand.ControlType + demand.PortKind + demand.CardType, "PAMao");
    EXPECT_EQ(demand.Proportional.Interval, 20);
    EXPECT_NE(demand.Slots.at(4), control::kCompiledZero);
    for (int k = 1; k <= tables.Count; ++k) {
        EXPECT_EQ(tables.at(k).State, "OFF") << k;
    }
}

TEST_F(SampleConfiguration, ScalesTheFirstDasChannel) {
    // The first channel's name stands in field 3 of the card's form and again in field 1 of
    // parameter record 1, which ties the two together.
    expectFields("DasIn", 1, {{3, "TEMP_IN"}});
    expectFields("PtParam", 1,
                 {{1, "TEMP_IN"},
                  {2, "20"},
                  {3, "*"},
                  {4, "DEG C"},
                  {5, "0"},
                  {6, "L"},
                  {7, "0"},
                  {8, "100"},
                  {9, "I"},
                  {10, "1"}});
}

// Every name on a card's form is the name its parameter record carries, and
// no two points or resultants share one.
TEST_F(SampleConfiguration, NamesEachPointOnceWithItsParameters) {
    // A multiset keeps repeated names, so a name used twice has a count of 2 below. In a plain set
    // the count could not exceed 1 and the check would prove nothing.
    std::multiset<std::string> names;
    for (const InstalledCard& card : kInstalledCards) {
        const FieldTexts texts = section(card.section);
        for (int slot = 1; slot <= SlotsPerCard(card.cardType); ++slot) {
            const std::string& name =
                texts.at(static_cast<std::size_t>(PointNameField(card.cardType, slot)));
            FieldTexts record;
            ASSERT_TRUE(LoadPointRecord(system_, PointRecordIndex(card.cardType, 1, slot), record));
            EXPECT_EQ(record.at(1), name) << card.section << " slot " << slot;
            // Stands outside the test for an empty name: unnamed slots need a value in field 10
            // too.
            EXPECT_NE(record.at(10), "") << card.section << " slot " << slot;
            // Unnamed slots share the empty text and would otherwise count as duplicates.
            if (!name.empty()) {
                names.insert(name);
            }
        }
    }
    // Resultants add their names to the same collection, so a resultant that repeats a point's
    // name is caught as well.
    const FieldTexts resultants = section("ResIn");
    for (int k = 1; k <= SlotsPerCard(card_type::kResultants); ++k) {
        const std::string& name =
            resultants.at(static_cast<std::size_t>(PointNameField(card_type::kResultants, k)));
        if (!name.empty()) {
            names.insert(name);
        }
    }
    // With no names at all the loop below would pass without checking anything.
    EXPECT_GT(names.size(), 0u);
    for (const std::string& name : names) {
        EXPECT_EQ(names.count(name), 1u) << name;
    }
}

}  // namespace
}  // namespace vtx
