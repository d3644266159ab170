/*
 * Keeps one rectangle of screen pixels while a menu covers it, switching between saving and
 * restoring on alternate calls. Whether an area is held decides which of the two a call does, so
 * calls must come in pairs around the menu.
 */
#include "graphs/menu_backing_store.h"

#include "graphs/graph_screen.h"

namespace vtx {

namespace {

constexpr int kNoGraphics = 3;
constexpr std::int64_t kSizeBytes = 4;

int bitsPerPixel(int screenMode) {
    switch (screenMode) {
        case 4:
            return 2;
        case 9:
            return 8;
        default:
            return 1;
    }
}

int planes(int screenMode) {
    return screenMode == 5 || screenMode == 8 ? 4 : 1;
}

}  // namespace

std::int64_t SaveBufferBytes(int screenMode, int widthPixels, int heightPixels) {
    // Part bytes round up: 10 pixels at 2 bits are 20 bits, so 3 bytes a row. The 64-bit width
    // keeps the product from overflowing an int.
    const std::int64_t rowBytes = (std::int64_t{widthPixels} * bitsPerPixel(screenMode) + 7) / 8;
    return kSizeBytes + rowBytes * planes(screenMode) * heightPixels;
}

void MenuBackingStore::SaveOrRestore(Graphics& graphics, Speaker& speaker, int screenMode,
                                     std::int64_t freeMemory, const MenuCells& cells) {
    if (screenMode == kNoGraphics) {
        speaker.beep();
        return;
    }
    // Restoring ignores the cells and the free memory passed in; the saved area goes back where it
    // came from.
    if (saved_) {
        graphics.restore(*saved_);
        saved_.reset();
        return;
    }
    const TextGrid grid = TextGridOf(screenMode);
    const int cellWidth = graphics.width() / grid.columns;
    const int cellHeight = graphics.height() / grid.rows;
    const int left = (cells.col - 1) * cellWidth;
    const int top = (cells.row - 1) * cellHeight;
    const int width = cells.width * cellWidth;
    const int height = cells.height * cellHeight;
    if (width <= 0 || height <= 0 || SaveBufferBytes(screenMode, width, height) > freeMemory) {
        return;
    }
    // The corners are inclusive, hence the - 1.
    saved_ = graphics.save(left, top, left + width - 1, top + height - 1);
}

}  // namespace vtx
