#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace vtx {

// The graphics a page printed (Epson bit images, PCL raster rows), as one
// picture: the box the printed rows and columns cover, measured in dots of
// the graphics' resolution from the sheet's left and top edges, and its
// dots row by row.
struct PrintedRaster {
    int dotsPerInch = 0;             // across
    int rowsPerInch = 0;             // down
    int left = 0;                    // dots from the sheet's left edge
    int top = 0;                     // rows from the sheet's top edge
    int width = 0;                   // dots
    int height = 0;                  // rows
    std::vector<std::uint8_t> dots;  // width x height, 1 a black dot

    bool empty() const { return width == 0 || height == 0; }
    // Whether the dot at (x, y) of the box is black; false outside it.
    bool black(int x, int y) const;
    int blackDots() const;
};

// Collects the graphics of a page as they are printed: each row or band
// widens the box by the room it covers, white dots included.
class RasterBuilder {
  public:
    static constexpr std::int64_t kMostDots = std::int64_t{1} << 24;

    // The resolution of the page's graphics: the first printed decides.
    void resolution(int dotsPerInch, int rowsPerInch);
    bool hasResolution() const { return dotsPerInch_ > 0; }
    int dotsPerInch() const { return dotsPerInch_; }
    int rowsPerInch() const { return rowsPerInch_; }

    // The room of `width` dots by `height` rows from (x, y) is printed;
    // false, and nothing covered, when the picture would pass the most dots
    // a sheet is read with.
    bool cover(int x, int y, int width, int height);
    void set(int x, int y);

    bool empty() const { return !covered_; }
    PrintedRaster build() const;
    void clear();

  private:
    int dotsPerInch_ = 0;
    int rowsPerInch_ = 0;
    bool covered_ = false;
    int left_ = 0;
    int top_ = 0;
    int right_ = 0;   // one past
    int bottom_ = 0;  // one past
    std::vector<std::pair<int, int>> black_;
};

}  // namespace vtx
