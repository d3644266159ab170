/*
 * Numbers colour combinations in the order they are first asked for and remembers them in a map,
 * so that init_pair runs just for a combination not yet in it.
 */
#include "frontend/terminal/colour_pairs.h"

#include <curses.h>

#include <algorithm>

namespace vtx {

namespace {

// init_pair takes the pair number as a short.
constexpr int kLargestPairNumber = 32767;

}  // namespace

ColourPairs::ColourPairs(int available, short ink, short paper)
    : available_(std::min(available, kLargestPairNumber + 1)),
      defaultInk_(ink),
      defaultPaper_(paper) {
    startOver();
}

void ColourPairs::startOver() {
    pairs_.clear();
    pairs_[keyOf(defaultInk_, defaultPaper_)] = 0;
    next_ = 1;
}

short ColourPairs::pairFor(short ink, short paper) {
    const auto found = pairs_.find(keyOf(ink, paper));
    if (found != pairs_.end()) {
        return found->second;
    }
    // With no pair besides 0, every other combination falls back on the default colours.
    if (available_ <= 1) {
        return 0;
    }
    if (next_ >= available_) {
        startOver();
        ++resets_;
    }
    const short pair = next_++;
    init_pair(pair, ink, paper);
    pairs_[keyOf(ink, paper)] = pair;
    return pair;
}

}  // namespace vtx
