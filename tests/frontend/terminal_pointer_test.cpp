/*
 * Checks that textFrame draws the mouse pointer into the frame it returns, by changing the colours
 * of one cell. The pointer appears only when the mouse is present, shown and, by the last
 * argument, already reported. All tests start from a screen of uniform cells.
 */
#include "frontend/terminal_pointer.h"

#include <gtest/gtest.h>

namespace vtx {
namespace {

constexpr std::uint8_t kMenuBar = 0x70;

// A screen of menu-bar cells, and a mouse the program has shown.
TextScreen menuBarScreen() {
    TextScreen screen;
    screen.clear(kMenuBar);
    return screen;
}

Mouse shownMouse() {
    Mouse mouse(true);
    // A new Mouse starts hidden, so a present mouse still needs this call.
    mouse.show();
    return mouse;
}

TEST(TerminalPointer, TheDriversPointerWaitsForTheFirstMouseReport) {
    const TextScreen screen = menuBarScreen();
    const Mouse mouse = shownMouse();
    const TextScreen frame = textFrame(screen, mouse, false);
    EXPECT_EQ(frame.cell(1, 1), screen.cell(1, 1));
}

TEST(TerminalPointer, AReportedPointerInvertsItsCellOnly) {
    const TextScreen screen = menuBarScreen();
    Mouse mouse = shownMouse();
    mouse.moveTo(3, 10);
    const TextScreen frame = textFrame(screen, mouse, true);
    // 0x70 ^ 0x77 is 0x07: black on light grey becomes light grey on black.
    EXPECT_EQ(frame.cell(3, 10).attr, kMenuBar ^ 0x77);
    EXPECT_EQ(frame.cell(3, 10).ch, screen.cell(3, 10).ch);
    EXPECT_EQ(frame.cell(1, 1), screen.cell(1, 1));
    EXPECT_EQ(frame.cell(3, 11), screen.cell(3, 11));
}

TEST(TerminalPointer, AHiddenOrAbsentPointerIsNotDrawn) {
    const TextScreen screen = menuBarScreen();
    Mouse hidden(true);
    Mouse absent(false);
    // Shown on purpose, so that only its absence can keep the pointer away.
    absent.show();
    for (const Mouse* mouse : {&hidden, &absent}) {
        EXPECT_EQ(textFrame(screen, *mouse, true).cell(1, 1), screen.cell(1, 1));
    }
}

}  // namespace
}  // namespace vtx
