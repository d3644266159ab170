#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/export_command.h"

namespace vtx {

// The options of `vantrix export` (the words after "export"), with the
// installation of `--home` into `home`; nullopt with an error text for an
// unknown option, a missing or bad value, or no table chosen.
std::optional<ExportRequest> parseExportLine(std::span<const std::string_view> args,
                                             std::optional<std::string>& home, std::string& error);

// The lines of the usage that describe `vantrix export`.
std::string exportUsageText(std::string_view programName);

}  // namespace vtx
