#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "support/file_services.h"

namespace vtx {

// How a picture of the screen carries its colours.
enum class PcxColours {
    // Version 3, no palette: the picture shows in whatever palette the
    // screen has, as the graph screens save themselves.
    None,
    // Version 5 with the 16 colours the screen shows in the header, and the
    // 256-entry block (0x0C, then red, green, blue bytes; the 16 colours first,
    // the rest black) after the padded image, as the title picture has them.
    Carried,
};

enum class PcxWriteResult {
    Written,
    WrongMode,   // a text screen has no picture to save
    FileFailed,  // the file could not be created or written in full
};

inline constexpr std::size_t kPcxRecordBytes = 128;

// One plane line run-length encoded: a run of 2 to 63 equal bytes becomes
// 192 + run and the value, a longer run is split after 63; a single byte of
// 192 or more becomes 193 and the byte, a smaller one stands as it is.
std::vector<std::uint8_t> EncodePlaneLine(std::span<const std::uint8_t> line);

// The whole file of a page: a 128-byte header, every scan line from the top
// as its four plane lines in plane order, the last 128-byte record padded
// with blanks. Nothing for a text screen.
std::optional<std::vector<std::uint8_t>> EncodePcx(const Graphics& graphics, int page,
                                                   PcxColours colours = PcxColours::None);

// Saves the page on display.
PcxWriteResult WritePcx(FileServices& files, const Graphics& graphics, std::string_view path,
                        PcxColours colours = PcxColours::None);

}  // namespace vtx
