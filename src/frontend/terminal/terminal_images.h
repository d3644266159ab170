#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace vtx {

// How the terminal shows a graphics screen: in character cells, or as an
// image through the sixel graphics of its device attributes or the kitty
// graphics protocol, whichever it answered that it has.
enum class ImageProtocol { Cells, Sixel, Kitty };

// The displayed page scaled to width x height pixels (each pixel the nearest
// of the page), as palette indices with the page's 16 display colours.
struct ScaledPage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;  // row by row
    std::array<Rgb, Graphics::kColours> colours{};
};
ScaledPage scalePage(const Graphics& graphics, int width, int height);

// A sixel image (DCS q ... ST) of the page: its colours as registers of
// percentages, then bands of six rows, each colour of a band as one run-length
// encoded row of sixels. It ends in the band of its last row, so the
// terminal does not scroll.
std::string sixelImage(const ScaledPage& page);

// A kitty graphics command that shows a PNG as image 1 stretched over
// columns x rows cells from the cursor, the cursor left where it is and no
// answer asked for: the base64 of the file in chunks of at most 4096.
std::string kittyImage(std::span<const std::uint8_t> png, int columns, int rows);
// Removes the images the program placed.
std::string kittyRemoveImages();

// The queries sent at start: the kitty graphics protocol (an image query the
// terminal answers with OK when it has the protocol) and the primary device
// attributes (attribute 4 is sixel graphics).
std::string imageProtocolQueries();

}  // namespace vtx
