/*
 * Runs the OS Shell and Data Transfer menu commands on a simulated machine and checks what they
 * show and leave behind. Each fixture's run method builds a System, queues keys with feedKeys,
 * calls the command and returns the text of the screens its callback was given. The System is
 * local to that method, so state a test needs afterwards is copied into a fixture member first.
 * Facts about memory, the shell and files are set before the run, since the command reads them
 * while it works.
 */
#include "app/utility_commands.h"

#include <filesystem>

#include "app/program_fixture.h"
#include "storage/index_file.h"
#include "support/keys.h"

namespace vtx {
namespace {

const std::string kEnter(1, key::kEnter);

class OsShellTest : public testing::ProgramFixture {
  protected:
    OsShellTest() {
        // 1 << 20 is 1,048,576 and 1 << 16 is 65,536, enough for the shell to run; a test of the
        // refusal lowers one of them before its run.
        vm().facts.freeMemory = 1 << 20;
        vm().facts.stackRoom = 1 << 16;
        vm().process.hasShell = true;
    }

    // OS Shell with monitoring on or off and these keys; the screens seen.
    std::string runShell(bool monitoring, std::vector<std::string> keys) {
        Machine machine = vm().machine();
        System system(machine, "");
        system.run.monitor = monitoring ? MonitorState::On : MonitorState::Off;
        std::string seen;
        // The callback holds a reference to seen, so seen must outlive the command call below.
        // Rows count from 1, hence the inclusive bound.
        feedKeys(std::move(keys), [&](std::size_t, const TextScreen& screen) {
            for (int row = 1; row <= screen.rows(); ++row) {
                seen += rowText(screen, row) + "\n";
            }
        });
        system.machine.screen.clear(0x1E);
        // A copy, not a reference: the command draws on the same screen, and a reference would
        // compare the cell with itself.
        const TextScreen before = system.machine.screen;
        MenuChoice choice{2};
        OsShellItem(system, choice);
        monitoringAfter_ = system.run.monitoring();
        EXPECT_EQ(system.machine.screen.cell(10, 10), before.cell(10, 10)) << "screen put back";
        return seen;
    }

    // Written by each runShell call, so it tells of the latest run only.
    bool monitoringAfter_ = false;
};

TEST_F(OsShellTest, TheShellRunsWithMonitoringOffAndAsksOnlyWhenItRuns) {
    const struct {
        const char* what;
        bool monitoring;
        std::vector<std::string> keys;
        int shellRuns;
        bool monitoringAfter;
        bool asked;
    } cases[] = {
        {"monitoring off", false, {}, 1, false, false},
        {"monitoring on, y", true, {"y"}, 1, false, true},
        {"monitoring on, n", true, {"n"}, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter lives in vm(), which all cases share; without the reset the second case
        // would read 2 instead of 1.
        vm().process.shellRuns = 0;
        const std::string seen = runShell(c.monitoring, c.keys);
        EXPECT_EQ(vm().process.shellRuns, c.shellRuns);
        EXPECT_EQ(monitoringAfter_, c.monitoringAfter);
        EXPECT_EQ(seen.find("Monitor and Controls will be turned off.") != std::string::npos,
                  c.asked);
    }
}

TEST_F(OsShellTest, TooLittleMemoryOrNoShellIsReportedAndNothingRuns) {
    vm().facts.stackRoom = 999;
    std::string seen = runShell(false, {kEnter});
    EXPECT_NE(seen.find("There is not enough memory to go to DOS."), std::string::npos);
    EXPECT_NE(seen.find(". Stack Remaining :  999."), std::string::npos);
    // Stack room is restored so that the second run gets past the memory check and reaches the one
    // for a missing shell.
    vm().facts.stackRoom = 1 << 16;
    vm().process.hasShell = false;
    seen = runShell(false, {kEnter});
    EXPECT_NE(seen.find("There is no shell to go to"), std::string::npos);
    // Not reset between the two runs, so this covers both.
    EXPECT_EQ(vm().process.shellRuns, 0);
}

}  // namespace
}  // namespace vtx

namespace vtx {
namespace {

namespace fs = std::filesystem;

const std::string kTab(1, key::kTab);
const std::string kEsc(1, key::kEsc);
const std::string kCtrlEnter(1, key::kCtrlEnter);

class DataTransferTest : public testing::ProgramFixture {
  protected:
    DataTransferTest() {
        fs::create_directories(home() / "DATA1" / "ym9312");
        fs::create_directories(home() / "ARCHIVE" / "ARCH");
        // December stands before January, so once December has moved, January's entry must come
        // first. "\x1A" is the DOS end-of-file character.
        writeFile("DATA1/DSIndex.1", IndexEntryText("12/01/93", "10:00:01", "9312mo", 3) +
                                         IndexEntryText("01/02/94", "10:00:01", "9401mo", 3) +
                                         "\x1A");
        writeFile("DATA1/ym9312/DS9312mo.ds1", "december");
    }

    static std::vector<std::string> typed(std::string_view text) {
        std::vector<std::string> keys;
        for (char c : text) {
            // One string per character, so a tab or return within the text becomes a key of its
            // own.
            keys.emplace_back(1, c);
        }
        return keys;
    }

    // The form filled for DAS-8 card 1, 12/93, from C:\DATA1 to D:, then
    // the keys after it. A field typed full passes to the next one.
    std::string run(bool monitoring, std::vector<std::string> after) {
        // After the card number "1", "12/93" fills its field and the directory follows with no tab
        // between; "C:\DATA1" leaves room in its field and needs one.
        std::vector<std::string> keys = typed("\r\r\t112/93C:\\DATA1\tD:\\ARCH");
        keys.push_back(kCtrlEnter);
        keys.insert(keys.end(), after.begin(), after.end());
        Machine machine = vm().machine();
        // D:\ARCH in the form thus lands in ARCHIVE/ARCH under home(), where the tests look for
        // it.
        vm().disk.mapDrive('D', home() / "ARCHIVE");
        System system(machine, "");
        system.global.ProgramDir = "C:\\";
        system.run.monitor = monitoring ? MonitorState::On : MonitorState::Off;
        std::string seen;
        feedKeys(std::move(keys), [&](std::size_t, const TextScreen& screen) {
            for (int row = 1; row <= screen.rows(); ++row) {
                seen += rowText(screen, row) + "\n";
            }
        });
        MenuChoice choice{4};
        DataTransferItem(system, choice);
        suspension_ = system.tick.Suspension;
        return seen;
    }

    SuspendState suspension_ = SuspendState::Normal;
};

TEST_F(DataTransferTest, TheAcceptedFormMovesTheMonthAndComesBackForTheNext) {
    const std::string seen = run(false, {kEnter, kEsc});
    EXPECT_NE(seen.find("have been transferred"), std::string::npos);
    EXPECT_EQ(readFile("ARCHIVE/ARCH/ym9312/DS9312mo.ds1"), "december");
    // Eight characters are the date of the first entry: December has arrived in one index and has
    // left the other.
    EXPECT_EQ(readFile("ARCHIVE/ARCH/DSIndex.1").substr(0, 8), "12/01/93");
    EXPECT_EQ(readFile("DATA1/DSIndex.1").substr(0, 8), "01/02/94");
    EXPECT_EQ(suspension_, SuspendState::Requested) << "cycles pause a second after it";
}

TEST_F(DataTransferTest, WhileMonitoringTheWarningMustBeAnsweredYes) {
    const std::string refused = run(true, {"n"});
    EXPECT_NE(refused.find("WARNING: Monitoring and/or controls are currently active."),
              std::string::npos);
    EXPECT_TRUE(exists("DATA1/ym9312/DS9312mo.ds1"));
    EXPECT_FALSE(exists("ARCHIVE/ARCH/DSIndex.1"));

    // Works on the same files as the refused run, so it relies on that run having moved nothing.
    run(true, {"y", kEnter, kEsc});
    EXPECT_EQ(readFile("ARCHIVE/ARCH/ym9312/DS9312mo.ds1"), "december");
}

}  // namespace
}  // namespace vtx
