/*
 * Looks for a text in a file block by block instead of loading the file whole. FindText opens the
 * file by name, turns away lengths it cannot search, picks a chunk size from the free memory and
 * passes the open handle to SearchOpenFile. SearchOpenFile neither opens nor closes the handle;
 * FindText closes it on each way out once the open has succeeded.
 */
#include "storage/text_search.h"

#include <algorithm>
#include <functional>
#include <span>
#include <string>

#include "support/file_services.h"
#include "support/messages/message_table.h"
#include "support/services.h"

namespace vtx {

namespace {

constexpr std::size_t kLargestSearchChunk = 4096;
constexpr std::int64_t kShortestFile = 10;
constexpr std::size_t kShortestPattern = 3;
constexpr std::string_view kWillNotOpen = " will not open.";

// The chunk memory allows: the largest, halved while memory is not larger
// than it, never shorter than the pattern; 0 when even that does not fit.
std::size_t chunkSize(std::int64_t length, std::size_t pattern, std::int64_t freeMemory) {
    std::size_t chunk =
        std::min<std::size_t>(kLargestSearchChunk, static_cast<std::size_t>(length));
    // With 1000 bytes free, a long file and a 20-character pattern, the chunk goes 4096, 2048,
    // 1024, 512. A 600-character pattern stops it at 1024, which does not fit, so the result is 0.
    while (freeMemory <= static_cast<std::int64_t>(chunk) && chunk / 2 >= pattern) {
        chunk /= 2;
    }
    return freeMemory <= static_cast<std::int64_t>(chunk) ? 0 : chunk;
}

}  // namespace

std::int64_t SearchOpenFile(FileServices& files, int handle, std::int64_t length,
                            std::string_view pattern, std::int64_t start, std::size_t chunk) {
    const auto size = static_cast<std::int64_t>(pattern.size());
    const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
    // A pattern longer than the largest chunk still gets a buffer that holds it whole.
    std::string buffer(std::max(chunk, pattern.size()), '\0');
    // Positions count from 0 inside the loop, and a start below 1 means the first byte.
    for (std::int64_t at = std::max<std::int64_t>(start, 1) - 1; at + size <= length;) {
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), length - at));
        std::span<std::uint8_t> block(reinterpret_cast<std::uint8_t*>(buffer.data()), want);
        const std::int64_t read = files.SeekFile(handle, at) ? files.ReadBlock(handle, block) : -1;
        // A failed seek counts as -1, so it ends the search just as a read too short for the
        // pattern does.
        if (read < size) {
            return 0;
        }
        const std::string_view view(buffer.data(), static_cast<std::size_t>(read));
        const auto found = std::search(view.begin(), view.end(), searcher);
        if (found != view.end()) {
            return at + (found - view.begin()) + 1;
        }
        // With 4096 bytes read and a 10-character pattern the next block starts 4087 further on.
        // Since at least the pattern's length was read, the step is never less than 1.
        at += read - (size - 1);
    }
    return 0;
}

std::int64_t FindText(Services& services, std::string_view name, std::string_view pattern,
                      std::int64_t start) {
    FileServices& files = services.files;
    const std::string willNotOpen = std::string(name) + std::string(kWillNotOpen);
    const int handle = files.FileExists(name) ? files.OpenFile(name) : -1;
    if (handle < 0) {
        ShowMessage(services, willNotOpen, message_kind::kNotice);
        return -1;
    }
    const std::int64_t length = files.FileLength(handle);
    if (length < kShortestFile || static_cast<std::int64_t>(pattern.size()) > length ||
        pattern.size() < kShortestPattern) {
        files.CloseFile(handle);
        ShowMessage(services, willNotOpen, message_kind::kNotice);
        return 0;
    }
    const std::size_t chunk = chunkSize(length, pattern.size(), services.machine.facts.freeMemory);
    if (chunk == 0) {
        files.CloseFile(handle);
        ShowMessage(services, MessageText(MessageModule::Display, 1), message_kind::kNotice);
        return 0;
    }
    const std::int64_t found = SearchOpenFile(files, handle, length, pattern, start, chunk);
    files.CloseFile(handle);
    return found;
}

}  // namespace vtx
