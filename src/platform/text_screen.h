#pragma once

#include <cstdint>
#include <vector>

namespace vtx {

// One character cell of the PC text screen: a code page 437 character and a
// text attribute (foreground + 16 x background, bit 7 blink).
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape {
    Underline,  // the two bottom scan lines: overwrite
    HalfBlock,  // the lower half of the cell: insert
};

// The text screen as a plain value: 80 columns by 25, 43 or 50 rows. Rows and
// columns are 1-based, as the program addresses video memory. Subsystems write
// cells; frontends compare with what they last showed and draw the difference.
class TextScreen {
  public:
    static constexpr int kColumns = 80;

    explicit TextScreen(int rows = 25);

    int rows() const { return rows_; }
    int columns() const { return kColumns; }
    // Changes the text mode height (25, 43 or 50); the screen is cleared.
    void setRows(int rows);

    bool contains(int row, int col) const;
    // Cells outside the screen read as a blank and ignore writes, as writes
    // past the end of video memory do no harm on the PC.
    Cell cell(int row, int col) const;
    void setCell(int row, int col, Cell cell);
    void clear(std::uint8_t attr = 0x07);

    int cursorRow() const { return cursorRow_; }
    int cursorCol() const { return cursorCol_; }
    void setCursor(int row, int col);
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    CursorShape cursorShape() const { return cursorShape_; }
    void setCursorShape(CursorShape shape) { cursorShape_ = shape; }

    friend bool operator==(const TextScreen&, const TextScreen&) = default;

  private:
    int rows_;
    std::vector<Cell> cells_;
    int cursorRow_ = 1;
    int cursorCol_ = 1;
    bool cursorVisible_ = true;
    CursorShape cursorShape_ = CursorShape::Underline;
};

}  // namespace vtx
