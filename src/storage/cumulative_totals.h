#pragma once

#include <string>
#include <vector>

namespace vtx {

struct Services;

// The running totals of a cumulative review, one single-precision total per
// channel, and whether a channel froze at the limit: a frozen channel stays
// at 0 for the rest of the review.
struct CumulativeTotals {
    std::vector<float> totals;
    std::vector<bool> frozen;

    void reset(int channels);
    // Every total back at 0, the frozen channels still frozen.
    void restart();
};

// The limit a total may not pass.
inline constexpr double kTotalLimit = 1E+38;

// Before an addition the texts of the total and of the value are brought to
// the same digits when they are the same number written shorter: both in
// exponent form with different numbers of decimals, and the shorter one's
// mantissa equal to the longer one's as far as it goes. The shorter then
// takes the longer one's remaining digits and exponent, so that a record
// added and taken away again leaves the total where it was.
void AlignForAddition(float& total, float& value);

// Adds `factor` (+1, -1) times the value to channel `channel`'s total (from
// 1) unless the channel is frozen. A total passing +-1E+38 is reported
// ("The value for channel # n is at its limit. Resetting to zero."), frozen
// and set to 0.
void AddToTotal(Services& services, CumulativeTotals& totals, int channel, float value, int factor);

}  // namespace vtx
