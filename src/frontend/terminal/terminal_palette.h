#pragma once

#include "platform/graphics.h"

namespace vtx {

// The colours a terminal offers, and which of them stands for each colour of
// the PC display. With 256 colours the PC colours are taken from the fixed
// colour cube, so they look as on the PC whatever theme the terminal has;
// with 8 or 16 they are the terminal's own ANSI colours.
class TerminalPalette {
  public:
    // `colours` as the terminal reports it: 0 (none), 8, 16, 256 or more.
    explicit TerminalPalette(int colours);

    struct Ink {
        short colour = 0;
        bool bold = false;  // bright on a terminal of eight colours
    };
    // A PC text colour 0..15 (blue 1, green 2, red 4, bright + 8).
    Ink text(int pcColour) const;
    // The terminal colour closest to a colour the graphics display shows.
    short nearest(Rgb rgb) const;

    bool hasColour() const { return depth_ != Depth::None; }
    bool hasBrightBackgrounds() const { return depth_ == Depth::Sixteen || depth_ == Depth::Full; }

  private:
    enum class Depth { None, Eight, Sixteen, Full };
    Depth depth_;
};

}  // namespace vtx
