/*
 * Wraps a help text into lines and draws them in a shadowed frame near the cursor, keeping the
 * screen cells underneath. Show closes an open box before it saves anything, so saved_ holds the
 * screen as it was without a box, and Close puts exactly that back.
 */
#include "ui/help_box.h"

#include <algorithm>

#include "support/box_characters.h"
#include "ui/ui_parts.h"

namespace vtx {

namespace {

constexpr int kColourFrame = 0x31;
constexpr int kColourText = 0x30;
constexpr int kMonochrome = 0x70;
constexpr int kShadow = 0x08;

void appendWrapped(std::vector<std::string>& lines, std::string_view paragraph) {
    std::size_t at = 0;
    while (at < paragraph.size()) {
        while (at < paragraph.size() && paragraph[at] == ' ') {
            ++at;
        }
        if (at >= paragraph.size()) {
            break;
        }
        const std::size_t rest = paragraph.size() - at;
        if (rest <= static_cast<std::size_t>(HelpBox::kLineWidth)) {
            lines.emplace_back(paragraph.substr(at));
            break;
        }
        // Looks at one character more than a line holds, so a blank right after 64 full characters
        // counts as a break and the line keeps all 64.
        const std::string_view window = paragraph.substr(at, HelpBox::kLineWidth + 1);
        std::size_t cut = window.find_last_of(' ');
        // A word longer than the line has no blank in the window and is split after 64 characters.
        if (cut == std::string_view::npos || cut == 0) {
            cut = HelpBox::kLineWidth;
        }
        lines.emplace_back(paragraph.substr(at, cut));
        at += cut;
    }
}

}  // namespace

std::vector<std::string> HelpBox::WrapHelp(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The last pass may start at the end of the text, after a closing CR for example. Its
    // paragraph is empty, and empty paragraphs add no line.
    while (start <= text.size()) {
        std::size_t end = text.find('\r', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view paragraph = text.substr(start, end - start);
        // Drops the LF of a CR LF pair, which would otherwise open the next line.
        if (!paragraph.empty() && paragraph.front() == '\n') {
            paragraph.remove_prefix(1);
        }
        appendWrapped(lines, paragraph);
        start = end + 1;
    }
    return lines;
}

void HelpBox::Close(UiParts& system) {
    if (open_) {
        RestoreRect(system.machine.screen, saved_);
        saved_ = {};
        open_ = false;
    }
}

void HelpBox::Show(UiParts& system, std::string_view text) {
    Close(system);
    const std::vector<std::string> lines = WrapHelp(text);
    if (lines.empty()) {
        return;
    }
    TextScreen& screen = system.machine.screen;
    std::size_t longest = 0;
    for (const std::string& line : lines) {
        longest = std::max(longest, line.size());
    }
    const int width = static_cast<int>(longest) + 4;
    const int height = static_cast<int>(lines.size()) + 2;
    // A width of 20 gives columns 31 to 50, the middle of 80.
    const int left = std::max(1, 41 - width / 2);
    const int right = left + width - 1;
    int top = screen.cursorRow() + 1;
    // The row under the box is needed for its shadow. With 25 rows, the cursor on row 20 and 3
    // lines of text, the box would need row 26, so it moves to rows 14 to 18 with the shadow on
    // 19.
    if (top + height > screen.rows()) {
        top = std::max(1, screen.cursorRow() - height - 1);
    }
    const int bottom = top + height - 1;
    // Saves the shadow cells too, one row below and two columns to the right, cut off at the
    // screen edge. Without them Close would leave the shadow behind.
    saved_ = SaveRect(screen, top, left, std::min(bottom + 1, screen.rows()),
                      std::min(right + 2, TextScreen::kColumns));
    open_ = true;

    const bool mono =
        OnMonochromeController(system.global.MonitorType) || system.global.hasSwitch("/B");
    const int frame = mono ? kMonochrome : kColourFrame;
    const int body = mono ? kMonochrome : kColourText;
    const int inner = width - 2;
    WriteAt(screen,
            box::Row(box::kDoubleTopLeft, box::kDoubleHorizontal, box::kDoubleTopRight, inner), top,
            left, frame);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = top + 1 + static_cast<int>(i);
        WriteAt(screen, box::Row(box::kDoubleVertical, ' ', box::kDoubleVertical, inner), row, left,
                frame);
        WriteAt(screen, lines[i], row, left + 2, body);
    }
    WriteAt(
        screen,
        box::Row(box::kDoubleBottomLeft, box::kDoubleHorizontal, box::kDoubleBottomRight, inner),
        bottom, left, frame);
    PaintRect(screen, top + 1, right + 1, bottom + 1, right + 2, kShadow);
    PaintRect(screen, bottom + 1, left + 2, bottom + 1, right + 2, kShadow);
}

}  // namespace vtx
