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

void RasterBuilder::cover(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    if (!covered_) {
        left_ = x;
        top_ = y;
        right_ = x + width;
        bottom_ = y + height;
        covered_ = true;
        return;
    }
    left_ = std::min(left_, x);
    top_ = std::min(top_, y);
    right_ = std::max(right_, x + width);
    bottom_ = std::max(bottom_, y + height);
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
