/*
 * Passes keyboard and mouse calls straight to the device object the caller supplies, so no state
 * is kept here. The one calculation is the look of the text-mode pointer over a cell, from masks
 * the caller also owns.
 */
#include "support/input_services.h"

namespace vtx {

int AltKeyDown(const Keyboard& keyboard) {
    return keyboard.altDown() ? -1 : 0;
}

void StuffKeys(Keyboard& keyboard, std::string_view codes) {
    keyboard.stuff(codes);
}

bool MouseReset(Mouse& mouse) {
    return mouse.reset();
}

void MouseShow(Mouse& mouse) {
    mouse.show();
}

void MouseHide(Mouse& mouse) {
    mouse.hide();
}

Mouse::State MouseState(const Mouse& mouse) {
    return mouse.state();
}

Mouse::Presses MousePresses(Mouse& mouse, int button) {
    return mouse.takePresses(button);
}

void MouseMoveTo(Mouse& mouse, int row, int col) {
    mouse.moveTo(row, col);
}

void MouseTextPointer(TextPointer& pointer, std::uint16_t screenMask, std::uint16_t cursorMask) {
    pointer.screenMask = screenMask;
    pointer.cursorMask = cursorMask;
}

Cell PointerCell(Cell under, const TextPointer& pointer) {
    // The default masks turn attribute 0x1F with character 0x41 into 0x1F41, then 0x1741 after the
    // AND and 0x6041 after the XOR: attribute 0x60, same character.
    const auto word = static_cast<std::uint16_t>(under.attr << 8 | under.ch);
    const auto shown = static_cast<std::uint16_t>((word & pointer.screenMask) ^ pointer.cursorMask);
    return Cell{static_cast<std::uint8_t>(shown & 0xFF), static_cast<std::uint8_t>(shown >> 8)};
}

}  // namespace vtx
