#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/program.h"
#include "frontend/headless/script.h"
#include "frontend/headless/script_runner.h"
#include "platform/virtual_machine.h"
#include "temp_directory.h"

namespace vtx::testing {

// The sample installation copied afresh and run whole through a headless
// script; its printers print into memory.
class SampleRunTest : public ::testing::Test {
  protected:
    SampleRunTest() : home_(MakeTempDirectory("vantrix-sample-run")) {
        std::filesystem::copy(VANTRIX_HOME_DIR, home_, std::filesystem::copy_options::recursive);
    }
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(home_ / "DtName"))
            << "no sample installation in " << VANTRIX_HOME_DIR << ": build sample_home";
    }
    ~SampleRunTest() override { std::filesystem::remove_all(home_); }

    // What the script reported; empty when every expectation held.
    std::string play(std::string_view text) {
        std::string error;
        const std::optional<Script> script = parseScript(text, error);
        EXPECT_TRUE(script) << error;
        std::ostringstream report;
        ScriptRunner runner(*script, vm_, report);
        runner.attach();
        Machine machine = vm_.machine();
        EXPECT_EQ(runProgram(machine, ""), 0);
        return report.str();
    }

    const std::filesystem::path home_;
    VirtualMachine vm_{home_};
};

}  // namespace vtx::testing
