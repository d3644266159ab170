#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vtx {

enum class GraphicsMode {
    Text,
    Ega640x350,  // 16 colours, two pages
    Vga640x480,  // 16 colours, one page
    // The low-resolution screens of the older adapters, held in the same
    // planes; they have one page each and no picture to save.
    Cga320x200,
    Cga640x200,
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;  // 0..255
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A rectangle of pixels saved from the screen, to be put back later.
struct PixelArea {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> colours;  // row by row
};

// A character the video BIOS wrote into a cell of the framebuffer; bg is
// negative when the cell's clear pixels were left as they were.
struct TextCellMark {
    std::uint8_t ch = ' ';
    std::uint8_t fg = 0;
    int bg = 0;
    friend bool operator==(const TextCellMark&, const TextCellMark&) = default;
};

// The 16-colour planar framebuffer of the graph modes. Each page keeps four bit
// planes of (width / 8) bytes a row, bit 7 the leftmost pixel, as EGA/VGA video
// memory does; the PCX writer reads the planes as they are. Coordinates are
// pixels from the top-left corner; drawing outside the screen is clipped.
// In Text mode there is no framebuffer: drawing does nothing and pixels read 0.
class Graphics {
  public:
    static constexpr int kPlanes = 4;
    // The cells the video BIOS writes characters in.
    static constexpr int kTextCellWidth = 8;
    static constexpr int kTextCellHeight = 14;
    static constexpr int kColours = 16;
    // The palette registers after a mode set, as the EGA BIOS loads them.
    static constexpr std::array<std::uint8_t, kColours> kDefaultPalette{
        0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

    // Clears every page, shows and draws on page 0, and reloads the default
    // palette with the DAC unset.
    void setMode(GraphicsMode mode);
    GraphicsMode mode() const { return mode_; }
    int width() const;
    int height() const;
    int pages() const;
    int bytesPerPlaneRow() const { return width() / 8; }

    // Pages are 0-based, as the adapter numbers them; a page the mode does
    // not have is ignored.
    void setDrawPage(int page);
    void setDisplayPage(int page);
    int drawPage() const { return drawPage_; }
    int displayPage() const { return displayPage_; }

    // Palette register i (0..15) selects one of 64 EGA colours (rgbRGB bits).
    void setPaletteRegister(int index, std::uint8_t egaColour);
    std::uint8_t paletteRegister(int index) const;
    // The colour the display shows for palette index 0..15: the DAC entry the
    // register selects once that entry has been set, else the EGA colour.
    Rgb displayColour(int index) const;
    // The VGA DAC (0..255), set from a picture's palette.
    void setDacColour(int index, Rgb colour);

    std::uint8_t pixel(int x, int y) const;  // on the draw page
    std::uint8_t displayedPixel(int x, int y) const;
    // Drawing is on the draw page; colours are taken modulo 16.
    void setPixel(int x, int y, std::uint8_t colour);
    // A line through a 16-bit style mask (bit 15 first, repeating).
    void line(int x1, int y1, int x2, int y2, std::uint8_t colour, std::uint16_t style = 0xFFFF);
    // Corners in either order, both included.
    void box(int x1, int y1, int x2, int y2, std::uint8_t colour, bool filled);
    // Flood fill from a point up to a border colour: every pixel reached
    // without crossing a border pixel takes the colour.
    void fill(int x, int y, std::uint8_t colour, std::uint8_t border);
    void clear(std::uint8_t colour = 0);

    // The corners are included; the part off the screen is not saved. An area
    // whose colours do not match its size is not restored.
    PixelArea save(int left, int top, int right, int bottom) const;
    void restore(const PixelArea& area);

    // One row of one bit plane of a page, as video memory holds it; nullptr
    // outside the framebuffer. Asking for a row to write counts as a change.
    const std::uint8_t* planeRow(int page, int plane, int y) const;
    std::uint8_t* planeRow(int page, int plane, int y);

    // Which cells of a page hold a character as it was written, so that a
    // display too coarse for the pixels can show the text as text. A cell is
    // marked after its pixels are drawn (row and column from 1, on the draw
    // page) and forgotten once any of its pixels is drawn over.
    void markTextCell(int row, int col, const TextCellMark& mark);
    // nullopt for an unmarked cell, or one off the page.
    std::optional<TextCellMark> textCell(int page, int row, int col) const;
    int textCellRows() const { return height() / kTextCellHeight; }
    int textCellColumns() const { return width() / kTextCellWidth; }

    // Grows with every change, so frontends know when to draw again.
    std::uint64_t revision() const { return revision_; }

  private:
    std::uint8_t pixelOn(int page, int x, int y) const;
    // Draws without counting a change; the caller counts one per operation.
    void put(int x, int y, std::uint8_t colour);
    void changed() { ++revision_; }
    bool inside(int x, int y) const;
    std::optional<TextCellMark>* textCellAt(int page, int row, int col);
    void forgetTextCells(int page);
    bool hasPage(int page) const { return page >= 0 && page < pages(); }
    std::size_t byteOffset(int x, int y) const;

    GraphicsMode mode_ = GraphicsMode::Text;
    int drawPage_ = 0;
    int displayPage_ = 0;
    std::array<std::uint8_t, kColours> palette_ = kDefaultPalette;
    std::array<Rgb, 256> dac_{};
    std::bitset<256> dacSet_;
    std::vector<std::vector<std::uint8_t>> planes_;  // [page * 4 + plane]
    // [page][cell] for every text cell; marks_ counts the marked ones so that
    // drawing on a page without text costs nothing more.
    std::vector<std::vector<std::optional<TextCellMark>>> textCells_;
    int marks_ = 0;
    std::uint64_t revision_ = 0;
};

}  // namespace vtx
