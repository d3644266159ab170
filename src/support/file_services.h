#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "platform/host_facts.h"
#include "support/file_errors.h"

namespace vtx {

// Files by DOS handle, directories, drives and disks. Every service clears the
// shared file error number when it succeeds and stores the mapped number when
// it fails; the failure values are handle -1, size -1, count 0 and false. A
// drive that is not ready is a failure with number 71, never a prompt.
// Record numbers are counted from 1, byte positions from 0.
class FileServices {
  public:
    // DOS reads and writes at most 64 KiB in one call.
    static constexpr std::size_t kLargestChunk = 0xFFFF;

    FileServices(Disk& disk, FileErrors& errors, const HostFacts& facts)
        : disk_(disk), errors_(errors), facts_(facts) {}

    // Opens an existing file for reading and writing.
    int OpenFile(std::string_view path);
    // Creates the file, or truncates it to length 0, and closes it.
    bool CreateEmptyFile(std::string_view path);
    bool CloseFile(int handle);
    // What was written to the file reaches the medium before this returns.
    bool SyncFile(int handle);

    // Writes the bytes at the current position; a short write is number 61.
    bool WriteText(int handle, std::string_view text);
    // Record n of a file of records as long as the text, at byte (n - 1) x length.
    // An empty text is number 83, a record number below 1 number 63.
    bool WriteRecord(int handle, std::int32_t record, std::string_view text);
    // Fills the whole text from the current position; a short read is number 62
    // and leaves the bytes after those read as they were.
    bool ReadText(int handle, std::string& text);
    bool ReadRecord(int handle, std::int32_t record, std::string& text);
    // Bytes read into the block; fewer than it holds is number 62. -1 on failure.
    std::int64_t ReadBlock(int handle, std::span<std::uint8_t> into);
    // The bytes up to the next line end, which is CR LF or a lone LF; the line
    // end is consumed but not returned. The last line of a file needs no line
    // end. At the end of the file the line is empty and the result is false
    // with number 62.
    bool ReadLine(int handle, std::string& line);
    // Length in bytes; the position does not move. -1 on failure.
    std::int64_t FileLength(int handle);
    // To an absolute byte position; handle 0 is number 52, a negative
    // position number 63.
    bool SeekFile(int handle, std::int64_t position);

    // Patterns may hold "*" and "?" in their last component. A pattern that
    // matches nothing is number 53, as DOS's find-first reports it.
    bool FileExists(std::string_view pattern);
    // Size of the first matching file; -1 when none matches.
    std::int64_t FileSize(std::string_view pattern);
    int CountFiles(std::string_view pattern);
    std::vector<std::string> ListFiles(std::string_view pattern);
    // The same for sub-directories.
    int CountDirs(std::string_view pattern);
    std::vector<std::string> ListDirs(std::string_view pattern);

    // Free bytes on a drive ("C" or "c"); -1 on failure.
    std::int64_t DiskFree(char drive);
    // Every byte these services have written, on any drive: the room the
    // program itself has taken from its drives.
    std::int64_t BytesWritten() const { return bytesWritten_; }
    bool DeleteFile(std::string_view path);
    bool RenameFile(std::string_view from, std::string_view to);
    // Renames onto an existing file in one step (see Disk::replace).
    bool ReplaceFile(std::string_view from, std::string_view to);
    // Writes the whole text into a file beside the path (its name with "$"
    // for the last character: "Data.Dt$" for "Data.Dt1"), forces it onto the
    // medium and puts it in the path's place, so that a failed or interrupted
    // write leaves the old file whole. On failure the file beside is deleted.
    bool WriteFileInPlace(std::string_view path, std::string_view text);
    bool MakeDir(std::string_view path);
    bool RemoveDir(std::string_view path);
    // Copies in chunks of the caller's buffer size (1 byte to 64 KiB); the copy
    // is on the medium when this returns. On any failure the partial copy is
    // deleted. A file is never copied onto itself (number 75), which would
    // destroy it.
    bool CopyFile(std::string_view from, std::string_view to, std::size_t bufferBytes);
    // The bytes of a whole file; none when it cannot be opened or read.
    std::optional<std::string> ReadWholeFile(std::string_view path);
    // Creates the file (or truncates it) with these bytes, forced onto the
    // medium.
    bool WriteNewFile(std::string_view path, std::string_view bytes);
    // Appends the text at the end of the file, creating it when missing (the
    // logs).
    bool AppendText(std::string_view path, std::string_view text);

    // Two paths that name one file or directory on the host (two drive
    // letters on one directory, another case).
    bool SamePlace(std::string_view first, std::string_view second);

    char CurrentDrive();
    // A drive that does not exist is number 77.
    bool DriveValid(char drive);
    // DOS version x 100.
    int DosVersion();
    // Full DOS path of the running program file.
    std::string ProgramPath();

  private:
    bool succeed();
    bool fail(int number);
    // Fails with the number of the disk's last fault.
    bool failFromDisk();
    std::vector<DirEntry> find(std::string_view pattern, bool directories);
    bool readExactly(int handle, std::span<std::uint8_t> into);
    bool seekRecord(int handle, std::int32_t record, std::size_t length);
    bool copyContents(int source, int target, std::size_t chunk);

    Disk& disk_;
    FileErrors& errors_;
    const HostFacts& facts_;
    std::int64_t bytesWritten_ = 0;
};

}  // namespace vtx
