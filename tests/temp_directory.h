#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace vtx {

// A new, empty directory under `parent`, by default the system's temporary
// directory, named after the prefix; the caller removes it.
inline std::filesystem::path MakeTempDirectory(
    std::string_view prefix,
    const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
    std::string pattern = (parent / (std::string(prefix) + "-XXXXXX")).string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::path();
}

}  // namespace vtx
