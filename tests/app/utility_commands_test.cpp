#include "app/utility_commands.h"

#include "app/program_fixture.h"
#include "support/keys.h"

namespace vtx {
namespace {

const std::string kEnter(1, key::kEnter);

class OsShellTest : public testing::ProgramFixture {
  protected:
    OsShellTest() {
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
        feedKeys(std::move(keys), [&](std::size_t, const TextScreen& screen) {
            for (int row = 1; row <= screen.rows(); ++row) {
                seen += rowText(screen, row) + "\n";
            }
        });
        system.machine.screen.clear(0x1E);
        const TextScreen before = system.machine.screen;
        MenuChoice choice{2};
        OsShellItem(system, choice);
        monitoringAfter_ = system.run.monitoring();
        EXPECT_EQ(system.machine.screen.cell(10, 10), before.cell(10, 10)) << "screen put back";
        return seen;
    }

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
    vm().facts.stackRoom = 1 << 16;
    vm().process.hasShell = false;
    seen = runShell(false, {kEnter});
    EXPECT_NE(seen.find("There is no shell to go to"), std::string::npos);
    EXPECT_EQ(vm().process.shellRuns, 0);
}

}  // namespace
}  // namespace vtx
