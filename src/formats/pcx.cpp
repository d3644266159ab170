/*
 * Turns the bytes of a PCX file into one colour number per pixel and puts the result on a page of
 * the graphics screen. The header is reduced to a Layout first, and the limits checked there are
 * what let the later steps index lines and planes without checks of their own. Both kinds of
 * picture then expand their runs to the exact image size and drop the padding at the end of each
 * line. ShowPicture finishes all decoding before it touches the screen, so a failure leaves pixels
 * and palette as they were.
 */
#include "formats/pcx.h"

#include <algorithm>
#include <array>
#include <limits>

namespace vtx {

namespace {

constexpr std::uint8_t kManufacturer = 10;
constexpr std::uint8_t kRunLengthEncoded = 1;
constexpr std::uint8_t kRunMarker = 0xC0;
constexpr std::uint8_t kRunCountMask = 0x3F;
constexpr int kPlanarColours = 16;
constexpr int kBlockColours = 256;
constexpr std::size_t kPaletteBlockBytes = 1 + 3 * kBlockColours;
// Larger than any picture of the graph modes; a file beyond these is refused
// before anything is allocated for it.
constexpr std::int64_t kLargestFile = 4 << 20;
// The file limit alone does not bound the decoded size, since two encoded bytes can stand for 63
// decoded ones.
constexpr std::size_t kMostDecodedBytes = 4 << 20;

// Header offsets.
constexpr std::size_t kVersionAt = 1;
constexpr std::size_t kEncodingAt = 2;
constexpr std::size_t kBitsPerPixelAt = 3;
constexpr std::size_t kWindowAt = 4;  // xmin, ymin, xmax, ymax
constexpr std::size_t kHeaderPaletteAt = 16;
constexpr std::size_t kPlanesAt = 65;
constexpr std::size_t kBytesPerLineAt = 66;

// The versions of the format and whether their header carries a palette.
struct PcxVersion {
    std::uint8_t number;
    bool headerPalette;
};
constexpr PcxVersion kVersions[] = {
    {0, false},  // 2.5: the fixed EGA palette
    {2, true},   // 2.8 with palette
    {3, false},  // 2.8 without palette
    {4, false},  // for Windows
    {5, true},   // 3.0
};

// bytesPerLine counts one plane only. A planar picture 640 wide and 350 high with 80 bytes per
// line has lineBytes 320 and imageBytes 112000.
struct Layout {
    int width = 0;
    int height = 0;
    int planes = 0;
    std::size_t bytesPerLine = 0;
    bool headerPalette = false;

    bool planar() const { return planes == 4; }
    std::size_t lineBytes() const { return bytesPerLine * static_cast<std::size_t>(planes); }
    std::size_t imageBytes() const { return lineBytes() * static_cast<std::size_t>(height); }
};

// Low byte first, so 0x7F 0x02 gives 639. The caller must make sure that at + 1 lies inside the
// file.
int word(std::span<const std::uint8_t> file, std::size_t at) {
    return file[at] | file[at + 1] << 8;
}

// A null result means the version is not in the table, as with 1, and readHeader then refuses the
// file.
const PcxVersion* findVersion(std::uint8_t number) {
    const auto* found = std::find_if(std::begin(kVersions), std::end(kVersions),
                                     [number](const PcxVersion& v) { return v.number == number; });
    return found == std::end(kVersions) ? nullptr : found;
}

std::optional<Layout> readHeader(std::span<const std::uint8_t> file) {
    // The size test has to come first, because every header offset read below relies on 128 bytes
    // being there.
    if (file.size() < PcxPicture::kHeaderBytes || file[0] != kManufacturer ||
        file[kEncodingAt] != kRunLengthEncoded) {
        return std::nullopt;
    }
    const PcxVersion* version = findVersion(file[kVersionAt]);
    if (version == nullptr) {
        return std::nullopt;
    }
    Layout layout;
    const int bits = file[kBitsPerPixelAt];
    layout.planes = file[kPlanesAt];
    // The unpacking code handles only these two pairs; for instance, 8 bits with 3 planes is
    // refused.
    if (!((bits == 1 && layout.planes == 4) || (bits == 8 && layout.planes == 1))) {
        return std::nullopt;
    }
    const int xMin = word(file, kWindowAt);
    const int yMin = word(file, kWindowAt + 2);
    const int xMax = word(file, kWindowAt + 4);
    const int yMax = word(file, kWindowAt + 6);
    // Both corners belong to the picture, so equal values are valid and mean a single column or
    // row.
    if (xMax < xMin || yMax < yMin) {
        return std::nullopt;
    }
    layout.width = xMax - xMin + 1;
    layout.height = yMax - yMin + 1;
    layout.bytesPerLine = static_cast<std::size_t>(word(file, kBytesPerLineAt));
    // A line must hold at least width pixels, or the unpacking loops would read past it. A planar
    // width of 639 with 80 bytes passes with 640, while zero bytes per line always fails.
    const auto pixelsPerLine = layout.bytesPerLine * 8 / static_cast<std::size_t>(bits);
    if (pixelsPerLine < static_cast<std::size_t>(layout.width) ||
        layout.imageBytes() > kMostDecodedBytes) {
        return std::nullopt;
    }
    layout.headerPalette = version->headerPalette;
    return layout;
}

// The decoded bytes and where the encoded data ended; nullopt when the data
// runs out first. A run may carry on past the end of a line, as some writers
// let it.
struct Decoded {
    std::vector<std::uint8_t> bytes;
    std::size_t end = 0;
};

// A byte with both top bits set is a count for the byte after it, so 0xC3 0x05 gives three fives
// and 0x05 alone gives one. A plain value of 0xC0 or more therefore needs a count of one in front,
// as in 0xC1 0xC5. A count of zero adds nothing but still uses up two bytes, so the loop always
// ends.
std::optional<Decoded> decodeRuns(std::span<const std::uint8_t> data, std::size_t wanted) {
    Decoded out;
    out.bytes.reserve(wanted);
    std::size_t at = 0;
    while (out.bytes.size() < wanted) {
        if (at >= data.size()) {
            return std::nullopt;
        }
        std::uint8_t value = data[at++];
        std::size_t count = 1;
        if ((value & kRunMarker) == kRunMarker) {
            if (at >= data.size()) {
                return std::nullopt;
            }
            count = value & kRunCountMask;
            value = data[at++];
        }
        // The last run is cut at the wanted size, which keeps the result exactly that long.
        out.bytes.insert(out.bytes.end(), std::min(count, wanted - out.bytes.size()), value);
    }
    // This offset counts from the start of data, not of the file.
    out.end = at;
    return out;
}

// The caller must supply at least 3 * count bytes, as nothing is checked here.
std::vector<Rgb> coloursAt(std::span<const std::uint8_t> bytes, int count) {
    std::vector<Rgb> colours(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = Rgb{bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    }
    return colours;
}

// Where the 256-entry block starts when the file ends with one after the
// image data.
std::optional<std::size_t> paletteBlockAt(std::span<const std::uint8_t> file,
                                          std::size_t imageEnd) {
    // Passing this test also keeps the subtraction below from wrapping and the block from
    // overlapping the image data.
    if (file.size() < imageEnd + kPaletteBlockBytes) {
        return std::nullopt;
    }
    const std::size_t at = file.size() - kPaletteBlockBytes;
    return file[at] == PcxPicture::kPaletteMarker ? std::optional(at) : std::nullopt;
}

// The leftmost pixel sits in the highest bit, and plane p supplies bit p of the colour. Pixel x =
// 10 is bit 5 of byte 1 in each plane; if it is set in planes 0 and 2 only, the colour is 5.
std::vector<std::uint8_t> planarPixels(const Layout& layout,
                                       const std::vector<std::uint8_t>& image) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(layout.width) *
                   static_cast<std::size_t>(layout.height));
    for (int y = 0; y < layout.height; ++y) {
        const std::uint8_t* line = image.data() + static_cast<std::size_t>(y) * layout.lineBytes();
        for (int x = 0; x < layout.width; ++x) {
            const auto byte = static_cast<std::size_t>(x / 8);
            const int bit = 7 - x % 8;
            std::uint8_t colour = 0;
            for (int plane = 0; plane < layout.planes; ++plane) {
                const std::uint8_t planeByte =
                    line[static_cast<std::size_t>(plane) * layout.bytesPerLine + byte];
                colour |= static_cast<std::uint8_t>(((planeByte >> bit) & 1) << plane);
            }
            pixels.push_back(colour);
        }
    }
    return pixels;
}

std::vector<std::uint8_t> bytePixels(const Layout& layout, const std::vector<std::uint8_t>& image) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(layout.width) *
                   static_cast<std::size_t>(layout.height));
    for (int y = 0; y < layout.height; ++y) {
        // Steps by the stored line length but copies only width bytes, so padding does not shift
        // the rows that follow.
        const auto line = image.begin() + static_cast<std::ptrdiff_t>(y * layout.lineBytes());
        pixels.insert(pixels.end(), line, line + layout.width);
    }
    return pixels;
}

std::optional<PcxPicture> decodePlanar(std::span<const std::uint8_t> file, const Layout& layout) {
    // The data still includes any palette block, because where the image ends is known only after
    // decoding.
    const auto data = file.subspan(PcxPicture::kHeaderBytes);
    const auto decoded = decodeRuns(data, layout.imageBytes());
    if (!decoded) {
        return std::nullopt;
    }
    PcxPicture picture{layout.width, layout.height, true, planarPixels(layout, decoded->bytes), {}};
    const std::size_t imageEnd = PcxPicture::kHeaderBytes + decoded->end;
    // The block at the end wins over the header palette. With neither, palette stays empty.
    if (const auto block = paletteBlockAt(file, imageEnd)) {
        picture.palette = coloursAt(file.subspan(*block + 1), kPlanarColours);
    } else if (layout.headerPalette) {
        picture.palette = coloursAt(file.subspan(kHeaderPaletteAt), kPlanarColours);
    }
    return picture;
}

// Works in the opposite order to decodePlanar: the block is required here, so it is found first
// and the run data is cut off before it. Palette bytes can then never be decoded as pixels.
std::optional<PcxPicture> decodeBytes(std::span<const std::uint8_t> file, const Layout& layout) {
    const auto block = paletteBlockAt(file, PcxPicture::kHeaderBytes);
    if (!block) {
        return std::nullopt;
    }
    const auto data = file.subspan(PcxPicture::kHeaderBytes, *block - PcxPicture::kHeaderBytes);
    const auto decoded = decodeRuns(data, layout.imageBytes());
    if (!decoded) {
        return std::nullopt;
    }
    return PcxPicture{layout.width, layout.height, false, bytePixels(layout, decoded->bytes),
                      coloursAt(file.subspan(*block + 1), kBlockColours)};
}

std::optional<std::vector<std::uint8_t>> readWholeFile(Disk& disk, std::string_view path) {
    const int handle = disk.open(path, Disk::Access::Read);
    if (handle < 0) {
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes;
    const std::int64_t length = disk.length(handle);
    // Any failure from here on leaves bytes empty and falls through to the close, so an opened
    // handle is closed on each path. A read that returns less than the full length counts as a
    // failure.
    if (length >= 0 && length <= kLargestFile) {
        std::vector<std::uint8_t> contents(static_cast<std::size_t>(length));
        if (disk.read(handle, contents.data(), contents.size()) == length) {
            bytes = std::move(contents);
        }
    }
    disk.close(handle);
    return bytes;
}

// The squared distance is enough because only the order matters. With channels of 0..255 it is at
// most 195075, well within an int.
int distance(Rgb a, Rgb b) {
    const int dr = a.r - b.r;
    const int dg = a.g - b.g;
    const int db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

std::uint8_t nearestShown(const Graphics& graphics, Rgb colour) {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int index = 0; index < kPlanarColours; ++index) {
        const int d = distance(colour, graphics.displayColour(index));
        // The strict comparison lets the lowest index win when two screen colours are equally
        // near.
        if (d < bestDistance) {
            best = index;
            bestDistance = d;
        }
    }
    return static_cast<std::uint8_t>(best);
}

// A 256-colour picture shows in the 16 colours the screen has, each pixel in
// the nearest of them.
void mapToShownColours(const Graphics& graphics, PcxPicture& picture) {
    // Each of the 256 palette entries is matched once, then pixels are only looked up. This needs
    // a full 256-entry palette, which decodeBytes supplies. Afterwards the pixels are screen
    // colours and no longer index the picture's palette.
    std::array<std::uint8_t, kBlockColours> nearest{};
    for (std::size_t i = 0; i < nearest.size(); ++i) {
        nearest[i] = nearestShown(graphics, (*picture.palette)[i]);
    }
    for (std::uint8_t& pixel : picture.pixels) {
        pixel = nearest[pixel];
    }
}

// Palette register i selects DAC colour i, which takes the picture's colour i.
void setPlanarPalette(Graphics& graphics, const std::vector<Rgb>& colours) {
    for (int index = 0; index < kPlanarColours; ++index) {
        graphics.setPaletteRegister(index, static_cast<std::uint8_t>(index));
        graphics.setDacColour(index, colours[static_cast<std::size_t>(index)]);
    }
}

// The draw page is switched for the copy and put back afterwards, so the caller's drawing carries
// on where it was.
void drawPixels(Graphics& graphics, int page, const PcxPicture& picture) {
    const int previousPage = graphics.drawPage();
    graphics.setDrawPage(page);
    const int width = std::min(picture.width, graphics.width());
    const int height = std::min(picture.height, graphics.height());
    for (int y = 0; y < height; ++y) {
        // Rows are found by the picture's own width, not the clipped one. For a picture 800 wide
        // on a 640 screen, row 2 starts at pixel 1600.
        const std::size_t row =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
        for (int x = 0; x < width; ++x) {
            graphics.setPixel(x, y, picture.pixels[row + static_cast<std::size_t>(x)]);
        }
    }
    graphics.setDrawPage(previousPage);
}

}  // namespace

std::optional<PcxPicture> DecodePcx(std::span<const std::uint8_t> file) {
    const auto layout = readHeader(file);
    if (!layout) {
        return std::nullopt;
    }
    return layout->planar() ? decodePlanar(file, *layout) : decodeBytes(file, *layout);
}

int ShowPicture(Disk& disk, Graphics& graphics, std::string_view path, int page) {
    // Checked before the disk is touched; pages count from zero.
    if (graphics.mode() == GraphicsMode::Text || page < 0 || page >= graphics.pages()) {
        return -1;
    }
    const auto file = readWholeFile(disk, path);
    if (!file) {
        return -1;
    }
    auto picture = DecodePcx(*file);
    if (!picture) {
        return -1;
    }
    // A 256-colour picture adapts to the palette on screen, while a planar one replaces it if it
    // carries its own. Either step comes before the pixels are drawn.
    if (!picture->planar) {
        mapToShownColours(graphics, *picture);
    } else if (picture->palette) {
        setPlanarPalette(graphics, *picture->palette);
    }
    drawPixels(graphics, page, *picture);
    return 0;
}

}  // namespace vtx
