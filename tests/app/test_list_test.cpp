/*
 * Drives the test list with scripted keys and checks the files it maintains. DtName gives each
 * test its number by record position and holds the current number in record 10, while TestNum
 * lists the names without gaps, so a name has to be looked up in DtName before its numbered files
 * can be copied or deleted. The fixture lays out two tests with a gap between them, program()
 * builds the state that start-up would have left, and runList plays the keys and returns the
 * screens seen.
 */
#include "app/test_list.h"

#include <filesystem>

#include "app/program_fixture.h"
#include "support/keys.h"
#include "support/strings.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

const std::string kEnter(1, key::kEnter);
const std::string kEsc(1, key::kEsc);
const std::string kIns = key::extended(key::scan::kIns);
const std::string kDel = key::extended(key::scan::kDel);
const std::string kDown = key::extended(key::scan::kDown);

// Each name is padded to 8 bytes, the record size of both files. Ten entries make a full DtName; a
// shorter list serves for TestNum, where the position says nothing about the test number.
std::string records(std::initializer_list<const char*> names) {
    std::string bytes;
    for (const char* name : names) {
        bytes += PadRight(name, 8);
    }
    return bytes;
}

// Tests 1 "Initial" and 3 "Oven", each with a configuration, a graph name
// file and a month of data; test 1 is current.
class TestListTest : public testing::ProgramFixture {
  protected:
    TestListTest() {
        writeConfiguration(3);
        // Oven is in record 3 here but second in TestNum below. Code that took the list position
        // for the test number would touch test 2, and the tests would show it.
        writeFile("DtName", records({"Initial", "", "Oven", "", "", "", "", "", "", "1"}));
        writeFile("TestNum", records({"Initial", "Oven"}));
        for (const char* digit : {"1", "3"}) {
            writeFile(std::string("GraphR.Nm") + digit, records({"Temp"}));
            fs::create_directories(home() / (std::string("DATA") + digit) / "ym9312");
            writeFile(std::string("DATA") + digit + "/ym9312/DS9312mo.ds1", "records");
            writeFile(std::string("DATA") + digit + "/DSIndex.1", "entries");
        }
    }

    // A program on the installation, with test `test` current.
    System& program(int test = 1) {
        machine_.emplace(vm().machine());
        system_ = std::make_unique<System>(*machine_, "");
        // Start-up is bypassed, so the values that depend on the current test are set by hand and
        // must agree: test 3 means TestDigit "3" and DataDir C:\DATA3\.
        system_->global.ProgramDir = "C:\\";
        system_->global.TestNumber = test;
        system_->global.TestDigit = std::to_string(test);
        system_->global.DataDir = "C:\\DATA" + std::to_string(test) + "\\";
        system_->settings.ScreenDir = "C:\\";
        return *system_;
    }

    // Runs the list with these keys; the screens they met, row by row.
    std::string runList(System& system, std::vector<std::string> keys) {
        std::string seen;
        feedKeys(std::move(keys), [&](std::size_t, const TextScreen& screen) {
            for (int row = 1; row <= screen.rows(); ++row) {
                seen += rowText(screen, row) + "\n";
            }
        });
        RunTestList(system);
        return seen;
    }

    // Numbers count from 1, so record 3 is bytes 16 to 23. If the file ends before the record
    // starts, substr throws and the test fails.
    std::string record(const std::string& file, int number) const {
        return readFile(file).substr(static_cast<std::size_t>(number - 1) * 8, 8);
    }

    std::optional<Machine> machine_;
    std::unique_ptr<System> system_;
};

TEST_F(TestListTest, InsertCopiesTheSourceTestIntoTheLowestFreeRecord) {
    System& system = program();
    // After Ins, the first Enter accepts the source test, the letters and the second Enter give
    // the name, and Esc leaves the list.
    runList(system, {kIns, kEnter, "R", "u", "n", "2", kEnter, kEsc});
    EXPECT_EQ(readFile("TestNum"), records({"Initial", "Run2", "Oven"}));
    // Records 1 and 3 are taken, so the new test becomes number 2 and its files carry the digit 2.
    EXPECT_EQ(record("DtName", 2), "Run2    ");
    EXPECT_EQ(record("DtName", 10), "1       ") << "the current test stays";
    EXPECT_EQ(readFile("Data.Dt2"), readFile("Data.Dt1"));
    EXPECT_EQ(readFile("GraphR.Nm2"), readFile("GraphR.Nm1"));
    EXPECT_TRUE(fs::is_directory(home() / "DATA2"));
    EXPECT_EQ(system.global.TestNumber, 1);
}

TEST_F(TestListTest, InsertWithEveryRecordTakenReportsAndCopiesNothing) {
    // All nine name records are filled although TestNum lists just two tests. The list would have
    // room, but there is no free number to give.
    writeFile("DtName", records({"A", "B", "C", "D", "E", "F", "G", "H", "I", "1"}));
    writeFile("TestNum", records({"A", "B"}));
    System& system = program();
    const std::string seen = runList(system, {kIns, kEnter, "N", kEnter, kEnter, kEsc});
    EXPECT_NE(seen.find("appear to be corrupt"), std::string::npos);
    EXPECT_EQ(readFile("TestNum"), records({"A", "B"}));
    EXPECT_FALSE(exists("Data.Dt2"));
}

TEST_F(TestListTest, DeleteRemovesTheTestsFilesAndDataAndBlanksItsRecord) {
    System& system = program();
    // Down moves from Initial to Oven, which is second in the list but test 3 on disk; the files
    // ending in 3 must go.
    const std::string seen = runList(system, {kDown, kDel, "y", kEsc});
    EXPECT_NE(seen.find("will also be deleted."), std::string::npos);
    EXPECT_EQ(readFile("TestNum"), records({"Initial"}));
    // The record is blanked and not cut out. Removing its 8 bytes would shift the later records,
    // and the current number would no longer be in record 10.
    EXPECT_EQ(record("DtName", 3), "        ");
    EXPECT_EQ(record("DtName", 10), "1       ");
    EXPECT_FALSE(exists("Data.Dt3"));
    EXPECT_FALSE(exists("GraphR.Nm3"));
    EXPECT_FALSE(fs::exists(home() / "DATA3"));
    EXPECT_EQ(readFile("DATA1/ym9312/DS9312mo.ds1"), "records") << "test 1 keeps its data";
    EXPECT_TRUE(exists("Data.Dt1"));
}

TEST_F(TestListTest, DeletingTheCurrentTestMakesTheTestTheListShowsCurrent) {
    System& system = program();
    // No Down is sent, so Initial, the current test, is deleted. Oven is the one name left, and
    // the current number has to follow it to 3 in memory and on disk.
    runList(system, {kDel, "y", kEsc});
    EXPECT_EQ(system.global.TestNumber, 3);
    EXPECT_EQ(record("DtName", 10), "3       ");
    EXPECT_FALSE(exists("Data.Dt1"));
    EXPECT_TRUE(exists("Data.Dt3"));
    EXPECT_EQ(system.global.DataDir, "C:\\DATA3\\") << "test 3 was loaded";
}

TEST_F(TestListTest, ANameDtNameDoesNotHoldDeletesNothing) {
    // Ghost is in TestNum but in no DtName record, so it has no test number. Deleting by its list
    // position instead would pick the wrong files.
    writeFile("TestNum", records({"Initial", "Ghost", "Oven"}));
    System& system = program();
    const std::string seen = runList(system, {kDown, kDel, "y", kEnter, kEsc});
    EXPECT_NE(seen.find("appear to be corrupt"), std::string::npos);
    EXPECT_EQ(readFile("TestNum"), records({"Initial", "Ghost", "Oven"}));
    for (const char* file : {"Data.Dt1", "Data.Dt3", "DATA1/DSIndex.1", "DATA3/DSIndex.1"}) {
        EXPECT_TRUE(exists(file)) << file;
    }
}

TEST_F(TestListTest, DeleteOnTheOnlyTestEmptiesThatTestsDataAndKeepsTheList) {
    // With a single listed test, Del clears the data but keeps the entry, the configuration and
    // the DATA3 directory itself. Test 1 is unlisted here, yet its files are still on disk and
    // must survive.
    writeFile("TestNum", records({"Oven"}));
    System& system = program(3);
    runList(system, {kDel, "y", kEsc});
    EXPECT_EQ(readFile("TestNum"), records({"Oven"}));
    EXPECT_TRUE(fs::is_directory(home() / "DATA3"));
    EXPECT_TRUE(fs::is_empty(home() / "DATA3"));
    EXPECT_EQ(readFile("DATA1/ym9312/DS9312mo.ds1"), "records");
    EXPECT_TRUE(exists("Data.Dt3"));
}

TEST_F(TestListTest, EnterSelectsTheTestAndLoadsIt) {
    System& system = program();
    // Enter both selects and leaves the list, so no Esc follows.
    runList(system, {kDown, kEnter});
    EXPECT_EQ(system.global.TestNumber, 3);
    EXPECT_EQ(record("DtName", 10), "3       ");
    EXPECT_EQ(system.global.DataDir, "C:\\DATA3\\");
}

TEST_F(TestListTest, LoadingTheListRebuildsWhatIsMissingWithoutOrphaningTests) {
    removeFile("TestNum");
    System& system = program(3);
    // The names come from the filled records of DtName, with the blank ones skipped; Oven stays
    // listed even though it is not the first test.
    EXPECT_EQ(LoadTestList(system), (std::vector<std::string>{"Initial", "Oven"}));
    EXPECT_EQ(readFile("TestNum"), records({"Initial", "Oven"}));
    EXPECT_EQ(record("DtName", 1), "Initial ") << "DtName is not touched";

    removeFile("TestNum");
    // With both files gone, no names are left to recover. The new index puts "Initial" in the
    // record of the current test, 3, and not in record 1, so the running test keeps its number.
    removeFile("DtName");
    std::string seen;
    feedKeys({kEnter}, [&](std::size_t, const TextScreen& screen) { seen += rowText(screen, 12); });
    EXPECT_EQ(LoadTestList(system), (std::vector<std::string>{"Initial"}));
    EXPECT_EQ(record("DtName", 3), "Initial ") << "the current test's record";
    EXPECT_EQ(record("DtName", 1), "        ");
    EXPECT_EQ(record("DtName", 10), "3       ");
    EXPECT_EQ(readFile("TestNum"), records({"Initial"}));
}

}  // namespace
}  // namespace vtx

namespace vtx {
namespace {

TEST_F(TestListTest, ADataTreeIsDeletedOnlyForATestDigitBelowTheDataBase) {
    const struct {
        const char* dataDir;
        char digit;
        bool deleted;
    } cases[] = {
        {"C:\\DATA1\\", '3', true},   {"C:\\DATA1\\", '0', false}, {"C:\\DATA1\\", '.', false},
        {"C:\\DATA1\\", '\0', false}, {"C:\\", '3', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dataDir) + " digit " + std::string(1, c.digit));
        // The first case deletes the tree, so it is made again each time; otherwise the refusals
        // would have nothing to leave in place.
        fs::create_directories(home() / "DATA3" / "ym9312");
        System& system = program();
        system.global.DataDir = c.dataDir;
        EXPECT_EQ(DeleteDataTree(system, c.digit, true), c.deleted);
        EXPECT_EQ(fs::exists(home() / "DATA3"), !c.deleted);
        EXPECT_TRUE(exists("Data.Dt1"));
        EXPECT_TRUE(exists("DATA1/DSIndex.1"));
    }
}

}  // namespace
}  // namespace vtx
