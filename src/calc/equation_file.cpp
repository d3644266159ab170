#include "calc/equation_file.h"

#include "support/services.h"
#include "support/strings.h"

namespace vtx {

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
    return system.files.WriteFileInPlace(path, text);
}

}  // namespace vtx
