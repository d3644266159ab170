#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "frontend/terminal/colour_pairs.h"
#include "frontend/terminal/terminal_images.h"
#include "frontend/terminal/terminal_palette.h"
#include "frontend/terminal_cursor.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/text_screen.h"

struct screen;  // the curses SCREEN

namespace vtx {

// The terminal as a display, through curses: shows the text screen, or the
// displayed graphics page as an image or in cells, or a notice while the
// window is too small for the text mode. Keeps the frame it last sent and sends only cells
// that changed since.
//
// Attribute bit 7 is blink on a terminal that can blink; on one that cannot it
// gives a bright background where the terminal has sixteen colours.
class TerminalDisplay {
  public:
    TerminalDisplay() = default;
    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;
    ~TerminalDisplay();

    bool open(std::string& error);
    void close();
    // Gives the terminal back to the shell (its modes and screen) ...
    void suspend();
    // ... and takes it again, drawing everything anew.
    void resume();
    // The terminal lost what it showed (a stop and continue): draw it all again.
    void repaint();

    // The window may have changed its size (a SIGWINCH, a continue): the next
    // show() reads it. Between these it is not asked for at every frame.
    void noteResize() { sizeStale_ = true; }

    // The mouse pointer is drawn once the terminal has reported the mouse.
    void show(const TextScreen& screen, const Mouse& mouse, bool mouseReported,
              const Graphics& graphics);
    void bell();
    // The terminal said it can show images: graphics screens go out as
    // images from then on. The kitty protocol is kept once offered, since it
    // draws in true colour and scales the image itself.
    void offerImages(ImageProtocol protocol);

    // The last show() put up the size notice instead of the screen.
    bool showsSizeNotice() const { return noticeSize_.has_value(); }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // Raw sequences for when curses cannot be called (signal handlers): what
    // puts cursor, attributes and the shell's screen back, and what brings
    // the program's screen again.
    std::string hostSequence() const;
    std::string programSequence() const;

  private:
    struct CellStyle {
        short pair = 0;
        unsigned attributes = 0;
    };
    struct CursorLook {
        bool visible = false;
        CursorShape shape = CursorShape::Underline;
        friend bool operator==(const CursorLook&, const CursorLook&) = default;
    };
    struct GraphicsFrame {
        std::uint64_t revision = 0;
        GraphicsMode mode = GraphicsMode::Text;
        int rows = 0;
        int columns = 0;
        friend bool operator==(const GraphicsFrame&, const GraphicsFrame&) = default;
    };
    struct Size {
        int rows = 0;
        int columns = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };

    void fitToWindow();
    void forgetFrames();
    void showText(const TextScreen& screen, const Mouse& mouse, bool mouseReported);
    void showGraphics(const Graphics& graphics);
    void showImage(const Graphics& graphics);
    // Takes the screen back from an image before cells are drawn again.
    void leaveImage();
    // The window in pixels, or 8 x 16 pixels a cell when it does not say.
    std::pair<int, int> windowPixels() const;
    void showSizeNotice(int neededRows);
    void drawCell(int row, int col, Cell cell);
    void drawGlyph(int row, int col, char32_t glyph, const CellStyle& style);
    CellStyle styleOf(std::uint8_t attribute);
    void sendCursor(CursorLook look);

    ::screen* screen_ = nullptr;
    std::optional<TerminalPalette> palette_;
    std::optional<ColourPairs> pairs_;
    std::array<std::optional<CellStyle>, 256> styles_{};
    bool blinks_ = false;
    int rows_ = 0;
    int columns_ = 0;

    std::optional<TextScreen> shown_;
    std::optional<GraphicsFrame> graphicsShown_;
    ImageProtocol images_ = ImageProtocol::Cells;
    bool imageShown_ = false;
    std::optional<Size> noticeSize_;
    bool sizeStale_ = true;
    std::optional<CursorLook> cursorSent_;

    // Terminal capabilities, read at open().
    CursorCodes cursor_;
    std::string plainAttributes_;
    std::string enterProgramScreen_;
    std::string leaveProgramScreen_;
};

}  // namespace vtx
