#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "forms/forms_parts.h"
#include "platform/virtual_machine.h"
#include "recording_reporter.h"
#include "support/reporter.h"
#include "temp_directory.h"
#include "ui/wait.h"

namespace vtx::testing {

// The display layer's parts on a virtual machine, without the program
// above them: what they report is kept, and no message waits for a key.
class DisplayFixture : public ::testing::Test {
  protected:
    // Waits without a background tick.
    class NoTick : public IdleHook {
      public:
        void Idle(TickMode, std::string&) override {}
    };

    DisplayFixture()
        : home_(MakeTempDirectory("vtx-display")),
          vm_(home_),
          machine_(vm_.machine()),
          parts_(machine_, "") {
        parts_.reporter = &reporter_;
        parts_.idle = &noTick_;
        parts_.global.ProgramDir = "C:\\";
        parts_.global.DataDir = "C:\\DATA1\\";
        std::filesystem::create_directories(home_ / "DATA1");
    }
    ~DisplayFixture() override { std::filesystem::remove_all(home_); }

    std::filesystem::path home_;
    VirtualMachine vm_;
    Machine machine_;
    FormsParts parts_;
    RecordingReporter reporter_;
    NoTick noTick_;
};

}  // namespace vtx::testing
