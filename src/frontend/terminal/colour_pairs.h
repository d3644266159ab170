#pragma once

#include <unordered_map>

namespace vtx {

// Curses colour pairs, given out as colour combinations are first drawn.
// Pair 0 is the terminal's default, set to the colours of a blank PC screen.
class ColourPairs {
  public:
    // `available` is the number of pairs the terminal has, pair 0 included.
    ColourPairs(int available, short ink, short paper);

    // The pair that draws `ink` on `paper`. When the pairs are used up they
    // are all given out afresh and resets() grows: cells drawn before then
    // must be drawn again.
    short pairFor(short ink, short paper);
    int resets() const { return resets_; }

  private:
    static int keyOf(short ink, short paper) { return (ink << 16) | (paper & 0xFFFF); }
    void startOver();

    int available_;
    short defaultInk_;
    short defaultPaper_;
    std::unordered_map<int, short> pairs_;
    short next_ = 1;
    int resets_ = 0;
};

}  // namespace vtx
