#pragma once

#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/text_screen.h"

namespace vtx {

// -1 while an Alt key is held, 0 otherwise.
int AltKeyDown(const Keyboard& keyboard);
// Puts key codes into the keyboard buffer as if typed; NUL and the byte after
// it make one extended key.
void StuffKeys(Keyboard& keyboard, std::string_view codes);

// Resets the mouse driver: press counts cleared, pointer hidden. True when a
// mouse is present.
bool MouseReset(Mouse& mouse);
void MouseShow(Mouse& mouse);
void MouseHide(Mouse& mouse);
Mouse::State MouseState(const Mouse& mouse);
// Presses of one button (Mouse::kLeft or Mouse::kRight) since the last call,
// and where the last one was.
Mouse::Presses MousePresses(Mouse& mouse, int button);
void MouseMoveTo(Mouse& mouse, int row, int col);

// The text-mode pointer of the mouse driver: the cell under the pointer,
// taken as a 16-bit word (attribute high, character low), is ANDed with the
// screen mask and XORed with the cursor mask. The driver's default inverts
// the colours and keeps the character.
struct TextPointer {
    std::uint16_t screenMask = 0x77FF;
    std::uint16_t cursorMask = 0x7700;
};
void MouseTextPointer(TextPointer& pointer, std::uint16_t screenMask, std::uint16_t cursorMask);
// The cell the pointer shows over the given cell.
Cell PointerCell(Cell under, const TextPointer& pointer);

}  // namespace vtx
