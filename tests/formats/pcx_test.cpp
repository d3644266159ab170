/*
 * Builds small PCX files in memory and checks what the decoder makes of them and what reaches the
 * screen. A Shape gives the header its numbers, planarFile splits colour numbers into four
 * run-length encoded bit planes, and a 256-colour palette block can be appended. The decoder tests
 * compare pixels and palette, then spoil a good file in one way at a time. The display tests write
 * such files to a temporary directory and read the pixels and screen colours back from the
 * graphics pages.
 */
#include "formats/pcx.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vtx {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// The fields are independent, so a caller that changes the width must change bytesPerLine as well.
// With one bit per pixel 16 pixels take 2 bytes, and 700 take 88.
struct Shape {
    int version = 5;
    int bits = 1;
    int planes = 4;
    int width = 16;
    int height = 2;
    int bytesPerLine = 2;
};

// PCX words are stored low byte first: 0x2000 becomes 00 20.
void putWord(Bytes& bytes, std::size_t at, int value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
}

// Holds for i from 0 to 15, where no component leaves a byte: 15 gives 240, 15, 120. The 16
// colours differ, so a palette entry in the wrong place shows.
Rgb headerColour(int i) {
    return Rgb{static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 16),
               static_cast<std::uint8_t>(i * 8)};
}

Bytes header(const Shape& shape) {
    Bytes bytes(128, 0);
    bytes[0] = 10;
    bytes[1] = static_cast<std::uint8_t>(shape.version);
    bytes[2] = 1;
    bytes[3] = static_cast<std::uint8_t>(shape.bits);
    // The window's edges are inclusive, so a 16-pixel line ends at 15. The left and top edges at
    // bytes 4 and 6 stay zero.
    putWord(bytes, 8, shape.width - 1);
    putWord(bytes, 10, shape.height - 1);
    for (int i = 0; i < 16; ++i) {
        const Rgb colour = headerColour(i);
        bytes[16 + 3 * i] = colour.r;
        bytes[17 + 3 * i] = colour.g;
        bytes[18 + 3 * i] = colour.b;
    }
    bytes[65] = static_cast<std::uint8_t>(shape.planes);
    putWord(bytes, 66, shape.bytesPerLine);
    return bytes;
}

// Run-length encodes one line of one plane as the format wants it.
void encodeLine(Bytes& out, const Bytes& line) {
    for (std::size_t i = 0; i < line.size();) {
        std::size_t run = 1;
        // A run length has six bits, so a run stops at 63; 88 equal bytes become runs of 63 and
        // 25.
        while (i + run < line.size() && line[i + run] == line[i] && run < 63) {
            ++run;
        }
        // A byte of 0xC0 or more would be read as a run length, so even a single one needs a count
        // of 1 before it.
        if (run > 1 || line[i] >= 0xC0) {
            out.push_back(static_cast<std::uint8_t>(0xC0 + run));
        }
        out.push_back(line[i]);
        i += run;
    }
}

// A planar picture from its colour numbers, row by row.
Bytes planarFile(const Shape& shape, const Bytes& pixels) {
    Bytes file = header(shape);
    for (int y = 0; y < shape.height; ++y) {
        for (int plane = 0; plane < 4; ++plane) {
            Bytes line(static_cast<std::size_t>(shape.bytesPerLine), 0);
            for (int x = 0; x < shape.width; ++x) {
                // Bit p of the colour goes to plane p, and the leftmost pixel is the top bit of
                // its byte. Pixel 10 lands in byte 1 under the mask 0x80 >> 2 = 0x20. Four planes
                // are written whatever the shape says.
                if (pixels[static_cast<std::size_t>(y * shape.width + x)] >> plane & 1) {
                    line[static_cast<std::size_t>(x / 8)] |=
                        static_cast<std::uint8_t>(0x80 >> x % 8);
                }
            }
            encodeLine(file, line);
        }
    }
    return file;
}

// The marker and 256 entries of three bytes make 769 bytes at the end of the file. Entries past
// the given colours are black.
void appendPaletteBlock(Bytes& file, const std::vector<Rgb>& colours) {
    file.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
        const Rgb colour =
            i < static_cast<int>(colours.size()) ? colours[static_cast<std::size_t>(i)] : Rgb{};
        file.insert(file.end(), {colour.r, colour.g, colour.b});
    }
}

// Row 0 runs through the 16 colours, row 1 back again.
Bytes rampPixels() {
    Bytes pixels;
    for (int x = 0; x < 16; ++x) {
        pixels.push_back(static_cast<std::uint8_t>(x));
    }
    for (int x = 0; x < 16; ++x) {
        pixels.push_back(static_cast<std::uint8_t>(15 - x));
    }
    return pixels;
}

std::vector<Rgb> headerColours() {
    std::vector<Rgb> colours;
    for (int i = 0; i < 16; ++i) {
        colours.push_back(headerColour(i));
    }
    return colours;
}

TEST(DecodePcx, PlanarPictureGivesItsColoursAndHeaderPalette) {
    const auto picture = DecodePcx(planarFile(Shape{}, rampPixels()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 16);
    EXPECT_EQ(picture->height, 2);
    EXPECT_EQ(picture->pixels, rampPixels());
    EXPECT_EQ(picture->palette, headerColours());
}

// The block's colours differ from those in the header, so the result tells which was read. The
// version 3 file has the same header colours filled in, yet must yield no palette.
TEST(DecodePcx, PaletteComesFromTheBlockThenTheHeaderUnlessTheVersionHasNone) {
    Bytes withBlock = planarFile(Shape{}, rampPixels());
    const std::vector<Rgb> blockColours(16, Rgb{1, 2, 3});
    appendPaletteBlock(withBlock, blockColours);
    EXPECT_EQ(DecodePcx(withBlock)->palette, blockColours);

    Shape version3;
    version3.version = 3;
    const auto plain = DecodePcx(planarFile(version3, rampPixels()));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->palette);
}

// Each case spoils a sound file in one way.
struct HostileCase {
    const char* what;
    std::function<void(Bytes&)> spoil;
};

TEST(DecodePcx, RefusesFilesThatDoNotHoldTogether) {
    const Bytes sound = planarFile(Shape{}, rampPixels());
    // Without this check a refusal below could come from a faulty base file instead of the damage.
    ASSERT_TRUE(DecodePcx(sound));
    // A left edge of 20 lies beyond the right edge of 15, and one byte holds 8 of the 16 pixels.
    // For the huge picture 0x2000 bytes do fit 65536 pixels, which leaves the size as the fault.
    const HostileCase cases[] = {
        {"image data cut short", [](Bytes& f) { f.pop_back(); }},
        {"a run without its value", [](Bytes& f) { f.back() = 0xC2; }},
        {"header cut short", [](Bytes& f) { f.resize(100); }},
        {"not a PCX file", [](Bytes& f) { f[0] = 0; }},
        {"not run-length encoded", [](Bytes& f) { f[2] = 0; }},
        {"unknown version", [](Bytes& f) { f[1] = 1; }},
        {"two bits in four planes", [](Bytes& f) { f[3] = 2; }},
        {"window ends before it starts", [](Bytes& f) { putWord(f, 4, 20); }},
        {"lines shorter than the width", [](Bytes& f) { putWord(f, 66, 1); }},
        {"no bytes per line", [](Bytes& f) { putWord(f, 66, 0); }},
        {"a picture too large to hold",
         [](Bytes& f) {
             putWord(f, 8, 0xFFFF);
             putWord(f, 10, 0xFFFF);
             putWord(f, 66, 0x2000);
         }},
        {"256 colours without the palette block",
         [](Bytes& f) {
             f[3] = 8;
             f[65] = 1;
             putWord(f, 66, 16);
         }},
    };
    for (const HostileCase& c : cases) {
        Bytes file = sound;
        c.spoil(file);
        EXPECT_FALSE(DecodePcx(file)) << c.what;
    }
}

class ShowPictureTest : public ::testing::Test {
  protected:
    // install_ is declared before disk_, so the directory exists when the disk is built on it.
    ShowPictureTest() : install_(makeInstallDir()), disk_(install_) {
        graphics_.setMode(GraphicsMode::Ega640x350);
    }
    ~ShowPictureTest() override {
        std::error_code ignored;
        fs::remove_all(install_, ignored);
    }

    static fs::path makeInstallDir() { return vtx::MakeTempDirectory("vtx-pcx"); }
    void put(const std::string& name, const Bytes& bytes) {
        std::ofstream(install_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // pixel() reads the draw page, so the page is switched for the read and put back. Otherwise a
    // check would change where later drawing goes.
    std::uint8_t pixelOn(int page, int x, int y) {
        const int previous = graphics_.drawPage();
        graphics_.setDrawPage(page);
        const std::uint8_t colour = graphics_.pixel(x, y);
        graphics_.setDrawPage(previous);
        return colour;
    }

    fs::path install_;
    Disk disk_;
    Graphics graphics_;
};

TEST_F(ShowPictureTest, DrawsIntoTheGivenPageAndSetsThePalette) {
    put("VxTitle.PCX", planarFile(Shape{}, rampPixels()));
    EXPECT_EQ(ShowPicture(disk_, graphics_, "C:\\VXTITLE.PCX", 1), 0);
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(pixelOn(1, x, 0), x) << "x " << x;
        EXPECT_EQ(pixelOn(1, x, 1), 15 - x) << "x " << x;
        // Row 1 is used because the ramp lights columns 0 to 14 there, so a picture drawn on the
        // wrong page would show.
        EXPECT_EQ(pixelOn(0, x, 1), 0) << "x " << x;
    }
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(graphics_.displayColour(i), headerColour(i)) << "colour " << i;
    }
}

TEST_F(ShowPictureTest, APictureLargerThanTheScreenIsClipped) {
    Shape large;
    large.width = 700;
    large.height = 400;
    large.bytesPerLine = 88;
    put("BIG.PCX", planarFile(large, Bytes(700 * 400, 9)));
    EXPECT_EQ(ShowPicture(disk_, graphics_, "BIG.PCX", 0), 0);
    // The last pixel of the 640 x 350 screen still lies inside the 700 x 400 picture, so it must
    // carry the picture's colour.
    EXPECT_EQ(pixelOn(0, 639, 349), 9);
}

TEST_F(ShowPictureTest, TwoHundredFiftySixColoursShowInTheNearestScreenColours) {
    Shape shape;
    shape.bits = 8;
    shape.planes = 1;
    shape.width = 4;
    shape.height = 1;
    shape.bytesPerLine = 4;
    Bytes file = header(shape);
    encodeLine(file, {0, 1, 2, 3});
    // None of the last three colours is an exact screen colour. On the standard palette (160,10,0)
    // lies nearest to red, 4, and (0,0,180) nearest to blue, 1.
    appendPaletteBlock(file, {{0, 0, 0}, {250, 250, 250}, {160, 10, 0}, {0, 0, 180}});
    put("GRAPH.PCX", file);
    EXPECT_EQ(ShowPicture(disk_, graphics_, "GRAPH.PCX", 0), 0);
    EXPECT_EQ(pixelOn(0, 0, 0), 0);
    EXPECT_EQ(pixelOn(0, 1, 0), 15);
    EXPECT_EQ(pixelOn(0, 2, 0), 4);
    EXPECT_EQ(pixelOn(0, 3, 0), 1);
}

TEST_F(ShowPictureTest, APictureThatCannotBeShownChangesNothing) {
    Bytes truncated = planarFile(Shape{}, rampPixels());
    truncated.resize(truncated.size() - 3);
    put("CUT.PCX", truncated);
    const Rgb before = graphics_.displayColour(1);
    EXPECT_EQ(ShowPicture(disk_, graphics_, "CUT.PCX", 0), -1);
    EXPECT_EQ(ShowPicture(disk_, graphics_, "MISSING.PCX", 0), -1);
    EXPECT_EQ(ShowPicture(disk_, graphics_, "CUT.PCX", 2), -1);
    EXPECT_EQ(graphics_.displayColour(1), before);
    // The whole picture has colour 15 at (0, 1), so a 0 here shows that nothing was drawn before
    // the fault was found.
    EXPECT_EQ(graphics_.pixel(0, 1), 0);
    // This file is whole, so the refusal below comes from the text mode, which has no graphics
    // page to draw on.
    put("OK.PCX", planarFile(Shape{}, rampPixels()));
    graphics_.setMode(GraphicsMode::Text);
    EXPECT_EQ(ShowPicture(disk_, graphics_, "OK.PCX", 0), -1);
}

}  // namespace
}  // namespace vtx
