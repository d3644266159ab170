/*
 * Gives each test its own temporary directory as drive C, with a virtual machine and the graph
 * parts built on top of it. Messages go to a recorder, so tests read them from shown_.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "graphs/graph_parts.h"
#include "platform/virtual_machine.h"
#include "temp_directory.h"

namespace vtx::testing {

// The graphs layer composed on its own on a virtual machine whose program
// directory holds the built graph fonts; what it reports is recorded.
class GraphPartsTest : public ::testing::Test {
  protected:
    struct Shown {
        std::string text;
        int kind;
    };

    class RecordingReporter : public Reporter {
      public:
        explicit RecordingReporter(std::vector<Shown>& shown) : shown_(shown) {}
        MessageAnswer ShowMessage(std::string_view text, int kind) override {
            shown_.push_back({std::string(text), kind});
            // Every message gets the default answer, questions included.
            return {};
        }
        // The function may not return, so an unexpected end of the program aborts the test run.
        [[noreturn]] void EndWithMessage(std::string_view) override { std::abort(); }
        [[noreturn]] void EndProgram() override { std::abort(); }

      private:
        std::vector<Shown>& shown_;
    };

    GraphPartsTest()
        : home_(MakeTempDirectory("vtx-graphs")),
          vm_(home_),
          machine_(vm_.machine()),
          parts_(machine_, "") {
        // The fonts are copied so that a test can delete one without touching the built files.
        for (const char* font : {"Helv12.GFN", "Helv8.GFN"}) {
            std::filesystem::copy_file(std::filesystem::path(VANTRIX_HOME_DIR) / font,
                                       home_ / font);
        }
        parts_.reporter = &reporter_;
        parts_.global.ProgramDir = "C:\\";
    }
    ~GraphPartsTest() override {
        // Files still open could keep the directory from being removed on some systems.
        vm_.disk.closeAll();
        std::filesystem::remove_all(home_);
    }

    Graphics& graphics() { return vm_.graphics; }

    // Members are built in this order and each needs the one before it: vm_ uses home_, machine_
    // uses vm_, parts_ uses machine_, and reporter_ refers to shown_.
    std::filesystem::path home_;
    VirtualMachine vm_;
    Machine machine_;
    GraphParts parts_;
    std::vector<Shown> shown_;
    RecordingReporter reporter_{shown_};
};

}  // namespace vtx::testing
