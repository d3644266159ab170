#pragma once

#include <optional>
#include <string>

namespace vtx {

struct Services;

// The DEMOSTAT record of the current test: 10 characters, the second one
// the check mark (251) in demo mode and a blank in real mode.
inline constexpr char kDemoMark = '\xFB';
inline constexpr int kDemoStatusLength = 10;

// nullopt when the configuration file cannot be read.
std::optional<std::string> ReadDemoStatus(Services& system);
bool WriteDemoStatus(Services& system, const std::string& record);
inline bool IsDemoRecord(const std::string& record) {
    return record.size() > 1 && record[1] == kDemoMark;
}

}  // namespace vtx
