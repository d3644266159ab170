// The title picture the build drew into the installation.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formats/pcx.h"
#include "platform/graphics.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

const fs::path kPicture = fs::path(VANTRIX_HOME_DIR) / "VxTitle.PCX";

std::vector<std::uint8_t> readPicture() {
    std::ifstream in(kPicture, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<fs::path> onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / program;
        if (end > start && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::string outputOf(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    pclose(pipe);
    return output;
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
    for (int i = 0; i < Graphics::kColours; ++i) {
        EXPECT_EQ((*picture->palette)[static_cast<std::size_t>(i)], graphics.displayColour(i))
            << "colour " << i;
    }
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
    graphics.setDrawPage(1);
    int wrong = 0;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            wrong += graphics.pixel(x, y) != picture->pixels[static_cast<std::size_t>(y * 640 + x)];
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(TitlePicture, ImageToolsReadIt) {
    const auto identify = onPath("identify");
    if (!identify) {
        GTEST_SKIP() << "identify (ImageMagick) is not installed";
    }
    const std::string command =
        "'" + identify->string() + "' -format '%wx%h' '" + kPicture.string() + "' 2>&1";
    EXPECT_EQ(outputOf(command), "640x350");
}

}  // namespace
}  // namespace vtx
