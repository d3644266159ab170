#pragma once

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "support/reporter.h"

namespace vtx::bench {

// Where a benchmark of the program's own work keeps its files: a memory file
// system where the host has one, so the medium's time stays out of the
// figure, else the temporary directory.
inline std::filesystem::path MemoryDirectoryParent() {
    const std::filesystem::path memory = "/dev/shm";
    std::error_code error;
    return std::filesystem::is_directory(memory, error) ? memory
                                                        : std::filesystem::temp_directory_path();
}

// A reporter that counts the messages a benchmark raises; nothing in a
// benchmark may end the program.
class CountingReporter : public Reporter {
  public:
    MessageAnswer ShowMessage(std::string_view, int) override {
        ++messages;
        return {};
    }
    [[noreturn]] void EndWithMessage(std::string_view) override { std::abort(); }
    [[noreturn]] void EndProgram() override { std::abort(); }
    int messages = 0;
};

}  // namespace vtx::bench
