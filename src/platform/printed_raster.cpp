/*
 * Gathers a page's graphics into one picture. RasterBuilder widens a box through cover() and notes
 * black dots through set(); build() then lays them out row by row in a PrintedRaster of that box's
 * size. A dot given to set() must lie in room that cover() accepted, since build() indexes the
 * dots without checking them.
 */
#include "platform/printed_raster.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace vtx {

bool PrintedRaster::black(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return false;
    }
    return dots[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)] != 0;
}

int PrintedRaster::blackDots() const {
    return std::accumulate(dots.begin(), dots.end(), 0);
}

void RasterBuilder::resolution(int dotsPerInch, int rowsPerInch) {
    if (dotsPerInch_ == 0) {
        dotsPerInch_ = dotsPerInch;
        rowsPerInch_ = rowsPerInch;
    }
}

bool RasterBuilder::cover(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0 || x < 0 || y < 0) {
        return false;
    }
    // The stored bounds mean nothing until a first box is covered, so that one is taken whole.
    const int left = covered_ ? std::min(left_, x) : x;
    const int top = covered_ ? std::min(top_, y) : y;
    const int right = covered_ ? std::max(right_, x + width) : x + width;
    const int bottom = covered_ ? std::max(bottom_, y + height) : y + height;
    // A box of 4096 by 4096 dots equals kMostDots and passes; one more column is refused. The new
    // bounds are still locals, so a refusal leaves the old box intact.
    if (static_cast<std::int64_t>(right - left) * (bottom - top) > kMostDots) {
        return false;
    }
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    covered_ = true;
    return true;
}

void RasterBuilder::set(int x, int y) {
    black_.emplace_back(x, y);
}

PrintedRaster RasterBuilder::build() const {
    PrintedRaster raster;
    if (!covered_) {
        return raster;
    }
    raster.dotsPerInch = dotsPerInch_;
    raster.rowsPerInch = rowsPerInch_;
    raster.left = left_;
    raster.top = top_;
    raster.width = right_ - left_;
    raster.height = bottom_ - top_;
    raster.dots.assign(
        static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height), 0);
    for (const auto& [x, y] : black_) {
        raster.dots[static_cast<std::size_t>(y - top_) * static_cast<std::size_t>(raster.width) +
                    static_cast<std::size_t>(x - left_)] = 1;
    }
    return raster;
}

void RasterBuilder::clear() {
    *this = RasterBuilder{};
}

}  // namespace vtx
