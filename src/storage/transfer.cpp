/*
 * Moves a month of one card's records between two data directories, in an order that lets most
 * failures be undone. TransferMonth checks the request and both directories, splits the source
 * index by month, copies the data files, puts the new indexes in place and deletes the source data
 * files last. Index entries stay fixed-length strings throughout: the date at the front decides
 * the month, and the file code inside names the data file. The MovedFile list records what each
 * copy did, and removeCopies relies on it to take the copies back. The helpers show their own
 * messages, so a caller that gets a failure just stops.
 */
#include "storage/transfer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "storage/index_file.h"
#include "storage/record_layout.h"
#include "support/dates.h"
#include "support/messages/message_table.h"
#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

// A copy takes a buffer of this size, whatever memory is free.
constexpr std::size_t kCopyBuffer = 4096;
constexpr std::string_view kIndexEnd = "\x1A\r\n";
// A file of this name is created in each directory checked and deleted again at once.
constexpr std::string_view kProbe = "~DirOK~.VTX";
constexpr std::string_view kSourceTemporary = "~SIndex~.VTX";
constexpr std::string_view kDestinationTemporary = "~DIndex~.VTX";
constexpr std::size_t kEntry = kIndexEntryLength;
constexpr std::size_t kFileCodeAt = 16;
constexpr std::size_t kFileCodeLength = 6;

// The INOUT text of each file error number.
constexpr std::array<std::pair<int, int>, 19> kFileErrorTexts = {{
    {7, 6},   {14, 7},  {25, 8},  {27, 9},  {52, 10}, {53, 11}, {57, 12},
    {58, 13}, {61, 14}, {64, 15}, {67, 16}, {68, 17}, {70, 18}, {71, 19},
    {72, 20}, {75, 21}, {76, 22}, {77, 23}, {78, 24},
}};
constexpr int kFileExists = 58;
constexpr int kFileNotFound = 53;

// The file error table, the questions and the notices here take their texts from the same INOUT
// module.
std::string inout(int number) {
    return MessageText(MessageModule::Inout, number);
}

std::string inDirectory(std::string_view directory, std::string_view name) {
    return std::string(directory) + "\\" + std::string(name);
}

int lastFileError(Services& system) {
    return system.fileErrors.FileErrorNumber();
}

// The error number is looked up at the moment of the call, so callers report before any clean-up
// that touches files and could change it.
void reportLastError(Services& system, std::string_view path) {
    ReportFileError(system, path, lastFileError(system));
}

// "mm/dd/yy": the month before the first "/" and the year four characters
// after it, read through the two-digit window, as yyyy * 100 + mm; -1 for a
// date that does not read.
int monthKey(std::string_view date) {
    // "03/15/24" has its slash at 2 and its year at 6, which gives 202403 when 24 reads as 2024.
    // Nothing after the year is looked at, so a whole index entry can be passed as well as a bare
    // date.
    const std::size_t slash = date.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 6 > date.size()) {
        return -1;
    }
    const std::string month = TrimBoth(date.substr(0, slash));
    const std::string year = std::string(date.substr(slash + 4, 2));
    const auto digits = [](const std::string& text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        });
    };
    // std::stoi throws on text that is not a number, so both parts must be known to be digits
    // before they are converted.
    if (!digits(month) || !digits(year)) {
        return -1;
    }
    return YearFromTwoDigits(std::stoi(year)) * 100 + std::stoi(month);
}

std::vector<std::string> entriesOf(const std::string& bytes) {
    std::vector<std::string> entries;
    // A remainder shorter than an entry is dropped. That is how the three end bytes that
    // indexBytes adds stay out of the list, so reading an index and writing it back does not pile
    // them up.
    for (std::size_t at = 0; at + kEntry <= bytes.size(); at += kEntry) {
        entries.push_back(bytes.substr(at, kEntry));
    }
    return entries;
}

std::string indexBytes(const std::vector<std::string>& entries) {
    std::string bytes;
    bytes.reserve(entries.size() * kEntry + kIndexEnd.size());
    for (const std::string& entry : entries) {
        bytes += entry;
    }
    return bytes + std::string(kIndexEnd);
}

// The destination's entries with the month's placed where it belongs: after
// the entries before the month (up to the first that is not) and before
// every entry from there on.
std::vector<std::string> merged(const std::vector<std::string>& destination,
                                const std::vector<std::string>& moved, int month) {
    // With January and March in the destination, February goes between them. Entries of the same
    // month that are already there come after the moved ones. An entry whose date does not read
    // also ends the search, so the month is placed before it.
    const auto notBefore =
        std::find_if(destination.begin(), destination.end(), [month](const std::string& entry) {
            return monthKey(entry) < 0 || monthKey(entry) >= month;
        });
    // Neither list is sorted here: both keep the order they came in.
    std::vector<std::string> result(destination.begin(), notBefore);
    result.insert(result.end(), moved.begin(), moved.end());
    result.insert(result.end(), notBefore, destination.end());
    return result;
}

// One data file the month's entries name.
struct MovedFile {
    std::string code;
    std::string source;
    std::string destinationDir;
    std::string destination;
    // Set only when copyDataFile created the directory, so that taking the copies back leaves
    // alone a directory that was there before.
    bool madeDir = false;
    // Tells removeCopies that the destination file is this transfer's own and may be deleted.
    bool copied = false;
};

// The first four characters of the file code choose the monthly directory: a code that starts with
// 2403 belongs in "ym2403". Source and destination use the same rule, so a file keeps its place
// relative to the data directory.
std::string monthDirOf(std::string_view directory, std::string_view code) {
    return inDirectory(directory, "ym" + std::string(code.substr(0, 4)));
}

std::vector<MovedFile> filesOf(const RecordLayout& layout, const TransferRequest& request,
                               const std::vector<std::string>& moved) {
    // File names are not case-sensitive: one file per code, as the first
    // entry spells it.
    std::map<std::string, std::string> codes;
    for (const std::string& entry : moved) {
        const std::string code = TrimBoth(entry.substr(kFileCodeAt, kFileCodeLength));
        // emplace leaves a key that is already there untouched, which keeps the first spelling.
        // The upper-case key serves only to find duplicates; the names are built from the spelling
        // kept as the value.
        codes.emplace(UCase(code), code);
    }
    std::vector<MovedFile> files;
    for (const auto& [upper, code] : codes) {
        MovedFile file;
        file.code = code;
        file.source =
            DataFileName(layout, monthDirOf(request.sourceDir, code) + "\\", code, request.card);
        file.destinationDir = monthDirOf(request.destinationDir, code);
        file.destination = DataFileName(layout, file.destinationDir + "\\", code, request.card);
        files.push_back(std::move(file));
    }
    return files;
}

// Takes back the copies a transfer that stopped had made.
void removeCopies(Services& system, std::vector<MovedFile>& moved) {
    // The file goes before its directory, because a directory has to be empty to be removed.
    // Entries the copying never reached have both flags false and are passed over.
    for (MovedFile& file : moved) {
        if (file.copied) {
            system.files.DeleteFile(file.destination);
        }
        if (file.madeDir) {
            system.files.RemoveDir(file.destinationDir);
        }
    }
}

bool copyDataFile(Services& system, MovedFile& file) {
    FileServices& files = system.files;
    if (files.CountDirs(file.destinationDir) == 0) {
        if (!files.MakeDir(file.destinationDir)) {
            reportLastError(system, file.destinationDir);
            return false;
        }
        // Noted before the copy is tried, so a directory made for a copy that then fails is taken
        // back too.
        file.madeDir = true;
    }
    if (!files.CopyFile(file.source, file.destination, kCopyBuffer)) {
        reportLastError(system, file.source);
        return false;
    }
    // Set before the sizes are compared, so a copy of the wrong length is deleted with the others.
    file.copied = true;
    // Only the lengths are compared, not the contents. A difference is reported as error 57, since
    // no file call has failed that would supply a number.
    if (files.FileSize(file.destination) != files.FileSize(file.source)) {
        ReportFileError(system, file.destination, 57);
        return false;
    }
    return true;
}

// The directory as the check reads it: trailing blanks off, a lone letter
// made a drive.
std::string directoryText(std::string_view given) {
    std::string directory = TrimRight(given);
    if (directory.size() == 1) {
        directory += ':';
    }
    return directory;
}

// What a refused directory is told; none for a usable one or one that
// cannot be written.
std::optional<std::string_view> refusalOf(int check) {
    switch (check) {
        case directory_check::kInvalidDrive:
            return "is invalid. ";
        case directory_check::kEndingSlash:
            return "cannot have an ending slash. ";
        case directory_check::kNotFromRoot:
            return "is not referenced to the root directory. ";
        default:
            return std::nullopt;
    }
}

// True means the directory was refused and the user has been told. A directory that cannot be
// written gives false without a message, because the source and the destination treat that case
// differently.
bool refused(Services& system, int check, std::string_view role) {
    const std::optional<std::string_view> refusal = refusalOf(check);
    if (refusal) {
        ShowMessage(system, std::string(role) + std::string(*refusal), message_kind::kNotice);
    }
    return refusal.has_value();
}

bool sourceUsable(Services& system, const std::string& directory) {
    const int check = CheckDirectory(system, directory);
    if (refused(system, check, "Source Drive ")) {
        return false;
    }
    // The source must be writable as well, since its index is rewritten there. The error reported
    // is the one left by the probe file that could not be created.
    if (check == directory_check::kNotWritable) {
        reportLastError(system, directory);
        return false;
    }
    return true;
}

// Every "\"-separated part from the root, made where missing.
bool makePath(Services& system, const std::string& directory) {
    // Starting at 3 skips the backslash of the root. "C:\a\b" gives "C:\a" and then, when no
    // further backslash is found, the whole path, which ends the loop. The caller must have
    // checked that the path has a drive and starts at the root.
    for (std::size_t at = directory.find('\\', 3);; at = directory.find('\\', at + 1)) {
        const std::string part = directory.substr(0, at);
        if (system.files.CountDirs(part) == 0 && !system.files.MakeDir(part)) {
            reportLastError(system, part);
            return false;
        }
        if (at == std::string::npos) {
            return true;
        }
    }
}

bool destinationUsable(Services& system, const std::string& directory) {
    const int check = CheckDirectory(system, directory);
    if (refused(system, check, "Destination Drive ")) {
        return false;
    }
    if (check == directory_check::kNotWritable) {
        // The question comes first and && stops at a "no", so no directory is made without
        // consent.
        return ShowMessage(system, directory + inout(3), message_kind::kQuestion).yes() &&
               makePath(system, directory);
    }
    return true;
}

// An index read whole; none (after saying why) when it cannot be.
std::optional<std::vector<std::string>> readIndex(Services& system, const std::string& path) {
    // An index that cannot be read differs from an empty one: the first gives no value and stops
    // the transfer, the second gives an empty list.
    const std::optional<std::string> bytes = system.files.ReadWholeFile(path);
    if (!bytes) {
        ReportFileError(system, "Reading " + path, lastFileError(system));
        return std::nullopt;
    }
    return entriesOf(*bytes);
}

// The month's entries and the others, in their order.
struct SplitIndex {
    std::vector<std::string> moved;
    std::vector<std::string> kept;
};

// TransferMonth has already turned away a negative month, so an entry whose date does not read
// (-1) cannot match and stays in the source index.
SplitIndex split(const std::vector<std::string>& entries, int month) {
    SplitIndex parts;
    for (const std::string& entry : entries) {
        (monthKey(entry) == month ? parts.moved : parts.kept).push_back(entry);
    }
    return parts;
}

// How far the indexes were replaced.
enum class IndexStep {
    Unchanged,        // both as they were: the copies are taken back
    DestinationOnly,  // the month is in both indexes: the copies stay
    Both,
};

// Both new indexes in their temporary files, then each in its index's
// place, the destination first; an index left without entries goes.
IndexStep replaceIndexes(Services& system, const std::string& destinationIndex,
                         const std::vector<std::string>& destination,
                         const std::string& sourceIndex, const std::vector<std::string>& source,
                         const TransferRequest& request) {
    FileServices& files = system.files;
    // Each temporary file lies in the directory of the index it will replace, so the replacement
    // stays within one drive and can be a rename.
    const std::string destinationTemporary =
        inDirectory(request.destinationDir, kDestinationTemporary);
    const std::string sourceTemporary = inDirectory(request.sourceDir, kSourceTemporary);
    const auto removeTemporaries = [&] {
        files.DeleteFile(destinationTemporary);
        files.DeleteFile(sourceTemporary);
    };
    // Both files are complete before either index is touched, so a full disk shows up while
    // everything can still be left as it was. A source without remaining entries needs no
    // temporary file, because its index is deleted instead.
    const bool built = files.WriteNewFile(destinationTemporary, indexBytes(destination)) &&
                       (source.empty() || files.WriteNewFile(sourceTemporary, indexBytes(source)));
    if (!built) {
        ShowMessage(system, inout(5), message_kind::kNotice);
        removeTemporaries();
        return IndexStep::Unchanged;
    }
    // Up to here the source index still names the month, so a failure can be answered by dropping
    // the temporary files and the copies.
    if (!files.ReplaceFile(destinationTemporary, destinationIndex)) {
        reportLastError(system, destinationIndex);
        removeTemporaries();
        return IndexStep::Unchanged;
    }
    // From here the destination index names the copied files. If this step fails the month is
    // listed twice, which loses nothing, whereas the opposite order could leave it in neither
    // index.
    const bool sourceDone = source.empty() ? files.DeleteFile(sourceIndex)
                                           : files.ReplaceFile(sourceTemporary, sourceIndex);
    if (!sourceDone) {
        reportLastError(system, sourceIndex);
        files.DeleteFile(sourceTemporary);
        return IndexStep::DestinationOnly;
    }
    return IndexStep::Both;
}

// "mm/yy" as a month key.
int requestedMonth(std::string_view month) {
    if (month.size() < 5 || month[2] != '/') {
        return -1;
    }
    // "03/24" becomes "03/01/24", the form monthKey reads. The day is only there to fill the place
    // and has no effect on the key.
    return monthKey(std::string(month.substr(0, 3)) + "01/" + std::string(month.substr(3, 2)));
}

}  // namespace

int CheckDirectory(Services& system, std::string_view given) {
    const std::string directory = directoryText(given);
    // The length is tested first because the tests after it read the first two characters.
    if (directory.size() < 2 || directory[1] != ':' ||
        std::isalpha(static_cast<unsigned char>(directory[0])) == 0 ||
        !system.files.DriveValid(static_cast<char>(std::toupper(directory[0])))) {
        return directory_check::kInvalidDrive;
    }
    // Callers add the backslash themselves when they build names, so "C:\" is refused while "C:"
    // stands for the root.
    if (directory.back() == '\\') {
        return directory_check::kEndingSlash;
    }
    // "C:data" would depend on the drive's current directory, so anything after the colon has to
    // begin with a backslash.
    if (directory.size() > 2 && directory[2] != '\\') {
        return directory_check::kNotFromRoot;
    }
    const std::string probe = inDirectory(directory, kProbe);
    // Creating a file is the test itself, so a missing directory and one that refuses writing give
    // the same answer.
    if (!system.files.CreateEmptyFile(probe)) {
        return directory_check::kNotWritable;
    }
    system.files.DeleteFile(probe);
    return directory_check::kUsable;
}

void ReportFileError(Services& system, std::string_view path, int errorNumber) {
    // A number without a row in the table still produces a message, with the general text before
    // the path.
    const auto* known = std::find_if(
        kFileErrorTexts.begin(), kFileErrorTexts.end(),
        [errorNumber](const std::pair<int, int>& row) { return row.first == errorNumber; });
    const std::string text =
        known == kFileErrorTexts.end() ? "Undefined error " : inout(known->second);
    ShowMessage(system, text + std::string(path), message_kind::kNotice);
}

TransferResult TransferMonth(Services& system, const TransferRequest& given) {
    // A card type without a record layout gives null here. The layout supplies the names of both
    // indexes and of the data files, so nothing can be done without it.
    const RecordLayout* layout = RecordLayoutOf(given.cardType);
    const int month = requestedMonth(TrimBoth(given.month));
    if (layout == nullptr || month < 0) {
        ShowMessage(system, "Give the card type and the month (mm/yy) to transfer. ",
                    message_kind::kNotice);
        return TransferResult::Stopped;
    }
    // From here on the code works with this copy, whose directories have their trailing blanks off
    // and a lone letter turned into a drive. The later names must be built from the same text that
    // was checked.
    TransferRequest request = given;
    request.sourceDir = directoryText(given.sourceDir);
    request.destinationDir = directoryText(given.destinationDir);
    if (!sourceUsable(system, request.sourceDir) ||
        !destinationUsable(system, request.destinationDir)) {
        return TransferResult::Stopped;
    }
    FileServices& files = system.files;
    // The added backslash makes a bare "C:" mean the root of the drive and not its current
    // directory.
    if (UCase(request.sourceDir) == UCase(request.destinationDir) ||
        files.SamePlace(request.sourceDir + "\\", request.destinationDir + "\\")) {
        ShowMessage(system, inout(4), message_kind::kNotice);
        return TransferResult::Stopped;
    }
    const std::string sourceIndex = IndexFileName(*layout, request.sourceDir + "\\", request.card);
    const std::string destinationIndex =
        IndexFileName(*layout, request.destinationDir + "\\", request.card);
    if (!files.FileExists(sourceIndex)) {
        ReportFileError(system, sourceIndex, kFileNotFound);
        return TransferResult::Stopped;
    }
    const std::optional<std::vector<std::string>> sourceEntries = readIndex(system, sourceIndex);
    if (!sourceEntries) {
        return TransferResult::Stopped;
    }
    const SplitIndex parts = split(*sourceEntries, month);
    // No message is shown for this result. Directories that destinationUsable made on the way
    // stay.
    if (parts.moved.empty()) {
        return TransferResult::NothingToMove;
    }
    std::vector<MovedFile> moved = filesOf(*layout, request, parts.moved);
    // All files are checked before the first is copied, so a refusal here leaves nothing to take
    // back. An existing destination file must stop the transfer, because a later failure deletes
    // the destination files that were copied.
    for (const MovedFile& file : moved) {
        if (files.FileExists(file.destination)) {
            ReportFileError(system, file.destination, kFileExists);
            return TransferResult::Stopped;
        }
        if (!files.FileExists(file.source)) {
            ReportFileError(system, file.source, kFileNotFound);
            return TransferResult::Stopped;
        }
    }
    std::vector<std::string> destinationEntries;
    // Without a destination index the list stays empty, and the merge then gives just the moved
    // entries.
    if (files.FileExists(destinationIndex)) {
        if (!ShowMessage(system, destinationIndex + " exists.  Merge records? ",
                         message_kind::kQuestion)
                 .yes()) {
            return TransferResult::Stopped;
        }
        std::optional<std::vector<std::string>> read = readIndex(system, destinationIndex);
        if (!read) {
            return TransferResult::Stopped;
        }
        destinationEntries = std::move(*read);
    }
    for (MovedFile& file : moved) {
        if (!copyDataFile(system, file)) {
            // The whole list is passed, so the files copied before the failing one are taken back
            // too.
            removeCopies(system, moved);
            return TransferResult::Stopped;
        }
    }
    const IndexStep step =
        replaceIndexes(system, destinationIndex, merged(destinationEntries, parts.moved, month),
                       sourceIndex, parts.kept, request);
    // When only the destination index was replaced, it already names the copies, so they must
    // stay.
    if (step == IndexStep::Unchanged) {
        removeCopies(system, moved);
    }
    if (step != IndexStep::Both) {
        return TransferResult::Stopped;
    }
    // A file that cannot be deleted does not keep the rest from being tried. The result is then
    // Stopped, although both indexes already show the month as moved.
    bool removed = true;
    for (const MovedFile& file : moved) {
        if (!files.DeleteFile(file.source)) {
            reportLastError(system, file.source);
            removed = false;
        }
    }
    return removed ? TransferResult::Moved : TransferResult::Stopped;
}

}  // namespace vtx
