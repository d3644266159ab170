#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vtx {

struct Services;

// The equation files (SetupR.Dt#, SetupEq.Dt#): one compiled equation a
// line, written as a quoted text.

// Up to `count` lines, each as its reader trims it: the enclosing quotes
// blanked, then blanks and NULs removed from both ends. nullopt when the
// file cannot be opened.
std::optional<std::vector<std::string>> ReadEquationLines(Services& system, std::string_view path,
                                                          int count);

// Writes the equations, each quoted on its own line, into a file beside the
// path and puts it in the path's place only when it is complete, so that a
// failed write leaves the old file whole. False when it could not be
// written.
bool WriteEquationLines(Services& system, std::string_view path,
                        std::span<const std::string> equations);

}  // namespace vtx
