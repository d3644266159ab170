#include "calc/equation_file.h"

#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

// "SetupEq.Dt1" is written as "SetupEq.Tm1" first.
std::string besidePath(std::string_view path) {
    std::string beside(path);
    beside.replace(beside.size() - 3, 2, "Tm");
    return beside;
}

bool writeWhole(Services& system, const std::string& path, std::string_view text) {
    FileServices& files = system.files;
    if (!files.CreateEmptyFile(path)) {
        return false;
    }
    const int handle = files.OpenFile(path);
    if (handle < 0) {
        return false;
    }
    const bool written = files.WriteText(handle, text) && files.SyncFile(handle);
    return files.CloseFile(handle) && written;
}

}  // namespace

std::optional<std::vector<std::string>> ReadEquationLines(Services& system, std::string_view path,
                                                          int count) {
    if (!system.files.FileExists(path)) {
        return std::nullopt;
    }
    const int handle = system.files.OpenFile(path);
    if (handle < 0) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::string line;
    while (static_cast<int>(lines.size()) < count && system.files.ReadLine(handle, line)) {
        if (!line.empty()) {
            line.front() = ' ';
            line.back() = ' ';
        }
        lines.push_back(TrimBoth(line));
    }
    system.files.CloseFile(handle);
    return lines;
}

bool WriteEquationLines(Services& system, std::string_view path,
                        std::span<const std::string> equations) {
    std::string text;
    for (const std::string& equation : equations) {
        text += "\"" + equation + "\"\r\n";
    }
    const std::string beside = besidePath(path);
    const bool placed = writeWhole(system, beside, text) &&
                        (system.files.FileExists(path) ? system.files.ReplaceFile(beside, path)
                                                       : system.files.RenameFile(beside, path));
    if (!placed) {
        system.files.DeleteFile(beside);
    }
    return placed;
}

}  // namespace vtx
