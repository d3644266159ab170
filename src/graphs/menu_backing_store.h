#pragma once

#include <cstdint>
#include <optional>

#include "platform/graphics.h"
#include "platform/speaker.h"

namespace vtx {

// Text cells of a pull-down menu over a graph: the top-left cell (1-based)
// and the size in cells.
struct MenuCells {
    int row = 1;
    int col = 1;
    int height = 0;
    int width = 0;
};

// The pixels under one pull-down menu opened over a graph.
class MenuBackingStore {
  public:
    // The first call saves the pixels under the cells in the text grid of
    // the screen mode code; the next puts them back and frees them. When the
    // free memory is smaller than the mode's save buffer nothing is saved and
    // the menu draws over the graph. Code 3 has no graphics: it beeps.
    void SaveOrRestore(Graphics& graphics, Speaker& speaker, int screenMode,
                       std::int64_t freeMemory, const MenuCells& cells);
    bool held() const { return saved_.has_value(); }

  private:
    std::optional<PixelArea> saved_;
};

// The bytes the screen-save operation needs for a rectangle of pixels in a
// screen mode: 4 bytes of size, then every row in every plane, whole bytes.
std::int64_t SaveBufferBytes(int screenMode, int widthPixels, int heightPixels);

}  // namespace vtx
