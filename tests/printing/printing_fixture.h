#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printed_pages.h"
#include "platform/virtual_machine.h"
#include "printing/printer_parts.h"
#include "support/reporter.h"
#include "temp_directory.h"

namespace vtx::testing {

// The printing layer's parts on a virtual machine whose LPT1 prints into
// memory. The reporter keeps every message and answers it as the test
// scripts: Esc (give up) or any other key.
class PrintingFixture : public ::testing::Test {
  protected:
    class ScriptedReporter : public Reporter {
      public:
        struct Ended {};

        MessageAnswer ShowMessage(std::string_view text, int kind) override {
            shown.emplace_back(text);
            kinds.push_back(kind);
            MessageAnswer answer;
            if (!answers.empty()) {
                answer.abandon = answers.front();
                answers.pop_front();
            }
            if (onMessage) {
                onMessage();
            }
            return answer;
        }
        [[noreturn]] void EndWithMessage(std::string_view text) override {
            shown.emplace_back(text);
            throw Ended{};
        }
        [[noreturn]] void EndProgram() override { throw Ended{}; }

        std::vector<std::string> shown;
        std::vector<int> kinds;
        std::deque<bool> answers;  // true: Esc; none left: any other key
        std::function<void()> onMessage;
    };

    PrintingFixture()
        : home_(MakeTempDirectory("vtx-printing")),
          vm_(home_),
          machine_(vm_.machine()),
          parts_(machine_, "") {
        parts_.reporter = &reporter_;
        parts_.global.ProgramDir = "C:\\";
    }
    ~PrintingFixture() override { std::filesystem::remove_all(home_); }

    const std::string& printed() const { return vm_.printerOutput[0]->bytes(); }
    PrintedJob printedJob() const { return ReadPrintedJob(printed()); }

    std::filesystem::path home_;
    VirtualMachine vm_;
    Machine machine_;
    PrinterParts parts_;
    ScriptedReporter reporter_;
};

}  // namespace vtx::testing
