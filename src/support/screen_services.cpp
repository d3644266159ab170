#include "support/screen_services.h"

#include <algorithm>
#include <cstdint>

namespace vtx {

namespace {

void writeCells(TextScreen& screen, std::string_view text, int row, int col, int attribute) {
    const int last = std::min<long>(static_cast<long>(col) + static_cast<long>(text.size()) - 1,
                                    screen.columns());
    for (int c = std::max(col, 1); c <= last; ++c) {
        Cell cell = screen.cell(row, c);
        cell.ch = static_cast<std::uint8_t>(text[static_cast<std::size_t>(c - col)]);
        if (attribute != kKeepAttribute) {
            cell.attr = static_cast<std::uint8_t>(attribute);
        }
        screen.setCell(row, c, cell);
    }
}

}  // namespace

void WriteAtCursor(TextScreen& screen, std::string_view text, int attribute) {
    writeCells(screen, text, screen.cursorRow(), screen.cursorCol(), attribute);
}

void WriteAt(TextScreen& screen, std::string_view text, int row, int col, int attribute) {
    writeCells(screen, text, row, col, attribute);
}

void PaintRect(TextScreen& screen, int top, int left, int bottom, int right, int attribute) {
    if (attribute == kKeepAttribute) {
        return;
    }
    for (int row = std::max(top, 1); row <= std::min(bottom, screen.rows()); ++row) {
        for (int col = std::max(left, 1); col <= std::min(right, screen.columns()); ++col) {
            Cell cell = screen.cell(row, col);
            cell.attr = static_cast<std::uint8_t>(attribute);
            screen.setCell(row, col, cell);
        }
    }
}

int ScreenRectSize(int top, int left, int bottom, int right) {
    if (bottom < top || right < left) {
        return 0;
    }
    return (bottom - top + 1) * (right - left + 1);
}

SavedRect SaveRect(const TextScreen& screen, int top, int left, int bottom, int right) {
    SavedRect saved{top, left, bottom, right, {}};
    saved.cells.reserve(static_cast<std::size_t>(ScreenRectSize(top, left, bottom, right)));
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            saved.cells.push_back(screen.cell(row, col));
        }
    }
    return saved;
}

void RestoreRect(TextScreen& screen, const SavedRect& saved) {
    if (saved.cells.size() != static_cast<std::size_t>(ScreenRectSize(saved.top, saved.left,
                                                                      saved.bottom, saved.right))) {
        return;
    }
    std::size_t i = 0;
    for (int row = saved.top; row <= saved.bottom; ++row) {
        for (int col = saved.left; col <= saved.right; ++col) {
            screen.setCell(row, col, saved.cells[i++]);
        }
    }
}

std::string ReadScreenText(const TextScreen& screen, int row, int col, int length, int page) {
    std::string text(static_cast<std::size_t>(std::max(length, 0)), ' ');
    if (page != kActivePage && page != 0) {
        return text;
    }
    for (int c = std::max(col, 1); c <= screen.columns(); ++c) {
        const auto i = static_cast<std::size_t>(static_cast<long>(c) - col);
        if (i >= text.size()) {
            break;
        }
        text[i] = static_cast<char>(screen.cell(row, c).ch);
    }
    return text;
}

bool OnMonochromeController(int adapterCode) {
    return adapterCode == 1 || adapterCode == 2 || adapterCode == 4 || adapterCode == 6;
}

int VideoAdapter(const HostFacts& facts) {
    return facts.videoAdapter;
}

}  // namespace vtx
