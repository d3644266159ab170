// The title picture the build drew into the installation.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "formats/pcx.h"
#include "host_tools.h"
#include "platform/graphics.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

const fs::path kPicture = fs::path(VANTRIX_HOME_DIR) / "VxTitle.PCX";

// Reads in binary mode, so no byte is changed as a line ending. A file that cannot be opened gives
// an empty vector.
std::vector<std::uint8_t> readPicture() {
    std::ifstream in(kPicture, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TitlePicture, DecodesAs640By350InTheEgaColours) {
    const auto picture = DecodePcx(readPicture());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, 350);
    EXPECT_TRUE(picture->planar);
    ASSERT_TRUE(picture->palette);
    Graphics graphics;
    graphics.setMode(GraphicsMode::Ega640x350);
    // Nothing has changed the palette since setMode, so these are the mode's own colours, and the
    // palette stored in the picture has to equal them entry by entry.
    for (int i = 0; i < Graphics::kColours; ++i) {
        EXPECT_EQ((*picture->palette)[static_cast<std::size_t>(i)], graphics.displayColour(i))
            << "colour " << i;
    }
    // A page of one colour would leave a single value in the set.
    const std::set<std::uint8_t> used(picture->pixels.begin(), picture->pixels.end());
    EXPECT_GE(used.size(), 6u) << "a picture, not a blank page";
}

TEST(TitlePicture, StartUpShowsIt) {
    Disk disk(VANTRIX_HOME_DIR);
    Graphics graphics;
    graphics.setMode(GraphicsMode::Ega640x350);
    ASSERT_EQ(ShowPicture(disk, graphics, "C:\\VxTitle.PCX", 1), 0);
    const auto picture = DecodePcx(readPicture());
    ASSERT_TRUE(picture);
    // The picture was shown on page 1, so that page is selected before its pixels are read back.
    graphics.setDrawPage(1);
    int wrong = 0;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Adds 1 for a pixel that differs, so that a bad picture gives one failure with a
            // count instead of up to 224000 failures. Pixels are stored row by row: x 5 in row 2
            // is index 2 * 640 + 5 = 1285.
            wrong += graphics.pixel(x, y) != picture->pixels[static_cast<std::size_t>(y * 640 + x)];
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(TitlePicture, ImageToolsReadIt) {
    const auto identify = testing::OnPath("identify");
    if (!identify) {
        GTEST_SKIP() << "identify (ImageMagick) is not installed";
    }
    // The quotes keep a path with blanks in one piece, and 2>&1 brings the tool's error text into
    // the compared output, where a failure shows it.
    const std::string command =
        "'" + identify->string() + "' -format '%wx%h' '" + kPicture.string() + "' 2>&1";
    EXPECT_EQ(testing::OutputOf(command), "640x350");
}

}  // namespace
}  // namespace vtx
