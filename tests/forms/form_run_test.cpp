#include "forms/form_run.h"

#include "app/program_end.h"
#include "app/program_fixture.h"
#include "config/config_store.h"
#include "control/control_store.h"
#include "control/table_maintenance.h"
#include "formats/fields/geninf.h"
#include "support/keys.h"
#include "support/strings.h"

namespace vtx {
namespace {

namespace geninf = fields::geninf;

const std::string kEnter(1, key::kEnter);
const std::string kEsc(1, key::kEsc);
const std::string kCtrlEnter(1, key::kCtrlEnter);
const std::string kTab(1, key::kTab);
const std::string kDown = key::extended(key::scan::kDown);
const std::string kPgDn = key::extended(key::scan::kPgDn);
const std::string kShiftTab = key::extended(key::scan::kShiftTab);
const std::string kAltS = key::extended(static_cast<unsigned char>(key::altLetterScanCode('S')));

// Tab visits the fields as the screen shows them: up from the last one (the
// graphics directory), through the three directories and the right and left
// columns of the options and intervals.
constexpr int kShiftTabsToAcquisitionInterval = 8;

// Setup, Input, General Setup, then the acquisition interval.
std::vector<std::string> toAcquisitionInterval() {
    std::vector<std::string> keys = {kAltS, kDown, kEnter, kEnter, kPgDn};
    keys.insert(keys.end(), kShiftTabsToAcquisitionInterval, kShiftTab);
    return keys;
}

class FormRunTest : public testing::ProgramFixture {
  protected:
    std::string storedField(int field) {
        Machine machine = vm().machine();
        System system(machine, "");
        system.global.ProgramDir = "C:\\";
        FieldTexts texts;
        LoadSection(system, "GenInf", texts, "", "Y");
        return texts[static_cast<std::size_t>(field)];
    }

    FieldDescriptor descriptor(int field) {
        Machine machine = vm().machine();
        System system(machine, "");
        system.global.ProgramDir = "C:\\";
        return ReadFormDefinition(system, "GenInf")->fields[static_cast<std::size_t>(field)];
    }

    // Runs the program with the keys; the screen at the last key.
    TextScreen run(std::vector<std::string> keys) {
        freshMachine();
        TextScreen last;
        const std::size_t count = keys.size();
        feedKeys(std::move(keys), [&](std::size_t poll, const TextScreen& screen) {
            if (poll + 1 == count) {
                last = screen;
            }
        });
        Machine machine = vm().machine();
        runProgram(machine, "");
        return last;
    }
};

TEST_F(FormRunTest, AnAcceptedGeneralSetupIsWrittenAndShownAgainAfterARestart) {
    std::vector<std::string> keys = toAcquisitionInterval();
    keys.insert(keys.end(), {"3", "0", kTab, kCtrlEnter, ""});
    run(keys);
    EXPECT_EQ(storedField(geninf::kAcquisitionInterval), "30");

    std::vector<std::string> again = toAcquisitionInterval();
    again.push_back("");
    const TextScreen shown = run(again);
    const FieldDescriptor field = descriptor(geninf::kAcquisitionInterval);
    EXPECT_EQ(TrimBoth(rowText(shown, field.row, field.firstColumn).substr(0, 5)), "30");
    EXPECT_EQ(rowText(shown, 25).find("<Ctrl+Enter=Accept> <ESC=Reject>"), 27u);
}

// A terminal that has not shown that it tells Ctrl+Enter from Ctrl+J gets the
// accept key named both ways.
TEST_F(FormRunTest, TheAcceptKeyIsNamedAsCtrlJWhereCtrlEnterMayNotArrive) {
    for (const bool reports : {true, false}) {
        freshMachine();
        vm().keyboard.setReportsCtrlEnter(reports);
        std::vector<std::string> keys = toAcquisitionInterval();
        keys.push_back("");
        TextScreen last;
        const std::size_t count = keys.size();
        feedKeys(std::move(keys), [&](std::size_t poll, const TextScreen& screen) {
            if (poll + 1 == count) {
                last = screen;
            }
        });
        Machine machine = vm().machine();
        runProgram(machine, "");
        const std::string prompt =
            reports ? "<Ctrl+Enter=Accept> <ESC=Reject>" : "<Ctrl+Enter/J=Accept> <ESC=Reject>";
        EXPECT_NE(rowText(last, 25).find(prompt), std::string::npos) << rowText(last, 25);
    }
}

TEST_F(FormRunTest, ARejectedFormLeavesTheRecordAsItWas) {
    std::vector<std::string> keys = toAcquisitionInterval();
    keys.insert(keys.end(), {"4", "5", kTab, kEsc, ""});
    run(keys);
    EXPECT_EQ(storedField(geninf::kAcquisitionInterval), "20");
}

TEST_F(FormRunTest, EscWhileAFieldIsRefusedDoesNotLeaveTheForm) {
    std::vector<std::string> keys = toAcquisitionInterval();
    keys.insert(keys.end(), {"9", "9", "9", "9", "9", kTab, kEsc, ""});
    const TextScreen shown = run(keys);
    EXPECT_NE(rowText(shown, 25).find("<Ctrl+Enter=Accept> <ESC=Reject>"), std::string::npos);
    EXPECT_EQ(storedField(geninf::kAcquisitionInterval), "20");
}

// Without a DAS-8 card no EXP-16 card can be read: setting the DAS-8 row to
// None and accepting clears the EXP-16 count, so Card Setup no longer offers
// them after the next start.
TEST_F(FormRunTest, ADas8RowSetToNoneTakesTheExp16CardsWithIt) {
    {
        Machine machine = vm().machine();
        System system(machine, "");
        system.global.ProgramDir = "C:\\";
        FieldTexts texts;
        LoadSection(system, "GenInf", texts, "", "Y");
        texts[geninf::kRow1Type] = "Das-8";
        texts[geninf::kRow1Cards] = "1";
        texts[geninf::kRow1Base1] = "768";
        WriteSection(system, "GenInf", 1, texts);
        LoadSection(system, "EpTotal", texts, "", "Y");
        texts[1] = "2";
        WriteSection(system, "EpTotal", 1, texts);
    }
    const auto exp16Count = [this] {
        Machine machine = vm().machine();
        System system(machine, "");
        system.global.ProgramDir = "C:\\";
        FieldTexts texts;
        LoadSection(system, "EpTotal", texts, "", "Y");
        return DigitsToLong(texts[1]);
    };
    ASSERT_EQ(exp16Count(), 2);
    // A letter opens field 1's list of card types, where N chooses None.
    run({kAltS, kDown, kEnter, kEnter, "n", "N", kCtrlEnter, ""});
    EXPECT_EQ(TrimBoth(storedField(geninf::kRow1Type)), "None");
    EXPECT_EQ(exp16Count(), 0);
}

// Taking the PIO card out of General Setup takes its control entries with
// it once the operator agrees; Esc at the question keeps the card and them.
TEST_F(FormRunTest, RemovingACardAsksBeforeItsControlEntriesGo) {
    const auto controlled = [this] {
        Machine machine = vm().machine();
        System system(machine, "");
        system.global.ProgramDir = "C:\\";
        system.global.TestDigit = "1";
        LoadControlTables(system);
        return CountEntriesInUse(system.control);
    };
    {
        Machine machine = vm().machine();
        System system(machine, "");
        system.global.ProgramDir = "C:\\";
        system.global.TestDigit = "1";
        FieldTexts texts;
        LoadSection(system, "GenInf", texts, "", "Y");
        texts[geninf::kRow1Type] = "Pio";
        texts[geninf::kRow1Cards] = "1";
        texts[geninf::kRow1Base1] = "784";
        WriteSection(system, "GenInf", 1, texts);
        RegisterOutput(system.control, "PUMP1", control::kPio, 1, 9);
        system.control.Count = 1;
        SaveControlTables(system);
    }
    ASSERT_EQ(controlled(), 1);
    const std::vector<std::string> toNone = {kAltS, kDown, kEnter, kEnter, "n", "N", kCtrlEnter};
    std::vector<std::string> keys = toNone;
    keys.insert(keys.end(), {kEsc, "", kEsc, ""});
    run(keys);
    EXPECT_EQ(TrimBoth(storedField(geninf::kRow1Type)), "Pio");
    EXPECT_EQ(controlled(), 1);
    keys = toNone;
    keys.insert(keys.end(), {kEnter, ""});
    run(keys);
    EXPECT_EQ(TrimBoth(storedField(geninf::kRow1Type)), "None");
    EXPECT_EQ(controlled(), 0);
}

// The base addresses are checked by the table's own rule, with its message,
// rather than by a limit of the field.
TEST_F(FormRunTest, ABaseAddressOutOfRangeGetsItsOwnMessage) {
    freshMachine();
    bool reported = false;
    feedKeys({kAltS, kDown, kEnter, kEnter, kTab, kTab, "1", "5", "0", "0", kTab, kEnter, kEsc, ""},
             [&](std::size_t, const TextScreen& screen) {
                 reported = reported || rowText(screen, 15).find("The Base Address is out of") !=
                                            std::string::npos;
             });
    Machine machine = vm().machine();
    runProgram(machine, "");
    EXPECT_TRUE(reported);
}

// A refused field keeps the operator in the form, but its box promises that
// Esc halts: Esc there, then Esc in the form, rejects the form.
TEST_F(FormRunTest, EscAtAHaltingBoxThenEscInTheFormRejectsIt) {
    Machine machine = vm().machine();
    System system(machine, "");
    system.global.ProgramDir = "C:\\";
    // Fields 1..4, then the equation of resultant 1: a malformed one.
    feedKeys({kTab, kTab, kTab, kTab, "(", "(", kEsc, kEsc, kEsc});
    FormRun results{"ResIn", "RESCHK", 0, "Y"};
    FormOutcome outcome = FormOutcome::Unavailable;
    try {
        outcome = RunForm(system, results);
    } catch (const ProgramEnd&) {
    }
    EXPECT_EQ(outcome, FormOutcome::Rejected);
}

TEST_F(FormRunTest, ASubFormWithoutItsScreenIsReportedAndNotRun) {
    removeFile("ScrLib.QSL");
    Machine machine = vm().machine();
    System system(machine, "");
    system.global.ProgramDir = "C:\\";
    bool reported = false;
    std::size_t polls = 0;
    feedKeys({kEnter, kCtrlEnter}, [&](std::size_t poll, const TextScreen& screen) {
        polls = poll + 1;
        reported =
            reported || rowText(screen, 15).find("Screen not installed.") != std::string::npos;
    });
    RunSubForm(system, "EpTotal", 10, 14, 19, 37);
    EXPECT_TRUE(reported);
    EXPECT_EQ(polls, 1U) << "the message's key, and no form after it";
}

TEST_F(FormRunTest, TheSetupFormsAskBeforeEditingWhileMonitoring) {
    // The first PgDn is refused ("n"), the second let through after "y".
    std::vector<std::string> keys = {kAltS, kDown, kEnter, kEnter, kPgDn, "n", kPgDn, "y"};
    keys.insert(keys.end(), kShiftTabsToAcquisitionInterval, kShiftTab);
    keys.insert(keys.end(), {"5", kTab, kCtrlEnter, ""});
    freshMachine();
    std::vector<std::string> messages;
    feedKeys(keys, [&](std::size_t, const TextScreen& screen) {
        const std::string row = rowText(screen, 15);
        if (row.find("This form cannot be edited") != std::string::npos) {
            messages.push_back(row);
        }
    });
    Machine machine = vm().machine();
    runProgram(machine, "/HM");
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(storedField(geninf::kAcquisitionInterval), "5")
        << "after the switch-off editing goes on";
    EXPECT_FALSE(vm().screen.cell(25, 9).attr == 0x47) << "monitoring is off";
}

}  // namespace
}  // namespace vtx
