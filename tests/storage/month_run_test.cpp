// The sample installation (demo mode, DAS-8, EXP-16, PIO, CTM-05 and
// resultants) run whole through a headless script, on a drive with less
// room than a record needs.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "acquisition/card_passes.h"
#include "app/monitor_cycle.h"
#include "app/program.h"
#include "frontend/headless/script.h"
#include "frontend/headless/script_runner.h"
#include "platform/virtual_machine.h"
#include "temp_directory.h"

namespace vtx {
namespace {

// Monitoring goes on and stops at the first card of its first cycle: the
// message comes once, the status line shows it off, and no cycle after it
// tries again.
constexpr std::string_view kTinyDriveScript = R"(clock 2026-12-22 10:00:00
# Esc closes the opening box.
<Esc>
<Ctrl-F1>
expect 15 12 "There is no space left on the drive."
<Enter>
expect 25 1 "Monitor: OFF"
wait 180
expect 15 12 "░░░░░░░░"
expect 25 1 "Monitor: OFF"
)";

class MonthRunTest : public ::testing::Test {
  protected:
    MonthRunTest() : home_(MakeTempDirectory("vantrix-month-run")) {
        std::filesystem::copy(VANTRIX_HOME_DIR, home_, std::filesystem::copy_options::recursive);
    }
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(home_ / "DtName"))
            << "no sample installation in " << VANTRIX_HOME_DIR << ": build sample_home";
    }
    ~MonthRunTest() override { std::filesystem::remove_all(home_); }

    // Plays the script into the program; the runner's report of failed
    // expectations, empty when all held.
    std::string play(std::string_view text, VirtualMachine& vm) {
        std::string error;
        const std::optional<Script> script = parseScript(text, error);
        EXPECT_TRUE(script) << error;
        std::ostringstream report;
        ScriptRunner runner(*script, vm, report);
        runner.attach();
        Machine machine = vm.machine();
        EXPECT_EQ(runProgram(machine, ""), 0);
        return report.str();
    }

    // The files monitoring left in the data directory, index and monthly.
    int dataFiles() const {
        int files = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home_ / "DATA1")) {
            files += entry.is_regular_file() ? 1 : 0;
        }
        return files;
    }

    const std::filesystem::path home_;
};

TEST_F(MonthRunTest, ATinyDriveStopsMonitoringBeforeAnyRecordWithOneMessage) {
    VirtualMachine vm(home_);
    vm.disk.setFreeBytesOverride('C', kMinimumFreeBytes - 1);
    EXPECT_EQ(play(kTinyDriveScript, vm), "");
    EXPECT_EQ(dataFiles(), 0);
}

}  // namespace
}  // namespace vtx
