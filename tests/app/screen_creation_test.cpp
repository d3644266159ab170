/*
 * Runs LaunchScreenCreation on the fixture's virtual machine with scripted answers and tells its
 * two outcomes apart. A hand-over arrives as a ProgramEnd exception, with one recorded process
 * replacement and the Tns marker on disk; otherwise the call simply returns and neither exists.
 * While keys are fed, the rows of the polled screens pile up in shown_, which is searched for
 * messages afterwards.
 */
#include "app/screen_creation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_end.h"
#include "app/system.h"
#include "program_fixture.h"
#include "support/messages/message_table.h"
#include "support/run_state.h"

namespace vtx {
namespace {

std::string acquire(int number) {
    return MessageText(MessageModule::Acquire, number);
}

class ScreenCreationTest : public testing::ProgramFixture {
  protected:
    ScreenCreationTest() : machine_(vm().machine()), system_(machine_, "") {
        system_.global.ProgramDir = "C:\\";
        system_.global.TestDigit = "1";
    }

    // Runs the launch with the answers given; true when the program ended
    // because the screen-creation program took over.
    bool launch(std::vector<std::string> keys) {
        feedKeys(std::move(keys), [&](std::size_t, const TextScreen& screen) {
            for (int row = 1; row <= 25; ++row) {
                shown_.push_back(rowText(screen, row));
            }
        });
        try {
            LaunchScreenCreation(system_);
        } catch (const ProgramEnd&) {
            return true;
        }
        return false;
    }

    bool wasShown(std::string_view text) const {
        // Matching by the first 30 characters lets a long message be found by its start even if
        // its tail is cut or continues on another row.
        const std::string start(text.substr(0, 30));
        for (const std::string& row : shown_) {
            if (row.find(start) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    Machine machine_;
    System system_;
    std::vector<std::string> shown_;
};

TEST_F(ScreenCreationTest, the_program_hands_over_after_writing_the_marker) {
    writeFile("SCR.EXE", "#!/bin/sh\n");
    EXPECT_TRUE(launch({"y"}));
    EXPECT_TRUE(wasShown(acquire(14)));
    ASSERT_EQ(vm().process.replacements.size(), 1U);
    EXPECT_EQ(vm().process.replacements[0], (home() / "SCR.EXE").string());
    EXPECT_EQ(readFile("Tns"), "Transfer");
}

TEST_F(ScreenCreationTest, a_missing_program_is_reported_after_monitoring_went_off) {
    system_.run.monitor = MonitorState::On;
    // SCR.EXE is not written here. Monitoring is on, so one more question is answered than in the
    // hand-over test, and the final Enter closes the report.
    EXPECT_FALSE(launch({"y", "y", "\r"}));
    EXPECT_TRUE(wasShown(acquire(12)));
    EXPECT_TRUE(wasShown(acquire(17)));
    EXPECT_FALSE(system_.run.monitoring());
    EXPECT_TRUE(vm().process.replacements.empty());
    EXPECT_FALSE(exists("Tns"));
}

TEST_F(ScreenCreationTest, declining_either_question_changes_nothing) {
    writeFile("SCR.EXE", "#!/bin/sh\n");
    EXPECT_FALSE(launch({"n"}));
    // The first launch had monitoring off; turning it on brings up the other question for the
    // second one.
    system_.run.monitor = MonitorState::On;
    EXPECT_FALSE(launch({"n"}));
    EXPECT_TRUE(system_.run.monitoring());
    EXPECT_TRUE(vm().process.replacements.empty());
    EXPECT_FALSE(exists("Tns"));
}

}  // namespace
}  // namespace vtx
