#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vtx {

// Why a disk operation failed, in the terms DOS reported it: a DOS function
// error code (2 file not found, 3 path not found, 5 access denied, ...) or a
// critical-error code (2 drive not ready, ...). The support layer maps these
// to the program's file error numbers.
struct DiskFault {
    enum class Kind { None, Dos, Critical };
    Kind kind = Kind::None;
    int code = 0;

    static constexpr DiskFault dos(int code) { return {Kind::Dos, code}; }
    static constexpr DiskFault critical(int code) { return {Kind::Critical, code}; }
    constexpr explicit operator bool() const { return kind != Kind::None; }
    friend bool operator==(const DiskFault&, const DiskFault&) = default;
};

// DOS error and critical-error codes the host disk reports.
namespace dos_error {
inline constexpr int kInvalidFunction = 1;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kCurrentDirectory = 16;
inline constexpr int kNotSameDevice = 17;
inline constexpr int kNoMoreFiles = 18;
inline constexpr int kWriteFault = 29;
inline constexpr int kReadFault = 30;
inline constexpr int kFileExists = 80;
}  // namespace dos_error
namespace critical_error {
inline constexpr int kWriteProtected = 0;
inline constexpr int kDriveNotReady = 2;
inline constexpr int kGeneralFailure = 12;
}  // namespace critical_error

// The drives a drive table maps: one "D: host-directory" a line, the directory
// absolute or relative to the installation; "#" at the start of a line or after
// a blank begins a comment; malformed lines are ignored.
std::map<char, std::filesystem::path> parseDriveTable(std::string_view text,
                                                      const std::filesystem::path& installDir);

struct DirEntry {
    std::string name;  // as stored on the host
    bool directory = false;
    std::uint64_t size = 0;
};

// DOS drives mapped to host directories. Paths are DOS paths ("C:\VTX\Data.Dt1",
// "\" or "/" between components); every component resolves without regard to
// case, and a new file keeps the case the program gives it. A path can never
// leave its drive's root: ".." past it is refused, and so is a symbolic link
// that leads off the drive. Trailing blanks of a component are dropped, as DOS
// drops the padding of its 8.3 names. Every operation sets lastFault(),
// cleared on success.
class Disk {
  public:
    enum class Access { Read, Write, ReadWrite };

    // Drive C: is the installation directory unless its drive table ("Drives",
    // lines "D: host-directory", relative to the installation) maps it elsewhere.
    explicit Disk(const std::filesystem::path& installDir);
    ~Disk();
    Disk(const Disk&) = delete;
    Disk& operator=(const Disk&) = delete;

    void mapDrive(char letter, const std::filesystem::path& hostDir);
    bool driveValid(char letter) const;
    char currentDrive() const { return currentDrive_; }
    bool setCurrentDrive(char letter);

    // The host path a DOS path names; nullopt (with lastFault) when it cannot.
    // The last component need not exist.
    std::optional<std::filesystem::path> resolve(std::string_view dosPath);

    // Files by handle. Handles start at 5, as DOS's first free one; -1 on failure.
    int open(std::string_view dosPath, Access access);
    int create(std::string_view dosPath);  // creates or truncates, opens read/write
    bool close(int handle);
    // Forces what was written to the file onto the medium (its data; the
    // length too when it grew), so that a power loss after it keeps it.
    bool sync(int handle);
    // Bytes moved; a short count is not a fault by itself (a full disk gives
    // one). -1 on a fault.
    std::int64_t read(int handle, void* into, std::size_t count);
    std::int64_t write(int handle, const void* from, std::size_t count);
    bool seek(int handle, std::int64_t position);
    // The first `limit` bytes of a file (all of a shorter one); nullopt when
    // it cannot be opened or read.
    std::optional<std::string> readFile(std::string_view dosPath, std::size_t limit);
    std::int64_t position(int handle);
    std::int64_t length(int handle);
    int openCount() const { return static_cast<int>(open_.size()); }
    void closeAll();

    // Regular files (or, with directories, sub-directories) whose names match
    // the last component of the pattern: "*" any run, "?" one character,
    // without regard to case; "NAME.*" also matches NAME without a dot, and
    // "NAME." only names without one, as on DOS. Sorted by name; no match is
    // an empty list, not a fault.
    std::vector<DirEntry> list(std::string_view dosPattern, bool directories);
    bool remove(std::string_view dosPath);
    // Within one drive, onto a name that is not taken (a change of case alone
    // is allowed), as DOS renames.
    bool rename(std::string_view from, std::string_view to);
    // The same onto a regular file that exists, which it replaces in one
    // step: whoever reads the name finds the old file or the new one, never
    // neither. What a file written beside its final name is put in place by.
    bool replace(std::string_view from, std::string_view to);
    bool makeDir(std::string_view dosPath);
    // Only an empty directory; never a drive's root, the current directory.
    bool removeDir(std::string_view dosPath);
    // Free bytes on a drive, as many as the host file system reports (not
    // limited to a 32-bit count); -1 on failure.
    std::int64_t freeBytes(char drive);
    // Tests and headless runs can pretend a drive is nearly full. Every byte
    // written to a file on the drive afterwards takes room from the
    // pretence, as a drive fills (an overwrite too, erring on the full side).
    void setFreeBytesOverride(char drive, std::optional<std::int64_t> bytes);
    // Test hook, off unless set: the machine loses power once this many more
    // bytes have been written. The write that reaches the limit stops short;
    // after it nothing reaches the medium: writes move no bytes, and files and
    // directories are neither created, truncated, removed nor renamed (drive
    // not ready). A crash test sets it, then inspects the files with a fresh
    // Disk, as after a restart.
    void setPowerLossAfter(std::optional<std::int64_t> bytes) { writeBudget_ = bytes; }
    // The same after this many more operations that change the medium: each
    // create, write, remove, rename, replace and directory change counts one.
    void setPowerLossAfterOperations(std::optional<std::int64_t> operations) {
        operationBudget_ = operations;
    }

    DiskFault lastFault() const { return fault_; }

  private:
    bool moveEntry(std::string_view from, std::string_view to, bool replacing);
    struct OpenFile;
    bool fail(DiskFault fault);
    bool succeed();
    OpenFile* file(int handle);
    int openHost(const std::filesystem::path& host, char drive, int flags, Access access);
    // A write's bytes off the drive's pretended room, when it has one.
    void takeRoom(char drive, std::size_t bytes);
    // The part of a write of `count` bytes made before the power fails.
    std::size_t powered(std::size_t count);
    bool powerLost() const {
        return (writeBudget_ && *writeBudget_ <= 0) || (operationBudget_ && *operationBudget_ <= 0);
    }
    // Counts one operation that changes the medium; false when the power is
    // already gone.
    bool operationPowered();

    std::map<char, std::filesystem::path> drives_;
    std::map<char, std::int64_t> freeOverride_;
    std::map<int, std::unique_ptr<OpenFile>> open_;
    char currentDrive_ = 'C';
    DiskFault fault_;
    std::optional<std::int64_t> writeBudget_;
    std::optional<std::int64_t> operationBudget_;
};

}  // namespace vtx
