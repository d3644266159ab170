#pragma once

#include <string>
#include <string_view>

namespace vtx {

struct Services;

// One month of one card's stored records, to move from a source data
// directory to a destination directory (an archive): the month's index
// entries leave the source index and merge in time order into the
// destination index, and the month's data file moves into the destination's
// monthly directory.
struct TransferRequest {
    int cardType = 0;  // 1..5, or 7 for the resultant values
    int card = 1;
    std::string month;      // "mm/yy"
    std::string sourceDir;  // drive and directory, without a final "\"
    std::string destinationDir;
};

// What the directory check finds.
namespace directory_check {
inline constexpr int kUsable = 0;
inline constexpr int kInvalidDrive = -1;
inline constexpr int kNotWritable = -2;  // missing, or it cannot be written
inline constexpr int kEndingSlash = -3;
inline constexpr int kNotFromRoot = -4;
}  // namespace directory_check

// Whether a directory can take the transfer's files: a valid drive, rooted,
// without a final "\", and a probe file ("~DirOK~.VTX") can be made in it.
int CheckDirectory(Services& system, std::string_view directory);

// "Device fault. " ... "Undefined error" by the program's file error number,
// followed by the path (kind 101).
void ReportFileError(Services& system, std::string_view path, int errorNumber);

// Moves the month, asking before it creates a destination directory or
// merges into an existing destination index, and reports every refusal and
// failure. The data file is copied and checked first, both indexes are
// built whole in temporary files and each takes its index's place in one
// rename (the destination first), and the source data file goes last: a
// crash anywhere leaves every record named by at least one index.
enum class TransferResult {
    Moved,
    NothingToMove,  // the source index holds no entry of the month
    Stopped,        // refused or failed, and said so
};
TransferResult TransferMonth(Services& system, const TransferRequest& request);

}  // namespace vtx
