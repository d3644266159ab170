#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/reporter.h"

namespace vtx::testing {

// A reporter for tests of the layers below the program: every message's text
// is kept and none waits for a key; an end of the program throws Ended.
class RecordingReporter : public Reporter {
  public:
    struct Ended {};

    MessageAnswer ShowMessage(std::string_view text, int) override {
        shown.emplace_back(text);
        return {};
    }
    [[noreturn]] void EndWithMessage(std::string_view text) override {
        shown.emplace_back(text);
        throw Ended{};
    }
    [[noreturn]] void EndProgram() override { throw Ended{}; }

    std::vector<std::string> shown;
};

}  // namespace vtx::testing
