/*
 * Stores the screen row by row in one array, with every cell access checked against the current
 * height, which is 25 for any unsupported row count.
 */
#include "platform/text_screen.h"

#include <algorithm>

namespace vtx {

namespace {

int validRows(int rows) {
    return (rows == 43 || rows == 50) ? rows : 25;
}

}  // namespace

TextScreen::TextScreen(int rows)
    : rows_(validRows(rows)), cells_(static_cast<std::size_t>(rows_ * kColumns)) {}

void TextScreen::setRows(int rows) {
    rows_ = validRows(rows);
    cells_.assign(static_cast<std::size_t>(rows_ * kColumns), Cell{});
    // From 50 rows to 25, a cursor on row 40 moves to row 25; the column stays valid because the
    // width is fixed.
    cursorRow_ = std::min(cursorRow_, rows_);
}

bool TextScreen::contains(int row, int col) const {
    return row >= 1 && row <= rows_ && col >= 1 && col <= kColumns;
}

Cell TextScreen::cell(int row, int col) const {
    if (!contains(row, col)) {
        return Cell{};
    }
    // Row 2, column 1 is index 80.
    return cells_[static_cast<std::size_t>((row - 1) * kColumns + (col - 1))];
}

void TextScreen::setCell(int row, int col, Cell cell) {
    if (contains(row, col)) {
        cells_[static_cast<std::size_t>((row - 1) * kColumns + (col - 1))] = cell;
    }
}

void TextScreen::clear(std::uint8_t attr) {
    std::fill(cells_.begin(), cells_.end(), Cell{' ', attr});
}

void TextScreen::setCursor(int row, int col) {
    cursorRow_ = std::clamp(row, 1, rows_);
    cursorCol_ = std::clamp(col, 1, kColumns);
}

}  // namespace vtx
