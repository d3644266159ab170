#include "frontend/terminal_pointer.h"

#include <cstdint>

namespace vtx {

namespace {

// The mouse driver's text pointer: the cell's colours inverted (attribute
// XOR 77h), brightness and blink kept.
constexpr std::uint8_t kPointerMask = 0x77;

}  // namespace

TextScreen textFrame(const TextScreen& screen, const Mouse& mouse, bool mouseReported) {
    TextScreen frame = screen;
    const Mouse::State pointer = mouse.state();
    if (mouseReported && mouse.pointerVisible() && frame.contains(pointer.row, pointer.col)) {
        Cell cell = frame.cell(pointer.row, pointer.col);
        cell.attr ^= kPointerMask;
        frame.setCell(pointer.row, pointer.col, cell);
    }
    return frame;
}

}  // namespace vtx
