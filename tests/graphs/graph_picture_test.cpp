/*
 * Saves graphics screens as picture files and checks both success and failure. The first test
 * draws a pattern, saves it, has pcxtoppm decode the file, parses the PPM it prints and compares
 * that pixel by pixel with the screen still in memory. The other tests make the save fail, through
 * a screen mode that has no picture, a missing directory or a limit on file size. They check the
 * message collected in shown_ and, where a file could have appeared, look for it in home_, the
 * host directory behind drive C.
 */
#include "graphs/graph_picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "file_size_limit.h"
#include "graphs/graph_parts_fixture.h"
#include "host_tools.h"

namespace vtx {
namespace {

using testing::GraphPartsTest;

struct Rgb24 {
    int r, g, b;
    // The defaulted comparison also brings the == and != that the pixel count and EXPECT_EQ need.
    auto operator<=>(const Rgb24&) const = default;
};

struct Ppm {
    int width = 0;
    int height = 0;
    std::vector<Rgb24> pixels;
};

// A binary PPM (P6) with a maximum of 255, as pcxtoppm writes it.
std::optional<Ppm> parsePpm(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string magic;
    int most = 0;
    Ppm ppm;
    if (!(in >> magic >> ppm.width >> ppm.height >> most) || magic != "P6" || most != 255) {
        return std::nullopt;
    }
    // Exactly one whitespace byte stands between the maximum and the pixel data. Skipping
    // whitespace in general would swallow pixels whose value happens to be a whitespace code.
    in.get();
    const auto count = static_cast<std::size_t>(ppm.width) * static_cast<std::size_t>(ppm.height);
    std::string data(count * 3, '\0');
    // A short read sets the stream's fail state, so a truncated picture gives nullopt instead of
    // trailing black pixels.
    if (!in.read(data.data(), static_cast<std::streamsize>(data.size()))) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Plain char may be signed: without the cast a byte of 0xAA could arrive as -86 instead of
        // 170.
        ppm.pixels.push_back({static_cast<unsigned char>(data[3 * i]),
                              static_cast<unsigned char>(data[3 * i + 1]),
                              static_cast<unsigned char>(data[3 * i + 2])});
    }
    return ppm;
}

// Something in every colour, with runs and single bytes of every kind.
void drawPattern(Graphics& graphics) {
    // The last box ends at 15 * 37 + 50 = 605 across and 15 * 20 + 30 = 330 down, so all sixteen
    // fit even in 640 x 350.
    for (int i = 0; i < 16; ++i) {
        graphics.box(i * 37, i * 20, i * 37 + 50, i * 20 + 30, static_cast<std::uint8_t>(i), true);
        graphics.line(0, i * 7, graphics.width() - 1, graphics.height() - 1 - i * 3,
                      static_cast<std::uint8_t>(15 - i));
    }
    // As 3 and 16 share no factor, the steps reach every colour number: 0, 3, 6, 9, 12, 15, 2 and
    // so on.
    for (int x = 0; x < graphics.width(); x += 3) {
        graphics.setPixel(x, 100, static_cast<std::uint8_t>(x % 16));
    }
}

using GraphPictureTest = GraphPartsTest;

// The picture carries no colours, so the second reader shows it in its own
// standard palette, which differs from the screen's in colours 1 and 6.
constexpr Rgb24 kReaderPalette[16] = {
    {0, 0, 0},     {255, 255, 255}, {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 170, 0}, {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

// Every pixel must come out in the colour of its colour number.
TEST_F(GraphPictureTest, ASecondReaderDecodesThePictureToTheScreensPixels) {
    const auto pcxtoppm = testing::OnPath("pcxtoppm");
    if (!pcxtoppm) {
        GTEST_SKIP() << "pcxtoppm (netpbm) is not installed";
    }
    for (const GraphicsMode mode : {GraphicsMode::Ega640x350, GraphicsMode::Vga640x480}) {
        graphics().setMode(mode);
        drawPattern(graphics());
        ASSERT_TRUE(SaveGraphPicture(parts_, "C:\\GRAPH.PCX"));
        // The file has to end on a 128-byte boundary, however long its picture data turns out.
        EXPECT_EQ(std::filesystem::file_size(home_ / "GRAPH.PCX") % 128, 0u);
        const auto ppm =
            parsePpm(testing::OutputOf("'" + pcxtoppm->string() + "' -stdpalette '" +
                                       (home_ / "GRAPH.PCX").string() + "' 2>/dev/null"));
        ASSERT_TRUE(ppm);
        ASSERT_EQ(ppm->width, graphics().width());
        ASSERT_EQ(ppm->height, graphics().height());
        // Keyed by colour number and not by colour, because the reader's palette shows both 1 and
        // 15 as white.
        std::map<int, Rgb24> colourOf;
        int wrong = 0;
        for (int y = 0; y < ppm->height; ++y) {
            for (int x = 0; x < ppm->width; ++x) {
                const Rgb24 shown = ppm->pixels[static_cast<std::size_t>(y * ppm->width + x)];
                // emplace keeps an existing entry, so the first pixel of each number fixes its
                // colour and every later one is compared with that.
                const auto [known, added] = colourOf.emplace(graphics().pixel(x, y), shown);
                wrong += !added && known->second != shown;
            }
        }
        EXPECT_EQ(wrong, 0);
        // Without all sixteen numbers on the screen the palette loop below would pass while
        // checking only some of them.
        ASSERT_EQ(colourOf.size(), 16u);
        for (const auto& [index, colour] : colourOf) {
            EXPECT_EQ(colour, kReaderPalette[index]) << "colour " << index;
        }
    }
    EXPECT_TRUE(shown_.empty());
}

TEST_F(GraphPictureTest, AScreenWithoutAPictureIsReported) {
    for (const GraphicsMode mode : {GraphicsMode::Text, GraphicsMode::Cga320x200}) {
        // Messages pile up across the loop, so the second mode would otherwise find two.
        shown_.clear();
        graphics().setMode(mode);
        EXPECT_FALSE(SaveGraphPicture(parts_, "C:\\GRAPH.PCX"));
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0].text, "Monitor type is incorrect for saving the screen. ");
        EXPECT_EQ(shown_[0].kind, message_kind::kNotice);
        EXPECT_FALSE(std::filesystem::exists(home_ / "GRAPH.PCX"));
    }
}

TEST_F(GraphPictureTest, APictureThatCannotBeWrittenIsReportedWithItsName) {
    graphics().setMode(GraphicsMode::Ega640x350);
    EXPECT_FALSE(SaveGraphPicture(parts_, "C:\\NODIR\\GRAPH.PCX"));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, "The picture could not be written: C:\\NODIR\\GRAPH.PCX");
    EXPECT_NE(parts_.fileErrors.FileErrorNumber(), 0);
}

// The drive fills while the picture is written: what reached the disk is
// removed, so no damaged picture is left behind.
TEST_F(GraphPictureTest, APictureCutShortIsRemoved) {
    graphics().setMode(GraphicsMode::Ega640x350);
    drawPattern(graphics());
    // Starts as true so that only the call itself can turn it false.
    bool saved = true;
    {
        // The inner block ends the limit's lifetime before the checks run.
        const testing::FileSizeLimit limit(1000);
        saved = SaveGraphPicture(parts_, "C:\\GRAPH.PCX");
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, "The picture could not be written: C:\\GRAPH.PCX");
    EXPECT_FALSE(std::filesystem::exists(home_ / "GRAPH.PCX"));
}

}  // namespace
}  // namespace vtx
