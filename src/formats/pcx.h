#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "platform/graphics.h"

namespace vtx {

// A PCX picture (ZSoft's run-length encoded format) as the program shows it:
// 16 colours in four bit planes, or 256 colours at 8 bits a pixel with the
// 256-entry palette block (the byte 0x0C and 768 bytes of red, green, blue) at
// the end of the file. A planar picture may carry that block as well, and then
// its first 16 entries are the picture's colours.
struct PcxPicture {
    static constexpr int kHeaderBytes = 128;
    static constexpr std::uint8_t kPaletteMarker = 0x0C;

    int width = 0;
    int height = 0;
    bool planar = true;                // 16 colours; otherwise 256
    std::vector<std::uint8_t> pixels;  // colour numbers, row by row from the top
    // The colours the file gives; none for a version 3 file, which shows in
    // the palette the screen already has.
    std::optional<std::vector<Rgb>> palette;
};

// Nothing is trusted: a file whose header, dimensions or data do not hold
// together gives nullopt.
std::optional<PcxPicture> DecodePcx(std::span<const std::uint8_t> file);

// Shows the picture on a page of the graphics screen from its top-left
// corner, clipped to the screen, and sets the palette from it. 0 when shown;
// -1 (nothing drawn, palette unchanged) when the file is missing, unreadable
// or not a picture this screen can show.
int ShowPicture(Disk& disk, Graphics& graphics, std::string_view path, int page);

}  // namespace vtx
