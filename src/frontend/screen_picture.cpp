/*
 * Turns what the display shows into a row-major grid of RGB pixels and encodes that grid as PNG
 * through libpng's simplified API. PictureOfScreen picks the source by the graphics mode: the page
 * on display pixel by pixel, or the text screen drawn glyph by glyph. EncodePng and WritePng both
 * flatten the pixels with rgbBytes and describe them with imageOf, so the two outputs share size
 * and format.
 */
#include "frontend/screen_picture.h"

#include <png.h>

#include "platform/graphics_text.h"

namespace vtx {

namespace {

constexpr std::uint8_t kLowNibble = 0x0F;
constexpr std::uint8_t kBackgroundBits = 0x07;

// The text mode's 16 colours are the EGA palette a mode set loads.
Rgb textColour(int index) {
    // Built on the first call and kept, so the colours stay those of a fresh mode set whatever a
    // program does to its own palette.
    static const Graphics kModeSetPalette;
    return kModeSetPalette.displayColour(index);
}

ScreenPicture pictureOfGraphics(const Graphics& graphics) {
    ScreenPicture picture{graphics.width(), graphics.height(), {}};
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) *
                           static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(graphics.displayColour(graphics.displayedPixel(x, y)));
        }
    }
    return picture;
}

ScreenPicture pictureOfText(const TextScreen& screen) {
    ScreenPicture picture{TextScreen::kColumns * kCellWidth, screen.rows() * kCellHeight, {}};
    // Sized in full up front because the cells are filled one after the other, not in pixel order.
    picture.pixels.resize(static_cast<std::size_t>(picture.width) *
                          static_cast<std::size_t>(picture.height));
    const auto& glyphs = font8x14();
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int col = 1; col <= TextScreen::kColumns; ++col) {
            const Cell cell = screen.cell(row, col);
            const Rgb fg = textColour(cell.attr & kLowNibble);
            // The shift binds before the mask: attribute 0x9F gives ink 15 and paper 0x9F >> 4 =
            // 9, cut to 1.
            const Rgb bg = textColour(cell.attr >> 4 & kBackgroundBits);
            const CellGlyph& glyph = glyphs[cell.ch];
            for (int line = 0; line < kCellHeight; ++line) {
                const int y = (row - 1) * kCellHeight + line;
                for (int bit = 0; bit < kCellWidth; ++bit) {
                    const int x = (col - 1) * kCellWidth + bit;
                    // Bit 7 is the leftmost pixel of a glyph line, so 0x18 sets the pixels at 3
                    // and 4.
                    const bool set = glyph[static_cast<std::size_t>(line)] & (0x80 >> bit);
                    picture.pixels[static_cast<std::size_t>(y) *
                                       static_cast<std::size_t>(picture.width) +
                                   static_cast<std::size_t>(x)] = set ? fg : bg;
                }
            }
        }
    }
    return picture;
}

std::vector<png_byte> rgbBytes(const ScreenPicture& picture) {
    std::vector<png_byte> rgb;
    rgb.reserve(picture.pixels.size() * 3);
    for (const Rgb& pixel : picture.pixels) {
        rgb.insert(rgb.end(), {pixel.r, pixel.g, pixel.b});
    }
    return rgb;
}

png_image imageOf(const ScreenPicture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    return image;
}

}  // namespace

ScreenPicture PictureOfScreen(const TextScreen& screen, const Graphics& graphics) {
    return graphics.mode() == GraphicsMode::Text ? pictureOfText(screen)
                                                 : pictureOfGraphics(graphics);
}

std::vector<std::uint8_t> EncodePng(const ScreenPicture& picture) {
    const std::vector<png_byte> rgb = rgbBytes(picture);
    png_image image = imageOf(picture);
    png_alloc_size_t size = 0;
    // This libpng macro takes the image itself, not its address, and runs the encoder without a
    // buffer just to learn the size.
    if (png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return {};
    }
    std::vector<std::uint8_t> bytes(size);
    // The second pass starts from a fresh description, not from the state the measuring pass left.
    // Row stride 0 means tightly packed rows, as rgbBytes makes them.
    image = imageOf(picture);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return {};
    }
    // The write stores the number of bytes it really used in size.
    bytes.resize(size);
    return bytes;
}

bool WritePng(const std::filesystem::path& file, const ScreenPicture& picture, std::string& error) {
    const std::vector<png_byte> rgb = rgbBytes(picture);
    png_image image = imageOf(picture);
    if (png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        // The message lies inside image, so it is copied out before the image is given up.
        error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace vtx
