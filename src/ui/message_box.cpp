/*
 * Draws a framed message box on the text or the graphics screen and puts the covered part back
 * when it closes. Open wraps the text, notes which kind of screen is in use and hands the lines to
 * one of two drawing routines, which place the box by the same arithmetic and save what it will
 * cover, unless a graphics screen is to be cleared on closing. Close works from what Open left in
 * the object. Each Open therefore needs its Close before the next one, or the first background is
 * overwritten.
 */
#include "ui/message_box.h"

#include <algorithm>

#include "platform/graphics_text.h"
#include "support/box_characters.h"
#include "support/screen_services.h"

namespace vtx {

namespace {

constexpr int kShadowAttribute = 0x08;
constexpr std::uint8_t kGraphicsTextColour = 7;

// Corners of the frame itself, counted from 1 and inclusive; the shadow falls outside them.
struct BoxPlace {
    int top;
    int left;
    int bottom;
    int right;
};

// A box of more than six lines grows downwards and, when it would run off the
// screen, moves up; lines that still do not fit are cut.
BoxPlace placeBox(int cursorRow, int cursorCol, int lineCount, int width, int screenRows) {
    const int top0 = cursorRow == 0 ? 2 : cursorRow;
    const int left = cursorCol == 0 ? 2 : cursorCol;
    // Two rows are set aside for the frame. With 25 rows, the cursor on row 20 and 10 lines, top
    // becomes min(20, 14) = 14 and bottom 25, so the frame just fits.
    const int shown = std::min(lineCount, screenRows - 2);
    const int top = std::max(1, std::min(top0, screenRows - shown - 1));
    return {top, left, top + shown + 1, left + width + 3};
}

// A frame row of a box whose text is `width` wide: a blank each side of it.
std::string frameRow(char left, char fill, char right, int width) {
    return box::Row(left, fill, right, width + 2);
}

}  // namespace

std::vector<std::string> MessageBox::WrapText(std::string_view text, int width) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // A width below 1 counts as 1, so each pass takes at least one character and the loop ends.
    const auto span = static_cast<std::size_t>(std::max(width, 1));
    while (true) {
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
        if (at >= text.size()) {
            break;
        }
        if (text.size() - at <= span) {
            lines.emplace_back(text.substr(at));
            break;
        }
        const std::string_view window = text.substr(at, span);
        // With width 10, "the quick brown fox" has its last blank at offset 9 of the window,
        // giving "the quick" and then "brown fox". A word longer than the span has no blank to
        // break at and is cut at the span.
        const std::size_t blank = window.find_last_of(' ');
        const std::size_t length = (blank == std::string_view::npos || blank == 0) ? span : blank;
        lines.emplace_back(text.substr(at, length));
        at += length;
    }
    return lines;
}

void MessageBox::Open(TextScreen& screen, Graphics& graphics, const GlobalState& global,
                      std::string_view text, int width) {
    const std::vector<std::string> lines = WrapText(text, width);
    // Kept for Close, which must undo the drawing on the same kind of screen even if the global
    // setting has changed since.
    graphics_ = global.GraphicsScreen;
    if (graphics_) {
        drawGraphics(screen, graphics, global, lines, width);
    } else {
        drawText(screen, global, lines, width);
    }
    open_ = true;
}

void MessageBox::drawText(TextScreen& screen, const GlobalState& global,
                          const std::vector<std::string>& lines, int width) {
    const BoxPlace box = placeBox(screen.cursorRow(), screen.cursorCol(),
                                  static_cast<int>(lines.size()), width, screen.rows());
    // Saved before anything is drawn, in full screen width and with one row below the frame for
    // the shadow. On the last row there is no such row to save.
    savedRows_ =
        SaveRect(screen, box.top, 1, std::min(box.bottom + 1, screen.rows()), TextScreen::kColumns);

    const ScreenAttributes& attributes = global.Attributes;
    WriteAt(screen,
            frameRow(box::kDoubleTopLeft, box::kDoubleHorizontal, box::kDoubleTopRight, width),
            box.top, box.left, attributes.boxFrame);
    for (int row = box.top + 1; row < box.bottom; ++row) {
        WriteAt(screen, frameRow(box::kDoubleVertical, ' ', box::kDoubleVertical, width), row,
                box.left, attributes.boxFrame);
        // Stays inside the list, because placeBox never gives the box more text rows than there
        // are lines.
        const std::size_t line = static_cast<std::size_t>(row - box.top - 1);
        WriteAt(screen, lines[line], row, box.left + 2, attributes.boxText);
    }
    WriteAt(
        screen,
        frameRow(box::kDoubleBottomLeft, box::kDoubleHorizontal, box::kDoubleBottomRight, width),
        box.bottom, box.left, attributes.boxFrame);
    PaintRect(screen, box.top + 1, box.right + 1, box.bottom, box.right + 2, kShadowAttribute);
    PaintRect(screen, box.bottom + 1, box.left + 2, box.bottom + 1, box.right + 2,
              kShadowAttribute);
}

void MessageBox::drawGraphics(const TextScreen& screen, Graphics& graphics,
                              const GlobalState& global, const std::vector<std::string>& lines,
                              int width) {
    // The graph modes write characters at the same cursor position as text
    // mode, into cells of 8 x 14 pixels.
    const int rows = textRows(graphics);
    const BoxPlace box = placeBox(screen.cursorRow(), screen.cursorCol(),
                                  static_cast<int>(lines.size()), width, rows);
    // An area left from an earlier box would make Close restore it instead of clearing the screen.
    savedArea_.reset();
    if (!global.ClearOnClose) {
        const CellRect margin =
            cellPixels(std::max(1, box.top - 1), std::max(1, box.left - 1),
                       std::min(rows, box.bottom + 1), std::min(80, box.right + 1));
        savedArea_ = graphics.save(margin.left, margin.top, margin.right, margin.bottom);
    }
    DrawTextCells(
        graphics, box.top, box.left,
        frameRow(box::kDoubleTopLeft, box::kDoubleHorizontal, box::kDoubleTopRight, width),
        kGraphicsTextColour, 0);
    for (int row = box.top + 1; row < box.bottom; ++row) {
        std::string line = lines[static_cast<std::size_t>(row - box.top - 1)];
        // The leading blank, the text and this padding fill the width + 2 cells between the
        // borders, so old pixels do not show through.
        line.resize(static_cast<std::size_t>(width + 1), ' ');
        DrawTextCells(graphics, row, box.left,
                      box::kDoubleVertical + (' ' + line) + box::kDoubleVertical,
                      kGraphicsTextColour, 0);
    }
    DrawTextCells(
        graphics, box.bottom, box.left,
        frameRow(box::kDoubleBottomLeft, box::kDoubleHorizontal, box::kDoubleBottomRight, width),
        kGraphicsTextColour, 0);
}

void MessageBox::Close(TextScreen& screen, Graphics& graphics, const GlobalState& global) {
    if (!open_) {
        return;
    }
    if (graphics_) {
        // A saved area takes precedence over ClearOnClose, so a setting changed while the box was
        // open does not lose the background.
        if (savedArea_) {
            graphics.restore(*savedArea_);
        } else if (global.ClearOnClose) {
            graphics.clear();
        }
    } else {
        RestoreRect(screen, savedRows_);
    }
    savedRows_ = {};
    savedArea_.reset();
    open_ = false;
}

}  // namespace vtx
