#pragma once

#include <cstdint>
#include <string_view>

namespace vtx {

class FileServices;
struct Services;

// The first occurrence of `pattern` in the named file at or after byte
// `start` (from 1): its byte position from 1, 0 when there is none, -1 when
// the file does not open ("... will not open."). A file shorter than 10
// bytes, a pattern longer than the file or shorter than 3 characters give
// the same message and 0. The file is read in chunks of at most 4096 bytes,
// fewer while memory is short; memory that cannot hold a chunk as long as
// the pattern is DISPLAY 1 and 0.
std::int64_t FindText(Services& services, std::string_view name, std::string_view pattern,
                      std::int64_t start = 1);

// The search itself on an open file of `length` bytes, in chunks of `chunk`
// bytes (at least the pattern's length): each chunk overlaps the one before
// by the pattern's length less one, so a match across a border is found and
// every chunk moves on. Only the bytes up to the match are read.
std::int64_t SearchOpenFile(FileServices& files, int handle, std::int64_t length,
                            std::string_view pattern, std::int64_t start, std::size_t chunk);

}  // namespace vtx
