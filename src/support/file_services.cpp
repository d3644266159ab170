/*
 * Carries out file, directory and drive requests on a Disk and records how they ended in the
 * shared error number. Results pass through succeed, fail or failFromDisk, which set that number
 * and hand back the bool to return. Larger operations are built from the smaller ones, so a later
 * step can overwrite the number of an earlier one; where clean-up follows a failure, the order of
 * calls or a saved copy keeps the first number. A handle from OpenFile belongs to the caller until
 * CloseFile, while operations that take a path close the handles they open.
 */
#include "support/file_services.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace vtx {

namespace {

// ReadLine moves the position back to just after the line, so this size affects the number of
// reads and not the result.
constexpr std::size_t kLineChunk = 128;

char driveLetter(char drive) {
    // toupper is defined only for unsigned char values and EOF, so a char that may be negative is
    // converted first.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
}

std::vector<std::string> namesOf(const std::vector<DirEntry>& entries) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const DirEntry& entry : entries) {
        names.push_back(entry.name);
    }
    return names;
}

std::span<std::uint8_t> bytesOf(std::string& text) {
    // The span points into the string's own storage: a read fills it in place, the string's size
    // sets how many bytes are asked for, and resizing the string would invalidate the span.
    return {reinterpret_cast<std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

bool FileServices::succeed() {
    errors_.SetFileErrorNumber(file_error::kNone);
    return true;
}

bool FileServices::fail(int number) {
    errors_.SetFileErrorNumber(number);
    return false;
}

bool FileServices::failFromDisk() {
    // Belongs directly after the failing disk call, as a further call may replace the last fault.
    // If the disk names no fault, kUnknown is stored, because number 0 would make the failure look
    // like a success.
    const int number = FaultErrorNumber(disk_.lastFault());
    return fail(number != file_error::kNone ? number : file_error::kUnknown);
}

int FileServices::OpenFile(std::string_view path) {
    const int handle = disk_.open(path, Disk::Access::ReadWrite);
    if (handle < 0) {
        failFromDisk();
        return -1;
    }
    succeed();
    return handle;
}

bool FileServices::CreateEmptyFile(std::string_view path) {
    const int handle = disk_.create(path);
    if (handle < 0) {
        return failFromDisk();
    }
    return disk_.close(handle) ? succeed() : failFromDisk();
}

bool FileServices::CloseFile(int handle) {
    return disk_.close(handle) ? succeed() : failFromDisk();
}

bool FileServices::SyncFile(int handle) {
    return disk_.sync(handle) ? succeed() : failFromDisk();
}

bool FileServices::WriteText(int handle, std::string_view text) {
    const std::int64_t written = disk_.write(handle, text.data(), text.size());
    if (written < 0) {
        return failFromDisk();
    }
    // A short write is counted too, since those bytes did reach the file.
    bytesWritten_ += written;
    if (static_cast<std::size_t>(written) < text.size()) {
        return fail(file_error::kDiskFull);
    }
    return succeed();
}

bool FileServices::seekRecord(int handle, std::int32_t record, std::size_t length) {
    if (length == 0) {
        return fail(file_error::kEmptyRecord);
    }
    if (record < 1) {
        return fail(file_error::kBadRecordNumber);
    }
    // Record 3 of length 128 starts at 2 * 128 = 256. The product is formed in 64 bits because a
    // 32-bit record number times the length can exceed 32 bits.
    const std::int64_t position =
        (static_cast<std::int64_t>(record) - 1) * static_cast<std::int64_t>(length);
    return SeekFile(handle, position);
}

bool FileServices::WriteRecord(int handle, std::int32_t record, std::string_view text) {
    // The text's size serves as the record length, so all records of a file need texts of one
    // size; another size would land at a different position.
    return seekRecord(handle, record, text.size()) && WriteText(handle, text);
}

bool FileServices::readExactly(int handle, std::span<std::uint8_t> into) {
    // A failure gives -1 and a short read a smaller count, so neither equals the size; ReadBlock
    // has already stored the number.
    return ReadBlock(handle, into) == static_cast<std::int64_t>(into.size());
}

bool FileServices::ReadText(int handle, std::string& text) {
    return readExactly(handle, bytesOf(text));
}

bool FileServices::ReadRecord(int handle, std::int32_t record, std::string& text) {
    return seekRecord(handle, record, text.size()) && ReadText(handle, text);
}

std::int64_t FileServices::ReadBlock(int handle, std::span<std::uint8_t> into) {
    const std::int64_t read = disk_.read(handle, into.data(), into.size());
    if (read < 0) {
        failFromDisk();
        return -1;
    }
    // A short read still returns its count, so a caller learns of it from the error number or by
    // comparing with the block size.
    if (static_cast<std::size_t>(read) < into.size()) {
        fail(file_error::kPastEndOfFile);
    } else {
        succeed();
    }
    return read;
}

bool FileServices::ReadLine(int handle, std::string& line) {
    line.clear();
    // The chunks read past the line end, so the start is kept to work out where the next line
    // begins.
    const std::int64_t start = disk_.position(handle);
    if (start < 0) {
        return failFromDisk();
    }
    std::string chunk(kLineChunk, '\0');
    for (;;) {
        const std::int64_t read = disk_.read(handle, chunk.data(), chunk.size());
        if (read < 0) {
            return failFromDisk();
        }
        const std::string_view got(chunk.data(), static_cast<std::size_t>(read));
        const std::size_t end = got.find('\n');
        line.append(got.substr(0, end));
        if (end != std::string_view::npos) {
            // The line still holds its CR here, so it must be counted before the CR is removed
            // below. With "AB", CR, LF at position 100 the line has 3 bytes, and the next read
            // starts at 100 + 3 + 1 = 104.
            const auto consumed = static_cast<std::int64_t>(line.size() + 1);
            if (!disk_.seek(handle, start + consumed)) {
                return failFromDisk();
            }
            break;
        }
        // A chunk that is not full marks the end of the file. A last line of exactly 128 bytes
        // takes one more read, which returns 0 bytes. An empty line within the file never gets
        // here, as its LF was found above, so only the true end fails.
        if (got.size() < chunk.size()) {
            if (line.empty()) {
                return fail(file_error::kPastEndOfFile);
            }
            break;
        }
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return succeed();
}

std::int64_t FileServices::FileLength(int handle) {
    const std::int64_t length = disk_.length(handle);
    if (length < 0) {
        failFromDisk();
        return -1;
    }
    succeed();
    return length;
}

bool FileServices::SeekFile(int handle, std::int64_t position) {
    if (handle == 0) {
        return fail(file_error::kBadFileNumber);
    }
    if (position < 0) {
        return fail(file_error::kBadRecordNumber);
    }
    return disk_.seek(handle, position) ? succeed() : failFromDisk();
}

std::vector<DirEntry> FileServices::find(std::string_view pattern, bool directories) {
    std::vector<DirEntry> entries = disk_.list(pattern, directories);
    if (!entries.empty()) {
        // An empty list can mean a disk fault or simply no match, and the last fault tells the two
        // apart.
        succeed();
    } else if (disk_.lastFault()) {
        failFromDisk();
    } else {
        fail(file_error::kFileNotFound);
    }
    return entries;
}

bool FileServices::FileExists(std::string_view pattern) {
    return !find(pattern, false).empty();
}

std::int64_t FileServices::FileSize(std::string_view pattern) {
    const std::vector<DirEntry> entries = find(pattern, false);
    return entries.empty() ? -1 : static_cast<std::int64_t>(entries.front().size);
}

int FileServices::CountFiles(std::string_view pattern) {
    // A failed search counts 0 just as no match does; only the error number distinguishes them.
    return static_cast<int>(find(pattern, false).size());
}

std::vector<std::string> FileServices::ListFiles(std::string_view pattern) {
    return namesOf(find(pattern, false));
}

int FileServices::CountDirs(std::string_view pattern) {
    return static_cast<int>(find(pattern, true).size());
}

std::vector<std::string> FileServices::ListDirs(std::string_view pattern) {
    return namesOf(find(pattern, true));
}

std::int64_t FileServices::DiskFree(char drive) {
    const std::int64_t bytes = disk_.freeBytes(driveLetter(drive));
    if (bytes < 0) {
        failFromDisk();
        return -1;
    }
    succeed();
    return bytes;
}

bool FileServices::DeleteFile(std::string_view path) {
    return disk_.remove(path) ? succeed() : failFromDisk();
}

bool FileServices::RenameFile(std::string_view from, std::string_view to) {
    return disk_.rename(from, to) ? succeed() : failFromDisk();
}

bool FileServices::ReplaceFile(std::string_view from, std::string_view to) {
    return disk_.replace(from, to) ? succeed() : failFromDisk();
}

bool FileServices::MakeDir(std::string_view path) {
    return disk_.makeDir(path) ? succeed() : failFromDisk();
}

bool FileServices::RemoveDir(std::string_view path) {
    return disk_.removeDir(path) ? succeed() : failFromDisk();
}

std::optional<std::string> FileServices::ReadWholeFile(std::string_view path) {
    const int handle = OpenFile(path);
    if (handle < 0) {
        return std::nullopt;
    }
    const std::int64_t length = FileLength(handle);
    // A failed FileLength is -1, which would become a huge size when converted, so it is raised to
    // 0; the test of length below then keeps the failure from passing as an empty file.
    std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(length, 0)), '\0');
    const bool read = length >= 0 && ReadText(handle, bytes);
    CloseFile(handle);
    if (!read) {
        return std::nullopt;
    }
    return bytes;
}

bool FileServices::WriteNewFile(std::string_view path, std::string_view bytes) {
    if (!CreateEmptyFile(path)) {
        return false;
    }
    const int handle = OpenFile(path);
    if (handle < 0) {
        return false;
    }
    const bool written = WriteText(handle, bytes) && SyncFile(handle);
    // CloseFile sets the number anew, so the state after writing is saved and put back if the
    // write or sync failed. After a good write, the number of a failed close stands.
    const FileErrors kept = errors_;
    const bool closed = CloseFile(handle);
    if (!written) {
        errors_ = kept;
    }
    return written && closed;
}

bool FileServices::WriteFileInPlace(std::string_view path, std::string_view bytes) {
    // With no last character to replace, size() - 1 below would wrap around.
    if (path.empty()) {
        return fail(file_error::kUnknown);
    }
    const std::string beside = std::string(path.substr(0, path.size() - 1)) + "$";
    // The new file is complete and synced before it replaces the old one, and a failed write skips
    // the replacement.
    if (!WriteNewFile(beside, bytes) || !ReplaceFile(beside, path)) {
        const FileErrors kept = errors_;
        disk_.remove(beside);
        errors_ = kept;
        return false;
    }
    return true;
}

bool FileServices::SamePlace(std::string_view from, std::string_view to) {
    const auto source = disk_.resolve(from);
    const auto target = disk_.resolve(to);
    if (!source || !target) {
        return false;
    }
    // With an error code, equivalent returns false instead of throwing, so a target that does not
    // exist yet counts as a different place.
    std::error_code error;
    return *source == *target || std::filesystem::equivalent(*source, *target, error);
}

bool FileServices::copyContents(int source, int target, std::size_t chunk) {
    std::vector<std::uint8_t> buffer(chunk);
    for (;;) {
        const std::int64_t read = disk_.read(source, buffer.data(), buffer.size());
        if (read < 0) {
            return failFromDisk();
        }
        // Reading 0 bytes means the end of the source, so the chunk must be at least 1. The error
        // number is left for CopyFile to clear once syncing and closing have succeeded too.
        if (read == 0) {
            return true;
        }
        const std::int64_t written =
            disk_.write(target, buffer.data(), static_cast<std::size_t>(read));
        if (written < 0) {
            return failFromDisk();
        }
        bytesWritten_ += written;
        if (written < read) {
            return fail(file_error::kDiskFull);
        }
    }
}

bool FileServices::AppendText(std::string_view path, std::string_view text) {
    // Opening is tried first because CreateEmptyFile would truncate an existing log.
    int handle = OpenFile(path);
    if (handle < 0 && CreateEmptyFile(path)) {
        handle = OpenFile(path);
    }
    if (handle < 0) {
        return false;
    }
    // If the length cannot be read, FileLength returns -1 and SeekFile refuses it, so nothing is
    // written at a wrong position.
    const bool written = SeekFile(handle, FileLength(handle)) && WriteText(handle, text);
    // CloseFile stands first so that the handle is closed even when the write failed.
    return CloseFile(handle) && written;
}

bool FileServices::CopyFile(std::string_view from, std::string_view to, std::size_t bufferBytes) {
    // This has to come before the create below, which empties the target.
    if (SamePlace(from, to)) {
        return fail(file_error::kFileAccess);
    }
    const int source = disk_.open(from, Disk::Access::Read);
    if (source < 0) {
        return failFromDisk();
    }
    const int target = disk_.create(to);
    if (target < 0) {
        // The number is taken before the source is closed, so that it describes the failed create.
        failFromDisk();
        disk_.close(source);
        return false;
    }
    // A buffer size of 0 becomes 1, and 100000 becomes 65535.
    const std::size_t chunk = std::clamp<std::size_t>(bufferBytes, 1, kLargestChunk);
    bool copied = copyContents(source, target, chunk) && (disk_.sync(target) || failFromDisk());
    disk_.close(source);
    // The target is closed in either case, but a close failure is recorded only if the copy was
    // good so far; otherwise the earlier number stays.
    if (!disk_.close(target) && copied) {
        copied = failFromDisk();
    }
    if (!copied) {
        // Calling the disk directly leaves the error number alone, whereas DeleteFile would
        // replace the cause of the failure with its own result.
        disk_.remove(to);
        return false;
    }
    return succeed();
}

char FileServices::CurrentDrive() {
    succeed();
    return disk_.currentDrive();
}

bool FileServices::DriveValid(char drive) {
    // The number is fixed here instead of coming from the disk's last fault.
    return disk_.driveValid(driveLetter(drive)) ? succeed() : fail(file_error::kInvalidDrive);
}

int FileServices::DosVersion() {
    succeed();
    return facts_.dosVersion;
}

std::string FileServices::ProgramPath() {
    succeed();
    return facts_.programPath;
}

}  // namespace vtx
