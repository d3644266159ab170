/*
 * Keeps the mouse state and press counts that host events update and the program reads.
 */
#include "platform/mouse.h"

namespace vtx {

bool Mouse::reset() {
    // The pointer's position survives a reset.
    visibility_ = 0;
    state_.buttons = 0;
    leftPresses_ = {};
    rightPresses_ = {};
    return present_;
}

Mouse::Presses Mouse::takePresses(int button) {
    // Copied before the count is cleared; the last press's position stays stored.
    Presses presses = pressesOf(button);
    pressesOf(button).count = 0;
    return presses;
}

void Mouse::moveTo(int row, int col) {
    state_.row = row;
    state_.col = col;
}

void Mouse::press(int button, int row, int col) {
    moveTo(row, col);
    state_.buttons |= button;
    Presses& presses = pressesOf(button);
    ++presses.count;
    presses.row = row;
    presses.col = col;
}

void Mouse::release(int button, int row, int col) {
    moveTo(row, col);
    state_.buttons &= ~button;
}

}  // namespace vtx
