#include "frontend/terminal/terminal_images.h"

#include <gtest/gtest.h>

#include <string>

namespace vtx {
namespace {

ScaledPage pageOf(int width, int height, std::vector<std::uint8_t> indices) {
    ScaledPage page;
    page.width = width;
    page.height = height;
    page.indices = std::move(indices);
    page.colours[1] = {255, 0, 0};
    page.colours[2] = {0, 128, 255};
    return page;
}

TEST(TerminalImages, SixelsGiveEachColourOfABandOneRunLengthRow) {
    const struct {
        const char* name;
        ScaledPage page;
        std::string body;
    } cases[] = {
        // One column of 6 rows in colour 1: all six bits, '?' + 63.
        {"one band", pageOf(1, 6, {1, 1, 1, 1, 1, 1}), "#1;2;100;0;0#1~"},
        // 5 wide: colour 1 on the top row, colours 0 and 2 below (bit 2: 'A').
        {"two colours", pageOf(5, 2, {1, 1, 1, 1, 1, 0, 0, 2, 2, 0}),
         "#0;2;0;0;0#1;2;100;0;0#2;2;0;50;100#0AA??A$#1!5@$#2??AA"},
        // Seven rows: a second band after '-', and no '-' after the last.
        {"two bands", pageOf(1, 7, {2, 2, 2, 2, 2, 2, 2}), "#2;2;0;50;100#2~-#2@"},
    };
    for (const auto& c : cases) {
        const std::string image = sixelImage(c.page);
        const std::string head = "\x1bP0;1;0q\"1;1;" + std::to_string(c.page.width) + ';' +
                                 std::to_string(c.page.height);
        ASSERT_TRUE(image.starts_with(head)) << c.name;
        ASSERT_TRUE(image.ends_with("\x1b\\")) << c.name;
        EXPECT_EQ(image.substr(head.size(), image.size() - head.size() - 2), c.body) << c.name;
    }
}

TEST(TerminalImages, ScalingTakesTheNearestPixelOfTheDisplayedPage) {
    Graphics graphics;
    graphics.setMode(GraphicsMode::Ega640x350);
    graphics.setDrawPage(1);
    graphics.box(320, 0, 639, 349, 9, true);
    graphics.setDisplayPage(1);
    const ScaledPage page = scalePage(graphics, 4, 2);
    EXPECT_EQ(page.indices, (std::vector<std::uint8_t>{0, 0, 9, 9, 0, 0, 9, 9}));
    EXPECT_EQ(page.colours[9], graphics.displayColour(9));
    EXPECT_EQ(scalePage(graphics, 1280, 700).indices.size(), 1280u * 700u);
    EXPECT_TRUE(scalePage(Graphics{}, 10, 10).indices.empty());
}

// The payload is the base64 of the file, split after 4096 characters; only
// the first chunk carries the keys.
TEST(TerminalImages, KittyImagesGoInChunksOfBase64) {
    const std::vector<std::uint8_t> small = {'M', 'a', 'n', 'y'};
    EXPECT_EQ(kittyImage(small, 80, 24),
              "\x1b_Ga=T,f=100,i=1,c=80,r=24,C=1,q=2,m=0;TWFueQ==\x1b\\");

    const std::vector<std::uint8_t> large(4000, 0xFF);  // 5336 characters of base64
    const std::string image = kittyImage(large, 100, 29);
    const std::string first = "\x1b_Ga=T,f=100,i=1,c=100,r=29,C=1,q=2,m=1;";
    ASSERT_TRUE(image.starts_with(first));
    const std::size_t secondAt = first.size() + 4096 + 2;
    EXPECT_EQ(image.substr(secondAt, 8), "\x1b_Gm=0;/");
    EXPECT_EQ(image.size(), secondAt + 7 + (5336 - 4096) + 2);
}

}  // namespace
}  // namespace vtx
