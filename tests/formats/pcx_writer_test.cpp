/*
 * Checks that screen pages turn into PCX files byte for byte. Plane lines are encoded alone first,
 * then whole pages in memory, where the header, the padding and the optional palette are compared
 * with worked-out bytes. A page filled with a mixed pattern must also come back unchanged through
 * the PCX decoder. The last tests write files through the file services into a temporary directory
 * and check which page is taken and how a failure is reported.
 */
#include "formats/pcx_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/pcx.h"
#include "temp_directory.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// Writes the bytes as decimal numbers, each followed by a blank. Comparing such text makes a
// failed test print the differing bytes in readable form.
std::string hex(const Bytes& bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) {
        text += std::to_string(b) + ' ';
    }
    return text;
}

Bytes repeated(std::size_t count, std::uint8_t value) {
    return Bytes(count, value);
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(PcxWriter, PlaneLineRuns) {
    // A run is 192 plus its length, up to 63, followed by the value: 80 equal bytes are 255, 7 for
    // 63 of them and 209, 7 for the other 17. A single byte stands for itself below 192; from 192
    // up it needs the prefix 193.
    const struct {
        const char* name;
        Bytes line;
        Bytes encoded;
    } cases[] = {
        {"80 equal", repeated(80, 7), {255, 7, 192 + 17, 7}},
        {"single 200", {200}, {193, 200}},
        {"single 192", {192}, {193, 192}},
        {"single 191", {191}, {191}},
        {"two equal", {9, 9}, {194, 9}},
        {"64 equal", repeated(64, 0xC5), {255, 0xC5, 193, 0xC5}},
        {"63 then 1 below 192", repeated(64, 3), {255, 3, 3}},
        {"alternating", {1, 2, 1, 2}, {1, 2, 1, 2}},
        {"run to the end", {5, 6, 6, 6}, {5, 195, 6}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex(EncodePlaneLine(c.line)), hex(c.encoded)) << c.name;
    }
}

Graphics screen(GraphicsMode mode) {
    Graphics graphics;
    graphics.setMode(mode);
    return graphics;
}

// Something in every colour, with runs and single bytes of every kind.
void drawPattern(Graphics& graphics) {
    // Steps of 37 and 20 are smaller than the boxes, so neighbours overlap. The last box ends at
    // 605 across and 330 down, inside both graphics screens used here.
    for (int i = 0; i < 16; ++i) {
        graphics.box(i * 37, i * 20, i * 37 + 50, i * 20 + 30, static_cast<std::uint8_t>(i), true);
    }
    // Every third pixel is set, which breaks up the runs. As 3 and 16 share no factor, x % 16
    // passes through the 16 colours.
    for (int x = 0; x < graphics.width(); x += 3) {
        graphics.setPixel(x, 100, static_cast<std::uint8_t>(x % 16));
    }
}

// The file must hold at least 128 bytes, so callers first assert that encoding succeeded.
Bytes header(const Bytes& file) {
    return Bytes(file.begin(), file.begin() + 128);
}

TEST(PcxWriter, HeaderOfTheGraphScreen) {
    const Graphics graphics = screen(GraphicsMode::Ega640x350);
    const auto file = EncodePcx(graphics, 0);
    ASSERT_TRUE(file);
    Bytes expected(128, 0);
    // Words are low byte first: 0x027F is 639 and 0x015D is 349, the last column and row, and
    // 0x0280 and 0x015E are 640 and 350. Version 3 stands for a file without a palette, so the
    // colour bytes stay zero.
    const Bytes start = {10, 3, 1, 1, 0, 0, 0, 0, 0x7F, 2, 0x5D, 1, 0x80, 2, 0x5E, 1};
    std::copy(start.begin(), start.end(), expected.begin());
    expected[65] = 4;
    expected[66] = 80;
    EXPECT_EQ(hex(header(*file)), hex(expected));
}

TEST(PcxWriter, PictureReadsBackAsThePage) {
    for (const GraphicsMode mode : {GraphicsMode::Ega640x350, GraphicsMode::Vga640x480}) {
        Graphics graphics = screen(mode);
        drawPattern(graphics);
        const auto file = EncodePcx(graphics, 0);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->size() % kPcxRecordBytes, 0u);
        const auto picture = DecodePcx(*file);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->width, 640);
        ASSERT_EQ(picture->height, graphics.height());
        EXPECT_FALSE(picture->palette);
        // Mismatches are counted and checked once. A check per pixel could print more than 200,000
        // failures for one fault.
        int wrong = 0;
        for (int y = 0; y < graphics.height(); ++y) {
            for (int x = 0; x < graphics.width(); ++x) {
                wrong +=
                    picture->pixels[static_cast<std::size_t>(y * 640 + x)] != graphics.pixel(x, y);
            }
        }
        EXPECT_EQ(wrong, 0) << "lines " << graphics.height();
    }
}

// Every plane line of one colour is 63 + 17 bytes, so it encodes to four bytes
// of its own: 350 x 4 plane lines, and the blanks up to the record's end.
TEST(PcxWriter, RunsStopAtEveryPlaneLine) {
    Graphics graphics = screen(GraphicsMode::Ega640x350);
    graphics.clear(5);
    const auto file = EncodePcx(graphics, 0);
    ASSERT_TRUE(file);
    // This is 5600 bytes, which ends inside the 44th record of 128. The file is therefore filled
    // up with 32 blanks to 5632 bytes after the header.
    const std::size_t data = 350 * 4 * 4;
    ASSERT_EQ(file->size(), 128 + (data + 127) / 128 * 128);
    const Bytes lit = {255, 0xFF, 192 + 17, 0xFF};
    const Bytes dark = {255, 0, 192 + 17, 0};
    // Colour 5 is binary 0101, so planes 0 and 2 are set across the line and planes 1 and 3 are
    // clear.
    const Bytes line = joined({lit, dark, lit, dark});
    EXPECT_EQ(hex(Bytes(file->begin() + 128, file->begin() + 128 + 16)), hex(line));
    EXPECT_EQ(hex(Bytes(file->begin() + 128 + data - 16, file->begin() + 128 + data)), hex(line));
    EXPECT_TRUE(std::all_of(file->begin() + 128 + data, file->end(),
                            [](std::uint8_t b) { return b == ' '; }));
}

// A text screen has no pixels to encode, and the 640x480 mode has no second page.
TEST(PcxWriter, TextScreenHasNoPicture) {
    EXPECT_FALSE(EncodePcx(screen(GraphicsMode::Text), 0));
    EXPECT_FALSE(EncodePcx(screen(GraphicsMode::Vga640x480), 1));
}

TEST(PcxWriter, CarriedColoursGoInTheHeaderAndTheBlock) {
    Graphics graphics = screen(GraphicsMode::Ega640x350);
    drawPattern(graphics);
    graphics.setPaletteRegister(3, 36);  // both red bits: a bright red
    const auto file = EncodePcx(graphics, 0, PcxColours::Carried);
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)[1], 5);
    ASSERT_EQ((file->size() - 769) % 128, 0u);
    // The palette block is 1 + 3 x 256 = 769 bytes and ends the file, after whole records of 128.
    // Its place is counted back from the end because the picture's length varies.
    const std::size_t block = file->size() - 769;
    EXPECT_EQ((*file)[block], 0x0C);
    for (int i = 0; i < 256; ++i) {
        // The expected colours come from the screen, so the changed register 3 must appear in both
        // palettes. Entries above 15 are black.
        const Rgb expected = i < 16 ? graphics.displayColour(i) : Rgb{};
        const std::size_t at = block + 1 + 3 * static_cast<std::size_t>(i);
        EXPECT_EQ((Rgb{(*file)[at], (*file)[at + 1], (*file)[at + 2]}), expected) << "entry " << i;
        if (i < 16) {
            const std::size_t inHeader = 16 + 3 * static_cast<std::size_t>(i);
            EXPECT_EQ((Rgb{(*file)[inHeader], (*file)[inHeader + 1], (*file)[inHeader + 2]}),
                      expected)
                << "header entry " << i;
        }
    }
    const auto picture = DecodePcx(*file);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->palette);
    EXPECT_EQ((*picture->palette)[3], graphics.displayColour(3));
}

class PcxFileTest : public ::testing::Test {
  protected:
    // Construction follows the order of declaration, so files_ comes last, after the disk, errors
    // and facts it is given.
    PcxFileTest() : install_(makeInstallDir()), disk_(install_), files_(disk_, errors_, facts_) {}
    ~PcxFileTest() override {
        disk_.closeAll();
        std::error_code ignored;
        fs::remove_all(install_, ignored);
    }

    static fs::path makeInstallDir() { return vtx::MakeTempDirectory("vtx-pcx"); }

    // Binary mode prevents newline translation from altering the bytes. A file that cannot be
    // opened gives an empty result, which fails a comparison with an encoded picture.
    Bytes contents(const std::string& name) {
        std::ifstream in(install_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path install_;
    Disk disk_;
    FileErrors errors_;
    HostFacts facts_{0, 0, 500, "C:\\VANTRIX.EXE", 7};
    FileServices files_;
};

TEST_F(PcxFileTest, WritesThePageOnDisplay) {
    Graphics graphics = screen(GraphicsMode::Ega640x350);
    // Page 1 is both drawn on and displayed while page 0 stays blank, so taking the wrong page
    // would give a different file.
    graphics.setDrawPage(1);
    drawPattern(graphics);
    graphics.setDisplayPage(1);
    ASSERT_EQ(WritePcx(files_, graphics, "C:\\GRAPH1.PCX"), PcxWriteResult::Written);
    EXPECT_EQ(hex(contents("GRAPH1.PCX")), hex(*EncodePcx(graphics, 1)));
    EXPECT_EQ(disk_.openCount(), 0);
}

TEST_F(PcxFileTest, TextScreenWritesNoFile) {
    const Graphics graphics = screen(GraphicsMode::Text);
    EXPECT_EQ(WritePcx(files_, graphics, "C:\\GRAPH1.PCX"), PcxWriteResult::WrongMode);
    // The mode has to be checked before the file is created, or a refused screen would leave an
    // empty file behind.
    EXPECT_FALSE(fs::exists(install_ / "GRAPH1.PCX"));
}

TEST_F(PcxFileTest, UnwritablePathFails) {
    const Graphics graphics = screen(GraphicsMode::Ega640x350);
    EXPECT_EQ(WritePcx(files_, graphics, "C:\\NODIR\\GRAPH1.PCX"), PcxWriteResult::FileFailed);
    // FileFailed does not say why; the cause is left in errors_ as a number other than zero.
    EXPECT_NE(errors_.FileErrorNumber(), 0);
}

}  // namespace
}  // namespace vtx
