/*
 * Encodes a 640-pixel-wide, four-plane graphics page as a PCX file and writes it out in records of
 * fixed length. The file is built whole in memory, in the order header, image, padding and
 * optional palette, because the palette block has to be the very end. WritePcx creates the file on
 * disk only once encoding has succeeded, so a screen mode that cannot be saved leaves an existing
 * file untouched.
 */
#include "formats/pcx_writer.h"

#include <algorithm>
#include <string>

namespace vtx {

namespace {

constexpr std::uint8_t kManufacturer = 10;
constexpr std::uint8_t kVersionWithoutPalette = 3;
constexpr std::uint8_t kVersionWithPalette = 5;
constexpr std::uint8_t kRunLengthEncoded = 1;
constexpr std::uint8_t kBitsPerPixel = 1;
constexpr std::uint8_t kPlanes = Graphics::kPlanes;
constexpr int kPictureWidth = 640;
constexpr std::uint8_t kRunMarker = 0xC0;
// The count has the six bits below the marker, so 63 is the most it can hold.
constexpr std::size_t kLongestRun = 63;
constexpr std::uint8_t kRecordPad = ' ';
constexpr std::uint8_t kPaletteMarker = 0x0C;
constexpr int kBlockColours = 256;

constexpr std::size_t kHeaderPaletteAt = 16;

// The display BIOS's mode numbers; only those above 14 hold a picture, 640
// pixels wide in four planes.
struct VideoMode {
    GraphicsMode mode;
    int number;
    int lines;
};
constexpr int kLowestPictureMode = 15;
constexpr VideoMode kVideoModes[] = {
    {GraphicsMode::Text, 3, 0},          {GraphicsMode::Ega640x350, 16, 350},
    {GraphicsMode::Vga640x480, 18, 480}, {GraphicsMode::Cga320x200, 4, 200},
    {GraphicsMode::Cga640x200, 6, 200},
};

// Gives 350 lines for mode 16 and 480 for mode 18; the text and CGA modes have numbers below 15
// and give nullopt.
std::optional<int> pictureLines(GraphicsMode mode) {
    const auto* found = std::find_if(std::begin(kVideoModes), std::end(kVideoModes),
                                     [mode](const VideoMode& m) { return m.mode == mode; });
    if (found == std::end(kVideoModes) || found->number < kLowestPictureMode) {
        return std::nullopt;
    }
    return found->lines;
}

// Low byte first: 639 is stored as 0x7F 0x02.
void putWord(std::vector<std::uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

void putColour(std::vector<std::uint8_t>& bytes, Rgb colour) {
    bytes.push_back(colour.r);
    bytes.push_back(colour.g);
    bytes.push_back(colour.b);
}

// The reserved byte before the plane count.
constexpr std::size_t kReservedAt = 64;

// Fields are placed by the order of the pushes, so adding or dropping one moves all that follow.
// The four single bytes and six words fill offsets 0..15, which puts the palette at 16.
std::vector<std::uint8_t> header(int lines, PcxColours colours) {
    const bool carried = colours == PcxColours::Carried;
    std::vector<std::uint8_t> bytes{kManufacturer,
                                    carried ? kVersionWithPalette : kVersionWithoutPalette,
                                    kRunLengthEncoded, kBitsPerPixel};
    // The window, then the resolution.
    for (const int word : {0, 0, kPictureWidth - 1, lines - 1, kPictureWidth, lines}) {
        putWord(bytes, word);
    }
    // Leaves the 48 palette bytes zero; putHeaderPalette overwrites them when colours are carried.
    bytes.resize(kReservedAt, 0);
    bytes.push_back(0);
    bytes.push_back(kPlanes);
    // Bytes per line for one plane, 80, not for all four together.
    putWord(bytes, kPictureWidth / 8);
    bytes.resize(kPcxRecordBytes, 0);
    return bytes;
}

// Overwrites bytes in place, so the header must already be in the file and the size does not
// change.
void putHeaderPalette(std::vector<std::uint8_t>& file, const Graphics& graphics) {
    for (int index = 0; index < Graphics::kColours; ++index) {
        const Rgb colour = graphics.displayColour(index);
        const std::size_t at = kHeaderPaletteAt + 3 * static_cast<std::size_t>(index);
        file[at] = colour.r;
        file[at + 1] = colour.g;
        file[at + 2] = colour.b;
    }
}

// Adds 769 bytes, the marker and 256 colours. Entries past the screen's own colours are filler
// that brings the block to its fixed length, since readers find it by counting back from the end.
void putPaletteBlock(std::vector<std::uint8_t>& file, const Graphics& graphics) {
    file.push_back(kPaletteMarker);
    for (int index = 0; index < kBlockColours; ++index) {
        putColour(file, index < Graphics::kColours ? graphics.displayColour(index) : Rgb{});
    }
}

// Each line is stored as its four planes in turn, and each plane row is encoded separately so that
// no run crosses into the next. On false, the rows already appended stay in file and the caller
// must discard it.
bool appendImage(std::vector<std::uint8_t>& file, const Graphics& graphics, int page, int lines) {
    const auto planeBytes = static_cast<std::size_t>(kPictureWidth / 8);
    for (int y = 0; y < lines; ++y) {
        for (int plane = 0; plane < kPlanes; ++plane) {
            const std::uint8_t* row = graphics.planeRow(page, plane, y);
            if (row == nullptr) {
                return false;
            }
            const std::vector<std::uint8_t> encoded = EncodePlaneLine({row, planeBytes});
            file.insert(file.end(), encoded.begin(), encoded.end());
        }
    }
    return true;
}

void padLastRecord(std::vector<std::uint8_t>& file) {
    // A file that already ends on a record boundary gets no padding.
    const std::size_t partial = file.size() % kPcxRecordBytes;
    if (partial != 0) {
        file.resize(file.size() + kPcxRecordBytes - partial, kRecordPad);
    }
}

bool writeAll(FileServices& files, int handle, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += kPcxRecordBytes) {
        // The last record may be shorter, as the palette block is added after the padding.
        const std::size_t count = std::min(kPcxRecordBytes, bytes.size() - at);
        const std::string_view record(reinterpret_cast<const char*>(bytes.data() + at), count);
        if (!files.WriteText(handle, record)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Three bytes of 5 become 0xC3 0x05, and a single 5 stays as it is. Eighty zeros need two runs, 63
// and 17, written as 0xFF 0x00 0xD1 0x00.
std::vector<std::uint8_t> EncodePlaneLine(std::span<const std::uint8_t> line) {
    std::vector<std::uint8_t> out;
    for (std::size_t at = 0; at < line.size();) {
        const std::uint8_t value = line[at];
        std::size_t run = 1;
        while (run < kLongestRun && at + run < line.size() && line[at + run] == value) {
            ++run;
        }
        // A lone value of 0xC0 or more would read back as a count, so it gets a run of one: 0xC5
        // becomes 0xC1 0xC5.
        if (run > 1 || value >= kRunMarker) {
            out.push_back(static_cast<std::uint8_t>(kRunMarker + run));
        }
        out.push_back(value);
        at += run;
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> EncodePcx(const Graphics& graphics, int page,
                                                   PcxColours colours) {
    const auto lines = pictureLines(graphics.mode());
    if (!lines) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> file = header(*lines, colours);
    if (!appendImage(file, graphics, page, *lines)) {
        return std::nullopt;
    }
    // Padding must come before the palette block, or spaces would follow it and it would no longer
    // be found at the end. decodeRuns stops at the image size, so it does not take the padding for
    // pixels.
    padLastRecord(file);
    if (colours == PcxColours::Carried) {
        putHeaderPalette(file, graphics);
        putPaletteBlock(file, graphics);
    }
    return file;
}

PcxWriteResult WritePcx(FileServices& files, const Graphics& graphics, std::string_view path,
                        PcxColours colours) {
    // Saves the page being displayed, which need not be the one being drawn on.
    const auto picture = EncodePcx(graphics, graphics.displayPage(), colours);
    if (!picture) {
        return PcxWriteResult::WrongMode;
    }
    if (!files.CreateEmptyFile(path)) {
        return PcxWriteResult::FileFailed;
    }
    const int handle = files.OpenFile(path);
    if (handle < 0) {
        return PcxWriteResult::FileFailed;
    }
    const bool written = writeAll(files, handle, *picture);
    // The handle is closed even after a failed write, and a failed close also counts as a failed
    // file.
    const bool closed = files.CloseFile(handle);
    return written && closed ? PcxWriteResult::Written : PcxWriteResult::FileFailed;
}

}  // namespace vtx
