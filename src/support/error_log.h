#pragma once

#include <string_view>

namespace vtx {

struct Services;

// Appends one line to "Error.Mes" in the data directory: today's date as
// mm-dd-yyyy, the time as hh:mm:ss and the text, without separators, ended by
// CR LF. The line is skipped when the data drive has 2000 bytes or less free;
// errors of the log are not reported, and the caller's file error number is
// kept.
void AppendErrorLog(Services& system, std::string_view text);

// Whether the drive of the data directory has more than 2000 bytes free: the
// room every log leaves before it writes a line.
bool DataDriveHasLogRoom(Services& system);

}  // namespace vtx
