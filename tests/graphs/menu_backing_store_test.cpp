/*
 * Saves the pixels under a menu and puts them back, using one call for both: SaveOrRestore saves
 * when nothing is held and restores when something is. The tests follow held() through this switch
 * and compare the whole screen afterwards. They also pin the buffer size for each screen code,
 * since that size decides whether the save happens at all, and the beep given when there is no
 * graphics screen.
 */
#include "graphs/menu_backing_store.h"

#include <gtest/gtest.h>

#include <vector>

namespace vtx {
namespace {

Graphics patterned(GraphicsMode mode) {
    Graphics graphics;
    graphics.setMode(mode);
    for (int y = 0; y < graphics.height(); ++y) {
        for (int x = 0; x < graphics.width(); ++x) {
            // Blocks of 3 x 5 pixels in changing colours make a shift by a few pixels show up as
            // wrong ones.
            graphics.setPixel(x, y, static_cast<std::uint8_t>((x / 3 + y / 5) % 16));
        }
    }
    return graphics;
}

std::vector<std::uint8_t> pixelsOf(const Graphics& graphics) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < graphics.height(); ++y) {
        for (int x = 0; x < graphics.width(); ++x) {
            // Row by row, so pixel (x, y) is found at y * width + x.
            pixels.push_back(graphics.pixel(x, y));
        }
    }
    return pixels;
}

constexpr std::int64_t kPlenty = 1 << 20;

// A menu of 5 x 10 cells at row 2, column 3: the pixels under it come back,
// and only those.
TEST(MenuBackingStore, TheCellsUnderTheMenuComeBackInTheModesTextGrid) {
    const struct {
        int code;
        GraphicsMode mode;
        int cellWidth, cellHeight;
    } cases[] = {
        {5, GraphicsMode::Ega640x350, 8, 14},
        {8, GraphicsMode::Vga640x480, 8, 16},
        {4, GraphicsMode::Cga320x200, 8, 8},
        {6, GraphicsMode::Cga640x200, 8, 8},
    };
    for (const auto& c : cases) {
        Graphics graphics = patterned(c.mode);
        const std::vector<std::uint8_t> before = pixelsOf(graphics);
        Speaker speaker;
        MenuBackingStore store;
        store.SaveOrRestore(graphics, speaker, c.code, kPlenty, {2, 3, 5, 10});
        EXPECT_TRUE(store.held());
        // Wipes the screen between the two calls, so a pixel that has its old value again must
        // come from the store, and one outside the menu must stay 15.
        graphics.clear(15);
        store.SaveOrRestore(graphics, speaker, c.code, kPlenty, {2, 3, 5, 10});
        EXPECT_FALSE(store.held());
        // Rows and columns count from 1: column 3 starts after two cells and row 2 after one. For
        // code 5 the area is x 16 to 95 and y 14 to 83.
        const int left = 2 * c.cellWidth;
        const int top = c.cellHeight;
        const int right = left + 10 * c.cellWidth - 1;
        const int bottom = top + 5 * c.cellHeight - 1;
        int wrong = 0;
        for (int y = 0; y < graphics.height(); ++y) {
            for (int x = 0; x < graphics.width(); ++x) {
                const bool under = x >= left && x <= right && y >= top && y <= bottom;
                const std::uint8_t expected =
                    under ? before[static_cast<std::size_t>(y * graphics.width() + x)] : 15;
                wrong += graphics.pixel(x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "code " << c.code;
        EXPECT_EQ(speaker.beeps(), 0);
    }
}

TEST(MenuBackingStore, WithoutRoomForTheBufferTheMenuDrawsOverTheGraph) {
    Graphics graphics = patterned(GraphicsMode::Ega640x350);
    Speaker speaker;
    MenuBackingStore store;
    // 10 cells of 8 pixels in 4 planes, 5 rows of 14 pixels, and 4 bytes of size.
    const std::int64_t buffer = 4 + 10 * 4 * 70;
    EXPECT_EQ(SaveBufferBytes(5, 80, 70), buffer);
    // One byte short of 2804 is refused. As nothing is held then, the next call is again a save,
    // not a restore.
    store.SaveOrRestore(graphics, speaker, 5, buffer - 1, {2, 3, 5, 10});
    EXPECT_FALSE(store.held());
    store.SaveOrRestore(graphics, speaker, 5, buffer, {2, 3, 5, 10});
    EXPECT_TRUE(store.held());
}

TEST(MenuBackingStore, BufferSizeFollowsBitsAndPlanesOfTheMode) {
    const struct {
        int code, width, height;
        std::int64_t bytes;
    } cases[] = {
        {5, 81, 2, 4 + 11 * 4 * 2}, {8, 8, 16, 4 + 1 * 4 * 16}, {4, 81, 2, 4 + 21 * 2},
        {6, 81, 2, 4 + 11 * 2},     {7, 16, 3, 4 + 2 * 3},      {9, 81, 2, 4 + 81 * 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveBufferBytes(c.code, c.width, c.height), c.bytes) << "code " << c.code;
    }
}

TEST(MenuBackingStore, WithoutGraphicsItBeeps) {
    // No mode is ever set on this screen.
    Graphics graphics;
    Speaker speaker;
    MenuBackingStore store;
    store.SaveOrRestore(graphics, speaker, 3, kPlenty, {2, 3, 5, 10});
    EXPECT_EQ(speaker.beeps(), 1);
    EXPECT_FALSE(store.held());
}

}  // namespace
}  // namespace vtx
