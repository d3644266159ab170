/*
 * Gives DOS-style file services on top of host directories, one directory to a drive letter. A
 * path is parsed into components, walked one directory at a time with case ignored, and turned
 * into a Location whose host path the operation then uses; a symbolic link leading off the drive
 * is refused on the way. Open files live in a table keyed by handle. Operations leave their
 * outcome in fault_ through fail() and succeed(), so the next call overwrites it. Optional budgets
 * can cut writes short or refuse changes, as if the power had gone.
 */
#include "platform/disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace vtx {

namespace fs = std::filesystem;

// The table entry owns the descriptor, but destroying the struct does not close it: close() and
// closeAll() must do that when they drop the entry.
struct Disk::OpenFile {
    int fd = -1;
    Access access = Access::Read;
    char drive = 'C';
};

namespace {

constexpr std::string_view kDriveTableName = "Drives";
// DOS keeps handles 0 to 4 for its standard devices, so files are numbered from 5.
constexpr int kFirstHandle = 5;
constexpr std::string_view kSeparators = "\\/";
constexpr std::string_view kBlanks = " \t";

struct ErrnoFault {
    int error;
    DiskFault fault;
};

// How DOS would have reported what the host reports. A missing entry is left
// to the caller, which knows whether a file or a directory was looked for.
constexpr ErrnoFault kErrnoFaults[] = {
    {ENOTDIR, DiskFault::dos(dos_error::kPathNotFound)},
    {ENAMETOOLONG, DiskFault::dos(dos_error::kPathNotFound)},
    {ELOOP, DiskFault::dos(dos_error::kPathNotFound)},
    {EACCES, DiskFault::dos(dos_error::kAccessDenied)},
    {EPERM, DiskFault::dos(dos_error::kAccessDenied)},
    {EISDIR, DiskFault::dos(dos_error::kAccessDenied)},
    {ENOTEMPTY, DiskFault::dos(dos_error::kAccessDenied)},
    {EBUSY, DiskFault::dos(dos_error::kAccessDenied)},
    {ETXTBSY, DiskFault::dos(dos_error::kAccessDenied)},
    {EINVAL, DiskFault::dos(dos_error::kAccessDenied)},
    {ENXIO, DiskFault::dos(dos_error::kAccessDenied)},
    {ENOSPC, DiskFault::dos(dos_error::kAccessDenied)},
    {EDQUOT, DiskFault::dos(dos_error::kAccessDenied)},
    {EMFILE, DiskFault::dos(dos_error::kTooManyOpenFiles)},
    {ENFILE, DiskFault::dos(dos_error::kTooManyOpenFiles)},
    {EBADF, DiskFault::dos(dos_error::kInvalidHandle)},
    {EEXIST, DiskFault::dos(dos_error::kFileExists)},
    {EXDEV, DiskFault::dos(dos_error::kNotSameDevice)},
    {EROFS, DiskFault::critical(critical_error::kWriteProtected)},
    {EIO, DiskFault::critical(critical_error::kDriveNotReady)},
    {ENODEV, DiskFault::critical(critical_error::kDriveNotReady)},
    {ESTALE, DiskFault::critical(critical_error::kDriveNotReady)},
    {ENOTCONN, DiskFault::critical(critical_error::kDriveNotReady)},
    {ETIMEDOUT, DiskFault::critical(critical_error::kDriveNotReady)},
};

// missingCode is what ENOENT turns into: callers that looked for a directory pass kPathNotFound.
// An error absent from the table becomes a critical general failure rather than a DOS code.
DiskFault faultFromErrno(int error, int missingCode = dos_error::kFileNotFound) {
    if (error == ENOENT) {
        return DiskFault::dos(missingCode);
    }
    const auto* found =
        std::find_if(std::begin(kErrnoFaults), std::end(kErrnoFaults),
                     [error](const ErrnoFault& entry) { return entry.error == error; });
    if (found == std::end(kErrnoFaults)) {
        return DiskFault::critical(critical_error::kGeneralFailure);
    }
    return found->fault;
}

// A write that stops because the medium or the file cannot grow is a short
// write, which the file services report themselves.
bool diskFull(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// DOS names are single-byte; only the ASCII letters have a case.
char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isLetter(char c) {
    const char upper = upperAscii(c);
    return upper >= 'A' && upper <= 'Z';
}

// Works byte by byte, so bytes above 127 stay as they are and the length never changes.
std::string upperCopy(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), upperAscii);
    return upper;
}

bool sameNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal takes b to be at least as long
    // as a and would read past its end.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return upperAscii(x) == upperAscii(y);
           });
}

// Case-insensitive order, ties broken by the exact bytes, so listings do not
// depend on the order the host directory happens to keep.
bool nameBefore(const std::string& a, const std::string& b) {
    const std::string upperA = upperCopy(a);
    const std::string upperB = upperCopy(b);
    return upperA != upperB ? upperA < upperB : a < b;
}

std::string_view trimEnd(std::string_view text) {
    const std::size_t last = text.find_last_not_of(kBlanks);
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string_view trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    return first == std::string_view::npos ? std::string_view{} : trimEnd(text.substr(first));
}

// "*" matches any run of characters, "?" exactly one.
bool wildcardMatches(std::string_view pattern, std::string_view name) {
    // Greedy match with one point of return. After a mismatch the latest star takes in one more
    // character and matching resumes behind it. For "*AB" against "AAB" the star first takes
    // nothing, A matches, B fails on the second A; the star then takes one A and "AB" fits the
    // rest.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // A later star replaces the earlier one as the point of return; going back further
            // could not find a match that this one misses.
            starAt = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || upperAscii(pattern[p]) == upperAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up here, so what is left of the pattern may only be stars, which match
    // nothing at all.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// A DOS name without a dot has an empty extension: "NAME.*" still matches it,
// and "NAME." matches only such names.
bool matchesDosPattern(std::string_view pattern, std::string_view name) {
    if (wildcardMatches(pattern, name)) {
        return true;
    }
    // The special cases below are for names without a dot; one that has a dot has already had its
    // full chance above.
    if (name.find('.') != std::string_view::npos) {
        return false;
    }
    // Dropping the ".*" lets "READ*.*" match "README" through "READ*", and makes "*.*" match every
    // name.
    if (pattern.ends_with(".*")) {
        return wildcardMatches(pattern.substr(0, pattern.size() - 2), name);
    }
    if (pattern.ends_with('.')) {
        return wildcardMatches(pattern.substr(0, pattern.size() - 1), name);
    }
    return false;
}

// Components hold no "", "." or "..", since parseDosPath() has already applied them; an empty list
// means the drive's root.
struct DosPath {
    char drive = 'C';
    std::vector<std::string> components;
};

bool hasDrivePrefix(std::string_view text) {
    return text.size() >= 2 && text[1] == ':';
}

// "." and ".." are applied here, before the host is asked, so that no
// spelling of a path reaches above the drive's root.
std::optional<DosPath> parseDosPath(std::string_view text, char currentDrive, DiskFault& fault) {
    // Host calls take C strings and would stop at an embedded NUL, acting on a shorter path than
    // the one checked here.
    if (text.find('\0') != std::string_view::npos) {
        fault = DiskFault::dos(dos_error::kPathNotFound);
        return std::nullopt;
    }
    DosPath path{currentDrive, {}};
    if (hasDrivePrefix(text)) {
        if (!isLetter(text[0])) {
            fault = DiskFault::dos(dos_error::kInvalidDrive);
            return std::nullopt;
        }
        path.drive = upperAscii(text[0]);
        text.remove_prefix(2);
    }
    // Empty parts are skipped, so "\A", "A" and "A\" all mean the same entry: paths always start
    // at the root, as no current directory is kept. "DATA\..\X.DAT" pushes DATA, pops it and ends
    // as X.DAT alone.
    while (!text.empty()) {
        const std::size_t end = text.find_first_of(kSeparators);
        // Trailing blanks go before the comparisons below, so ".. " counts as ".." and cannot slip
        // through as a name. Leading blanks stay part of the name.
        const std::string_view part = trimEnd(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part != "..") {
            path.components.emplace_back(part);
        } else if (path.components.empty()) {
            // Going above the root is an error, not a silent stop at the root.
            fault = DiskFault::dos(dos_error::kPathNotFound);
            return std::nullopt;
        } else {
            path.components.pop_back();
        }
    }
    return path;
}

// A drive whose host directory is gone or unreadable answers like a drive
// without a disk in it.
bool hostDirectoryReady(const fs::path& dir) {
    // Read permission is needed to list the directory and execute permission to reach the entries
    // in it, so both are asked for.
    struct stat info {};
    return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ::access(dir.c_str(), R_OK | X_OK) == 0;
}

std::optional<fs::path> driveRoot(const std::map<char, fs::path>& drives, char letter,
                                  DiskFault& fault) {
    // Keys are stored in upper case by mapDrive(). The directory is tested on each call, so a
    // drive whose directory comes back works again without being remapped.
    const auto found = drives.find(upperAscii(letter));
    if (found == drives.end()) {
        fault = DiskFault::dos(dos_error::kInvalidDrive);
        return std::nullopt;
    }
    if (!hostDirectoryReady(found->second)) {
        fault = DiskFault::critical(critical_error::kDriveNotReady);
        return std::nullopt;
    }
    return found->second;
}

struct DirCloser {
    void operator()(DIR* stream) const { ::closedir(stream); }
};
using DirStream = std::unique_ptr<DIR, DirCloser>;

// The names in a host directory, without "." and "..".
std::optional<std::vector<std::string>> directoryNames(const fs::path& dir, int& error) {
    const DirStream stream(::opendir(dir.c_str()));
    if (!stream) {
        // errno is copied at once, before another library call can change it.
        error = errno;
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(stream.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    return names;
}

// Follows links, so a link to a directory counts as one. isDirectoryItself() looks at the entry
// itself and answers false for such a link.
bool isDirectory(const fs::path& host) {
    struct stat info {};
    return ::stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isDirectoryItself(const fs::path& host) {
    struct stat info {};
    return ::lstat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Device and inode number together identify an entry, so two spellings that lead to the same one
// compare equal. Links are not followed, and a missing entry equals nothing.
bool sameEntry(const fs::path& a, const fs::path& b) {
    struct stat infoA {};
    struct stat infoB {};
    return ::lstat(a.c_str(), &infoA) == 0 && ::lstat(b.c_str(), &infoB) == 0 &&
           infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

// An entry found in a directory: its host name, and whether it is a
// symbolic link (which must be checked before it is followed).
struct FoundEntry {
    std::string name;
    bool link = false;
};

// Whether the entry is there as the kind wanted (a directory through a link
// too), from one lstat unless it is a link: every path component of every
// file operation comes through here.
std::optional<FoundEntry> entryAt(const fs::path& dir, const std::string& name,
                                  bool wantDirectory) {
    const fs::path host = dir / name;
    struct stat info {};
    if (::lstat(host.c_str(), &info) != 0) {
        return std::nullopt;
    }
    const bool link = S_ISLNK(info.st_mode);
    // lstat describes the link and not what it points to, so only a link costs a second call to
    // learn whether it leads to a directory.
    const bool fits = !wantDirectory || (link ? isDirectory(host) : S_ISDIR(info.st_mode));
    return fits ? std::optional<FoundEntry>(FoundEntry{name, link}) : std::nullopt;
}

// The host name of a DOS name in a directory: the exact spelling when it is
// there, otherwise the first name that differs only in case, in sorted order.
std::optional<FoundEntry> findEntry(const fs::path& dir, const std::string& name,
                                    bool wantDirectory) {
    // The exact spelling avoids reading the whole directory, which happens only on a miss. An
    // entry of the wrong kind is a miss too: with a file "DATA" and a directory "data", the path
    // "DATA\X" goes on through "data".
    if (auto exact = entryAt(dir, name, wantDirectory)) {
        return exact;
    }
    int error = 0;
    auto names = directoryNames(dir, error);
    if (!names) {
        return std::nullopt;
    }
    std::sort(names->begin(), names->end());
    for (const std::string& candidate : *names) {
        if (!sameNoCase(candidate, name)) {
            continue;
        }
        if (auto found = entryAt(dir, candidate, wantDirectory)) {
            return found;
        }
    }
    return std::nullopt;
}

bool isWithin(const fs::path& inner, const fs::path& root) {
    // Compares whole path components, so "/srv/ab" is not taken to lie within "/srv/a", as a plain
    // comparison of the text would have it.
    return std::mismatch(root.begin(), root.end(), inner.begin(), inner.end()).first == root.end();
}

// A symbolic link is followed only to a place on the same drive; one that
// leads nowhere is not followed at all, so that creating through it cannot
// put a file off the drive.
bool linkStaysOnDrive(const fs::path& link, const fs::path& canonicalRoot) {
    std::error_code error;
    // canonical() resolves every link and fails when the target is missing. The root must be
    // canonical as well, or a drive mapped through a link would seem to contain none of its own
    // files.
    const fs::path target = fs::canonical(link, error);
    return !error && isWithin(target, canonicalRoot);
}

// For listings: only links need resolving, and other entries pass at once because they lie in a
// directory that walk() has already checked.
bool staysOnDrive(const fs::path& host, const fs::path& canonicalRoot) {
    struct stat info {};
    return ::lstat(host.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) ||
           linkStaysOnDrive(host, canonicalRoot);
}

// When exists is false, host is where the entry would be created: its parent directory was found,
// and only the last component is missing.
struct Location {
    fs::path host;     // the entry the DOS path names
    fs::path parent;   // the host directory holding it
    std::string name;  // its last component as the program spelt it; empty for the root
    bool exists = true;
    fs::path canonicalRoot;  // the drive's root with every link resolved
    char drive = 'C';

    bool isRoot() const { return name.empty(); }
    // Differs from host when the entry was found under another case: asked for "NEW.TXT" and
    // finding "new.txt", host ends in the latter and this in the former. A rename uses it to give
    // an entry the case the program asked for.
    fs::path spelledHost() const { return isRoot() ? host : parent / name; }
};

std::optional<Location> walk(const std::map<char, fs::path>& drives, const DosPath& path,
                             DiskFault& fault) {
    const auto root = driveRoot(drives, path.drive, fault);
    if (!root) {
        return std::nullopt;
    }
    std::error_code error;
    const fs::path canonicalRoot = fs::canonical(*root, error);
    if (error) {
        fault = DiskFault::critical(critical_error::kDriveNotReady);
        return std::nullopt;
    }
    // With no components the loop does not run and this value is the answer: the root, which
    // exists and has an empty name.
    Location where{*root, *root, {}, true, canonicalRoot, path.drive};
    for (std::size_t i = 0; i < path.components.size(); ++i) {
        const std::string& component = path.components[i];
        const bool last = i + 1 == path.components.size();
        // Every component but the last must be a directory. The last may be of any kind or
        // missing, and it is left to the operation whether that matters.
        const auto found = findEntry(where.host, component, !last);
        if (!found && !last) {
            fault = DiskFault::dos(dos_error::kPathNotFound);
            return std::nullopt;
        }
        where.parent = where.host;
        where.host /= found ? found->name : component;
        where.name = component;
        where.exists = found.has_value();
        // Checked at each step, before the next component is looked up through the link; testing
        // the finished path alone would come after directories off the drive had been read.
        if (found && found->link && !linkStaysOnDrive(where.host, canonicalRoot)) {
            fault = DiskFault::dos(dos_error::kAccessDenied);
            return std::nullopt;
        }
    }
    return where;
}

std::optional<Location> locate(const std::map<char, fs::path>& drives, char currentDrive,
                               std::string_view dosPath, DiskFault& fault) {
    const auto path = parseDosPath(dosPath, currentDrive, fault);
    if (!path) {
        return std::nullopt;
    }
    return walk(drives, *path, fault);
}

// The directory part of a pattern (up to its last separator, or its drive) and
// the name pattern after it.
std::pair<std::string_view, std::string_view> splitPattern(std::string_view text) {
    const std::size_t start = hasDrivePrefix(text) ? 2 : 0;
    const std::size_t separator = text.find_last_of(kSeparators);
    // The separator stays with the directory part: "C:DATA\*.DAT" splits into "C:DATA\" and
    // "*.DAT", while "C:*.DAT" splits into "C:" and "*.DAT". A separator before the colon, as in
    // "/:X", does not count, so the odd prefix reaches parseDosPath() and is refused as a drive.
    const std::size_t cut =
        separator == std::string_view::npos || separator < start ? start : separator + 1;
    return {text.substr(0, cut), trimEnd(text.substr(cut))};
}

std::optional<DirEntry> listedEntry(const fs::path& dir, const std::string& name, bool directories,
                                    const fs::path& canonicalRoot) {
    const fs::path host = dir / name;
    struct stat info {};
    // stat follows links, so a link to a file is listed with the size of its target. One that
    // leads nowhere or off the drive is left out without an error.
    if (::stat(host.c_str(), &info) != 0 || !staysOnDrive(host, canonicalRoot)) {
        return std::nullopt;
    }
    // A listing holds either directories or regular files, never both; pipes, sockets and devices
    // appear in neither.
    if (directories ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return DirEntry{name, directories, directories ? 0 : static_cast<std::uint64_t>(info.st_size)};
}

int accessFlags(Disk::Access access) {
    switch (access) {
        case Disk::Access::Read:
            return O_RDONLY;
        case Disk::Access::Write:
            return O_WRONLY;
        case Disk::Access::ReadWrite:
            return O_RDWR;
    }
    return O_RDONLY;
}

bool clearNonBlocking(int fd) {
    // The current flags are read first so that only the non-blocking bit is cleared and the others
    // are written back unchanged.
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

std::optional<std::pair<char, std::string>> parseDriveLine(std::string_view line) {
    // The table is split at "\n" alone, so a file with DOS line ends leaves a carriage return that
    // would become part of the directory name.
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    // A "#" starts a comment only at the start of the line or after a blank, so directory names
    // may contain one: "D: disk#2 # spare" yields drive D and "disk#2".
    for (std::size_t hash = line.find('#'); hash != std::string_view::npos;
         hash = line.find('#', hash + 1)) {
        if (hash == 0 || kBlanks.find(line[hash - 1]) != std::string_view::npos) {
            line = line.substr(0, hash);
            break;
        }
    }
    line = trim(line);
    if (!hasDrivePrefix(line) || !isLetter(line[0])) {
        return std::nullopt;
    }
    const std::string_view dir = trim(line.substr(2));
    if (dir.empty()) {
        return std::nullopt;
    }
    return std::pair{upperAscii(line[0]), std::string(dir)};
}

std::map<char, fs::path> readDriveTable(const fs::path& installDir) {
    // The lookup ignores case, so the table is found however its name is spelt on the host.
    const auto name = findEntry(installDir, std::string(kDriveTableName), false);
    // Only a regular file is read: a pipe or a device of that name would
    // stall the start for ever.
    std::error_code error;
    if (!name || !fs::is_regular_file(installDir / name->name, error)) {
        return {};
    }
    std::ifstream in(installDir / name->name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return parseDriveTable(text.str(), installDir);
}

}  // namespace

std::map<char, fs::path> parseDriveTable(std::string_view text, const fs::path& installDir) {
    std::map<char, fs::path> drives;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (const auto entry = parseDriveLine(line)) {
            // A relative directory is taken from installDir, while an absolute one replaces it, as
            // the path operator works. When a letter occurs twice the later line wins.
            drives[entry->first] = installDir / entry->second;
        }
    }
    return drives;
}

Disk::Disk(const fs::path& installDir) {
    // C is mapped first so that a line for C in the table can still move it elsewhere.
    mapDrive('C', installDir);
    for (const auto& [letter, dir] : readDriveTable(installDir)) {
        mapDrive(letter, dir);
    }
}

Disk::~Disk() {
    closeAll();
}

void Disk::mapDrive(char letter, const fs::path& hostDir) {
    if (!isLetter(letter)) {
        return;
    }
    // The path is made absolute now, so a later change of the working directory does not move the
    // drive. Whether the directory exists is not checked here; driveRoot() finds out at each use.
    std::error_code error;
    const fs::path absolute = fs::absolute(hostDir, error);
    drives_[upperAscii(letter)] = error ? hostDir : absolute.lexically_normal();
}

bool Disk::driveValid(char letter) const {
    return drives_.contains(upperAscii(letter));
}

bool Disk::setCurrentDrive(char letter) {
    // Being mapped is enough: a drive that is not ready can become current, and the fault shows up
    // when a path on it is used.
    if (!driveValid(letter)) {
        return fail(DiskFault::dos(dos_error::kInvalidDrive));
    }
    currentDrive_ = upperAscii(letter);
    return succeed();
}

// Succeeds for a missing last component too, so the host path returned need not exist; only the
// directories before it must.
std::optional<fs::path> Disk::resolve(std::string_view dosPath) {
    DiskFault fault;
    const auto where = locate(drives_, currentDrive_, dosPath, fault);
    if (!where) {
        fail(fault);
        return std::nullopt;
    }
    succeed();
    return where->host;
}

int Disk::open(std::string_view dosPath, Access access) {
    DiskFault fault;
    const auto where = locate(drives_, currentDrive_, dosPath, fault);
    if (!where) {
        fail(fault);
        return -1;
    }
    // A missing file is reported before the host is asked to open anything. For an existing one,
    // where->host carries the spelling found on the host.
    if (!where->exists) {
        fail(DiskFault::dos(dos_error::kFileNotFound));
        return -1;
    }
    return openHost(where->host, where->drive, accessFlags(access), access);
}

int Disk::create(std::string_view dosPath) {
    // The operation is counted before the path is examined, so a create that then fails on a bad
    // path has still used up one unit of the budget.
    if (!operationPowered()) {
        fail(DiskFault::critical(critical_error::kDriveNotReady));
        return -1;
    }
    DiskFault fault;
    const auto where = locate(drives_, currentDrive_, dosPath, fault);
    if (!where) {
        fail(fault);
        return -1;
    }
    // An existing file is emptied and keeps its host spelling: creating "DATA.TXT" where
    // "data.txt" exists truncates the latter instead of adding a second file. A directory of that
    // name fails with EISDIR, reported as access denied.
    return openHost(where->host, where->drive, O_RDWR | O_CREAT | O_TRUNC, Access::ReadWrite);
}

// Opened without blocking and kept only when it is a regular file: a FIFO or a
// device in a data directory must neither stall the program nor be written.
int Disk::openHost(const fs::path& host, char drive, int flags, Access access) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for its other end; for writing without a
    // reader it fails with ENXIO, which the table turns into access denied. O_NOCTTY stops a
    // terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of
    // programs started later.
    const int fd = ::open(host.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        fail(faultFromErrno(errno));
        return -1;
    }
    struct stat info {};
    // The test uses the descriptor, not the path, so it judges the very file that was opened even
    // if the name has changed hands since. Normal blocking is then restored for later reads and
    // writes.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !clearNonBlocking(fd)) {
        ::close(fd);
        fail(DiskFault::dos(dos_error::kAccessDenied));
        return -1;
    }
    // Takes the lowest free number: with 5 and 7 open the next file gets 6. A closed handle's
    // number is therefore soon reused, and a stale copy of it may name another file.
    int handle = kFirstHandle;
    while (open_.contains(handle)) {
        ++handle;
    }
    open_[handle] = std::make_unique<OpenFile>(OpenFile{fd, access, drive});
    succeed();
    return handle;
}

bool Disk::close(int handle) {
    const OpenFile* open = file(handle);
    if (open == nullptr) {
        return false;
    }
    // The descriptor is copied out because erasing the entry frees the struct. The entry goes
    // first, so the handle is invalid afterwards even when the host reports an error.
    const int fd = open->fd;
    open_.erase(handle);
    // Linux releases the descriptor even when close reports EINTR.
    if (::close(fd) != 0 && errno != EINTR) {
        return fail(faultFromErrno(errno));
    }
    return succeed();
}

bool Disk::sync(int handle) {
    const OpenFile* open = file(handle);
    if (open == nullptr) {
        return false;
    }
    // fdatasync waits for the contents and the metadata needed to read them back, such as a new
    // length, but may leave out timestamps.
    if (::fdatasync(open->fd) != 0) {
        return fail(faultFromErrno(errno));
    }
    return succeed();
}

std::int64_t Disk::read(int handle, void* into, std::size_t count) {
    const OpenFile* open = file(handle);
    if (open == nullptr) {
        return -1;
    }
    // Checked here because the host would report EBADF, which the table would turn into an invalid
    // handle instead of access denied.
    if (open->access == Access::Write) {
        fail(DiskFault::dos(dos_error::kAccessDenied));
        return -1;
    }
    auto* bytes = static_cast<char*>(into);
    std::size_t done = 0;
    // The host may deliver fewer bytes than asked for, so the loop goes on until the count is met
    // or the file ends. A short result therefore means end of file, and 0 means there was nothing
    // left.
    while (done < count) {
        const ssize_t moved = ::read(open->fd, bytes + done, count - done);
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        if (moved < 0) {
            fail(faultFromErrno(errno));
            return -1;
        }
        if (moved == 0) {
            break;
        }
        done += static_cast<std::size_t>(moved);
    }
    takeRoom(open->drive, done);
    succeed();
    return static_cast<std::int64_t>(done);
}

std::int64_t Disk::write(int handle, const void* from, std::size_t count) {
    const OpenFile* open = file(handle);
    if (open == nullptr) {
        return -1;
    }
    if (open->access == Access::Read) {
        fail(DiskFault::dos(dos_error::kAccessDenied));
        return -1;
    }
    // With the power gone the count becomes 0, and the call still succeeds with 0 bytes written. A
    // budget of 100 and a request for 300 writes the first 100 and returns 100, like a write cut
    // off in the middle.
    count = operationPowered() ? powered(count) : 0;
    const auto* bytes = static_cast<const char*>(from);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t moved = ::write(open->fd, bytes + done, count - done);
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        // A full disk ends the loop without a fault: the caller sees success with a count below
        // the one it asked for and has to compare the two.
        if (moved < 0 && diskFull(errno)) {
            break;
        }
        if (moved < 0) {
            fail(faultFromErrno(errno));
            return -1;
        }
        if (moved == 0) {
            break;
        }
        done += static_cast<std::size_t>(moved);
    }
    takeRoom(open->drive, done);
    succeed();
    return static_cast<std::int64_t>(done);
}

bool Disk::seek(int handle, std::int64_t position) {
    const OpenFile* open = file(handle);
    if (open == nullptr) {
        return false;
    }
    // Positions count from the start of the file. One beyond the end is accepted and does not
    // lengthen the file until something is written there.
    if (position < 0) {
        return fail(DiskFault::dos(dos_error::kInvalidFunction));
    }
    if (::lseek(open->fd, static_cast<off_t>(position), SEEK_SET) < 0) {
        return fail(faultFromErrno(errno));
    }
    return succeed();
}

std::int64_t Disk::position(int handle) {
    const OpenFile* open = file(handle);
    if (open == nullptr) {
        return -1;
    }
    // Moving by 0 from the current position changes nothing and returns where the file stands.
    const off_t at = ::lseek(open->fd, 0, SEEK_CUR);
    if (at < 0) {
        fail(faultFromErrno(errno));
        return -1;
    }
    succeed();
    return at;
}

std::optional<std::string> Disk::readFile(std::string_view dosPath, std::size_t limit) {
    const int handle = open(dosPath, Access::Read);
    if (handle < 0) {
        return std::nullopt;
    }
    const std::int64_t size = length(handle);
    std::optional<std::string> bytes;
    if (size >= 0) {
        // The limit cuts without an error: a file of 10 bytes read with a limit of 4 gives its
        // first 4. The buffer is sized from the length just measured, so bytes appended later are
        // not read.
        std::string buffer(std::min(static_cast<std::size_t>(size), limit), '\0');
        const std::int64_t got = read(handle, buffer.data(), buffer.size());
        if (got >= 0) {
            // The file may have shrunk since it was measured; without this the result would end in
            // zero bytes that were never in it.
            buffer.resize(static_cast<std::size_t>(got));
            bytes = std::move(buffer);
        }
    }
    close(handle);
    return bytes;
}

std::int64_t Disk::length(int handle) {
    const OpenFile* open = file(handle);
    if (open == nullptr) {
        return -1;
    }
    // Asks the descriptor for the size, so the read and write position stays where it is.
    struct stat info {};
    if (::fstat(open->fd, &info) != 0) {
        fail(faultFromErrno(errno));
        return -1;
    }
    succeed();
    return info.st_size;
}

// Errors from closing are ignored and the fault is cleared, so this always ends in success. Every
// handle given out before is invalid afterwards.
void Disk::closeAll() {
    for (const auto& entry : open_) {
        ::close(entry.second->fd);
    }
    open_.clear();
    succeed();
}

std::vector<DirEntry> Disk::list(std::string_view dosPattern, bool directories) {
    // The whole text is checked here because only the directory part goes through parseDosPath();
    // the name pattern is never parsed.
    if (dosPattern.find('\0') != std::string_view::npos) {
        fail(DiskFault::dos(dos_error::kPathNotFound));
        return {};
    }
    const auto [dirPart, pattern] = splitPattern(dosPattern);
    DiskFault fault;
    const auto where = locate(drives_, currentDrive_, dirPart, fault);
    if (!where) {
        fail(fault);
        return {};
    }
    // A link to a directory is accepted, as walk() has already made sure that it stays on the
    // drive.
    if (!where->exists || !isDirectory(where->host)) {
        fail(DiskFault::dos(dos_error::kPathNotFound));
        return {};
    }
    int error = 0;
    const auto names = directoryNames(where->host, error);
    if (!names) {
        fail(faultFromErrno(error, dos_error::kPathNotFound));
        return {};
    }
    std::vector<DirEntry> entries;
    // Entries that do not match, are of the other kind or have vanished meanwhile are dropped
    // silently. An empty list can thus be a success, and only fault_ tells it from a failure.
    for (const std::string& name : *names) {
        if (!matchesDosPattern(pattern, name)) {
            continue;
        }
        if (auto entry = listedEntry(where->host, name, directories, where->canonicalRoot)) {
            entries.push_back(std::move(*entry));
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return nameBefore(a.name, b.name); });
    succeed();
    return entries;
}

bool Disk::remove(std::string_view dosPath) {
    if (!operationPowered()) {
        return fail(DiskFault::critical(critical_error::kDriveNotReady));
    }
    DiskFault fault;
    const auto where = locate(drives_, currentDrive_, dosPath, fault);
    if (!where) {
        return fail(fault);
    }
    if (!where->exists) {
        return fail(DiskFault::dos(dos_error::kFileNotFound));
    }
    // Looks at the entry itself, so a link to a directory can be removed: unlink takes away the
    // link and leaves its target alone.
    if (where->isRoot() || isDirectoryItself(where->host)) {
        return fail(DiskFault::dos(dos_error::kAccessDenied));
    }
    if (::unlink(where->host.c_str()) != 0) {
        return fail(faultFromErrno(errno));
    }
    return succeed();
}

bool Disk::rename(std::string_view from, std::string_view to) {
    return moveEntry(from, to, false);
}

bool Disk::replace(std::string_view from, std::string_view to) {
    return moveEntry(from, to, true);
}

// The shared body of rename() and replace(), which differ only in whether an existing target may
// be overwritten.
bool Disk::moveEntry(std::string_view from, std::string_view to, bool replacing) {
    if (!operationPowered()) {
        return fail(DiskFault::critical(critical_error::kDriveNotReady));
    }
    DiskFault fault;
    const auto fromPath = parseDosPath(from, currentDrive_, fault);
    // The second path is parsed only if the first was good, so fault keeps the first failure. The
    // two walks below are chained in the same way.
    const auto toPath = fromPath ? parseDosPath(to, currentDrive_, fault) : std::nullopt;
    if (!fromPath || !toPath) {
        return fail(fault);
    }
    // Letters are compared, not directories, so two drives mapped to one host directory still
    // count as different devices.
    if (fromPath->drive != toPath->drive) {
        return fail(DiskFault::dos(dos_error::kNotSameDevice));
    }
    const auto source = walk(drives_, *fromPath, fault);
    const auto target = source ? walk(drives_, *toPath, fault) : std::nullopt;
    if (!source || !target) {
        return fail(fault);
    }
    if (!source->exists) {
        return fail(DiskFault::dos(dos_error::kFileNotFound));
    }
    // Unlike the host, DOS never replaces an entry by renaming onto it; a
    // replacement takes the place of a regular file only.
    const bool takenByOther = target->exists && !sameEntry(source->host, target->host);
    // A target that is the source itself does not count as taken, which allows a change of case:
    // renaming "abc.txt" to "ABC.TXT" finds the same entry under both names and goes ahead.
    if (source->isRoot() || target->isRoot() ||
        (takenByOther && (!replacing || isDirectoryItself(target->host)))) {
        return fail(DiskFault::dos(dos_error::kAccessDenied));
    }
    // Replacing uses the host's spelling of the existing entry, so that entry is overwritten
    // instead of a second one appearing beside it in another case. Otherwise the new name is the
    // one the program spelt.
    const fs::path onto = takenByOther ? target->host : target->spelledHost();
    if (::rename(source->host.c_str(), onto.c_str()) != 0) {
        return fail(faultFromErrno(errno));
    }
    return succeed();
}

bool Disk::makeDir(std::string_view dosPath) {
    if (!operationPowered()) {
        return fail(DiskFault::critical(critical_error::kDriveNotReady));
    }
    DiskFault fault;
    const auto where = locate(drives_, currentDrive_, dosPath, fault);
    if (!where) {
        return fail(fault);
    }
    // Any entry of that name blocks the new directory, a file as well as a directory and in
    // whatever case it is spelt. The root always exists, so it is refused here too.
    if (where->exists) {
        return fail(DiskFault::dos(dos_error::kAccessDenied));
    }
    if (::mkdir(where->host.c_str(), 0777) != 0) {
        return fail(faultFromErrno(errno, dos_error::kPathNotFound));
    }
    return succeed();
}

bool Disk::removeDir(std::string_view dosPath) {
    if (!operationPowered()) {
        return fail(DiskFault::critical(critical_error::kDriveNotReady));
    }
    DiskFault fault;
    const auto where = locate(drives_, currentDrive_, dosPath, fault);
    if (!where) {
        return fail(fault);
    }
    // The root stands for the mapped host directory itself, which must not be deleted even when it
    // is empty.
    if (where->isRoot()) {
        return fail(DiskFault::dos(dos_error::kCurrentDirectory));
    }
    // A link to a directory is refused as well, since rmdir works on real directories only.
    if (!where->exists || !isDirectoryItself(where->host)) {
        return fail(DiskFault::dos(dos_error::kPathNotFound));
    }
    if (::rmdir(where->host.c_str()) != 0) {
        const int error = errno;
        // POSIX lets rmdir report a directory that still has entries as either EEXIST or
        // ENOTEMPTY. The table maps EEXIST to "file exists", which suits a create but not this, so
        // it is singled out to give access denied in both cases.
        return fail(error == EEXIST ? DiskFault::dos(dos_error::kAccessDenied)
                                    : faultFromErrno(error, dos_error::kPathNotFound));
    }
    return succeed();
}

std::int64_t Disk::freeBytes(char drive) {
    if (!driveValid(drive)) {
        fail(DiskFault::dos(dos_error::kInvalidDrive));
        return -1;
    }
    // The override is looked up before the host directory is tested, so it answers even for a
    // mapped drive that is not ready.
    if (const auto pretended = freeOverride_.find(upperAscii(drive));
        pretended != freeOverride_.end()) {
        succeed();
        return pretended->second;
    }
    DiskFault fault;
    const auto root = driveRoot(drives_, drive, fault);
    if (!root) {
        fail(fault);
        return -1;
    }
    struct statvfs info {};
    if (::statvfs(root->c_str(), &info) != 0) {
        fail(faultFromErrno(errno, dos_error::kPathNotFound));
        return -1;
    }
    succeed();
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // bytes give 4,096,000. Both are widened first so that the product is formed in 64 bits.
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

// Passing no value removes the override, and freeBytes() asks the host again. The letter need not
// be mapped yet.
void Disk::setFreeBytesOverride(char drive, std::optional<std::int64_t> bytes) {
    if (bytes) {
        freeOverride_[upperAscii(drive)] = *bytes;
    } else {
        freeOverride_.erase(upperAscii(drive));
    }
}

void Disk::takeRoom(char drive, std::size_t bytes) {
    if (const auto pretended = freeOverride_.find(drive); pretended != freeOverride_.end()) {
        // The figure stops at 0: taking 250 bytes from a pretended 100 leaves 0, not -150. Drives
        // without an override are not tracked.
        pretended->second =
            std::max<std::int64_t>(pretended->second - static_cast<std::int64_t>(bytes), 0);
    }
}

// Guards the operations that change the disk and charges one unit for each, so it must be called
// exactly once per operation. Nothing is charged once the power is lost, and without a budget
// nothing is counted.
bool Disk::operationPowered() {
    if (powerLost()) {
        return false;
    }
    if (operationBudget_) {
        --*operationBudget_;
    }
    return true;
}

std::size_t Disk::powered(std::size_t count) {
    if (!writeBudget_) {
        return count;
    }
    // The clamp keeps the result between 0 and count, even for a negative budget. The bytes are
    // charged before the host writes them, so a write that then stops early does not get its share
    // back.
    const std::int64_t allowed =
        std::clamp<std::int64_t>(*writeBudget_, 0, static_cast<std::int64_t>(count));
    *writeBudget_ -= allowed;
    return static_cast<std::size_t>(allowed);
}

// Returns false so that a bool operation can record its fault and leave in one statement;
// succeed() is the counterpart and clears the fault of an earlier call.
bool Disk::fail(DiskFault fault) {
    fault_ = fault;
    return false;
}

bool Disk::succeed() {
    fault_ = {};
    return true;
}

// Records the invalid handle itself, so callers just return on null. The pointer holds only until
// the entry is erased from the table.
Disk::OpenFile* Disk::file(int handle) {
    const auto found = open_.find(handle);
    if (found == open_.end()) {
        fail(DiskFault::dos(dos_error::kInvalidHandle));
        return nullptr;
    }
    return found->second.get();
}

}  // namespace vtx
