#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/text_screen.h"

namespace vtx {

// What the display shows, as pixels: the graphics page on display in its
// palette, or the text screen in the 8 x 14 character cells of the EGA text
// mode (so 640 x 350 for 25 rows), in the 16 text colours. Attribute bit 7
// shows as blinking text in its visible phase: the background is the low
// three bits.
struct ScreenPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row by row from the top
};

ScreenPicture PictureOfScreen(const TextScreen& screen, const Graphics& graphics);

// The picture as the bytes of an 8-bit RGB PNG; empty when it cannot be encoded.
std::vector<std::uint8_t> EncodePng(const ScreenPicture& picture);

// Writes the picture as an 8-bit RGB PNG. On failure false, with what went
// wrong in error.
bool WritePng(const std::filesystem::path& file, const ScreenPicture& picture, std::string& error);

}  // namespace vtx
