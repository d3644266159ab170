#pragma once

#include <span>

namespace vtx {

// The Y limits of a graph and the digit position its labels are written by.
struct YLimits {
    double minimum = 0;
    double maximum = 0;
};

// Widens the limits to take every value with a margin of a tenth of its
// distance from the minimum, the first value starting both when `first` is
// set; then keeps them within one value span of the extremes. Equal limits
// open by a tenth of their size each way (-1 and 1 for 0), inverted ones are
// swapped.
YLimits AutoscaleY(std::span<const double> values, YLimits limits, bool first);

// Equal limits opened, inverted ones swapped, as a fixed range is drawn.
YLimits OpenYLimits(YLimits limits);

// The increment and label digit position of a range (maximum - minimum) by
// the nice-number table; none above its last row.
struct NiceStep {
    double increment = 0;
    int digitPosition = 0;
    bool rounds = false;
};
NiceStep NiceStepOf(double range);

// Moves the limits outwards by increments of the range's step until the
// digit at the step's position is 0 or 5 and the digits after it are cut;
// a range above the table's last row, or of digit position 5, is not
// rounded. The digit position comes back for the labels.
int RoundYLimits(YLimits& limits);

}  // namespace vtx
