/*
 * Checks the routines that save, paint, write and read parts of a text screen of 25 rows and 80
 * columns, both counted from 1. Most tests start from a patterned screen, so a shifted or stray
 * write shows up as a wrong cell. Several use coordinates beyond the edges, where writes must be
 * dropped and reads must give blanks.
 */
#include "support/screen_services.h"

#include <gtest/gtest.h>

#include <string>

namespace vtx {
namespace {

// A screen where every cell differs from its neighbours.
TextScreen patternedScreen() {
    TextScreen screen;
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int col = 1; col <= screen.columns(); ++col) {
            // The highest attribute is 25 * 7 + 80 = 255, so the cast to a byte loses nothing on
            // this screen size.
            screen.setCell(row, col,
                           Cell{static_cast<std::uint8_t>('A' + (row + col) % 26),
                                static_cast<std::uint8_t>(row * 7 + col)});
        }
    }
    return screen;
}

std::string rowText(const TextScreen& screen, int row) {
    return ReadScreenText(screen, row, 1, screen.columns());
}

struct RectCase {
    int top, left, bottom, right;
    int cells;
};

TEST(ScreenRectSize, CountsTheCellsOfTheRectangle) {
    // Both edges belong to the rectangle: rows 2 to 5 and columns 10 to 20 make 4 * 11 = 44 cells.
    // An end just before its start gives 0.
    const RectCase cases[] = {
        {2, 10, 5, 20, 44}, {1, 1, 25, 80, 2000}, {7, 7, 7, 7, 1},
        {5, 1, 4, 80, 0},   {1, 9, 1, 8, 0},
    };
    for (const RectCase& c : cases) {
        EXPECT_EQ(ScreenRectSize(c.top, c.left, c.bottom, c.right), c.cells)
            << c.top << "," << c.left << " to " << c.bottom << "," << c.right;
    }
}

TEST(SaveRect, RestoreBringsBackExactlyWhatWasUnderTheBox) {
    const TextScreen original = patternedScreen();
    TextScreen screen = original;
    // The box reaches past the bottom and right edges. Its 24 * 16 = 384 cells are all stored,
    // including those off the screen, so the saved cells keep the shape of the full rectangle.
    const SavedRect saved = SaveRect(screen, 3, 70, 26, 85);
    EXPECT_EQ(saved.cells.size(), static_cast<std::size_t>(ScreenRectSize(3, 70, 26, 85)));
    PaintRect(screen, 1, 1, 25, 80, 0x4F);
    WriteAt(screen, std::string(80, '#'), 10, 1, 0x4F);
    RestoreRect(screen, saved);
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            // Lower bounds are enough, since the box runs beyond the last row and column. Outside
            // it the paint changed colours only, so characters are the original ones except in row
            // 10.
            const bool inside = row >= 3 && col >= 70;
            const Cell expected =
                inside ? original.cell(row, col)
                       : Cell{row == 10 ? std::uint8_t{'#'} : original.cell(row, col).ch, 0x4F};
            ASSERT_EQ(screen.cell(row, col), expected) << row << "," << col;
        }
    }
}

TEST(WriteAt, MinusOneWritesCharactersAndKeepsColours) {
    TextScreen screen = patternedScreen();
    const TextScreen before = screen;
    WriteAt(screen, "Hello", 4, 10, kKeepAttribute);
    EXPECT_EQ(ReadScreenText(screen, 4, 10, 5), "Hello");
    for (int col = 10; col < 15; ++col) {
        EXPECT_EQ(screen.cell(4, col).attr, before.cell(4, col).attr) << col;
    }
    WriteAt(screen, "Hi", 4, 10, 0x1E);
    EXPECT_EQ(screen.cell(4, 11), (Cell{'i', 0x1E}));
}

TEST(WriteAt, StopsAtTheRightEdgeInsteadOfRunningIntoTheNextRow) {
    TextScreen screen = patternedScreen();
    const std::string nextRow = rowText(screen, 6);
    // Four columns are left from 77, so only ABCD lands. In the next call X and Y fall on columns
    // -1 and 0 and are dropped, and Z lands in column 1. Row 26 takes nothing.
    WriteAt(screen, "ABCDEFG", 5, 77, 0x07);
    WriteAt(screen, "XYZ", 5, -1, 0x07);
    WriteAt(screen, "lost", 26, 1, 0x07);
    EXPECT_EQ(ReadScreenText(screen, 5, 77, 4), "ABCD");
    EXPECT_EQ(ReadScreenText(screen, 5, 1, 1), "Z");
    EXPECT_EQ(rowText(screen, 6), nextRow);
}

TEST(WriteAtCursor, WritesWhereTheCursorIsAndLeavesItThere) {
    TextScreen screen;
    screen.setCursor(12, 40);
    WriteAtCursor(screen, "ok", 0x70);
    EXPECT_EQ(screen.cell(12, 41), (Cell{'k', 0x70}));
    EXPECT_EQ(screen.cursorRow(), 12);
    EXPECT_EQ(screen.cursorCol(), 40);
}

TEST(ReadScreenText, CellsBeyondTheScreenOrOnAnotherPageReadAsBlanks) {
    TextScreen screen = patternedScreen();
    WriteAt(screen, "END", 1, 78, kKeepAttribute);
    // The result has the length asked for: three cells on the screen and three blanks for those
    // beyond column 80.
    EXPECT_EQ(ReadScreenText(screen, 1, 78, 6), "END   ");
    EXPECT_EQ(ReadScreenText(screen, 1, 78, 3, 0), "END");
    EXPECT_EQ(ReadScreenText(screen, 1, 78, 3, 1), "   ");
    EXPECT_EQ(ReadScreenText(screen, 1, 1, 0), "");
}

}  // namespace
}  // namespace vtx
