#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/graphics.h"
#include "platform/text_screen.h"

namespace vtx {

// Which half of their blink the blinking parts of the text screen are in:
// characters with attribute bit 7 and the cursor.
struct BlinkPhase {
    bool textShown = true;
    bool cursorShown = true;
    friend bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};

// The PC display as a window shows it, one 0x00RRGGBB pixel per pixel of
// the display: the text screen in the 8 x 14 character set (640 x 350 for 25
// rows) or the displayed graphics page at the mode's own size. Keeps what it
// painted last and paints again only what changed.
class WindowCanvas {
  public:
    struct Rect {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        friend bool operator==(const Rect&, const Rect&) = default;
    };

    // The 16 PC text colours: the EGA colours of the default palette.
    static std::uint32_t textColour(int index);

    // Paints the frame (the text screen with the mouse pointer) where it
    // differs from the last paint; the pixels it changed, nullopt for none.
    // A change of size or from graphics repaints everything.
    std::optional<Rect> paintText(const TextScreen& frame, BlinkPhase phase);
    std::optional<Rect> paintGraphics(const Graphics& graphics);
    // Forgets what was painted, so that the next paint covers everything.
    void forget();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    std::uint32_t pixel(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y) * width_ + x];
    }

  private:
    struct GraphicsFrame {
        std::uint64_t revision = 0;
        GraphicsMode mode = GraphicsMode::Text;
        friend bool operator==(const GraphicsFrame&, const GraphicsFrame&) = default;
    };

    void resize(int width, int height);
    bool cellChanged(const TextScreen& frame, BlinkPhase phase, int row, int col) const;
    void paintCell(const TextScreen& frame, BlinkPhase phase, int row, int col);

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::optional<TextScreen> textShown_;
    BlinkPhase phaseShown_;
    std::optional<GraphicsFrame> graphicsShown_;
};

}  // namespace vtx
