/*
 * Checks the escape sequences that hide, show and reshape the text cursor, for an xterm-like
 * terminal and for the Linux console. A Terminal row holds a terminal's name with its hide and
 * show strings, and codesOf turns it into the codes that both sequence builders take. The expected
 * values are whole strings, so the order of the parts is tested as well as their presence.
 */
#include "frontend/terminal_cursor.h"

#include <gtest/gtest.h>

namespace vtx {
namespace {

// The civis and cnorm of the terminfo entries: xterm's, and the Linux
// console's, whose cnorm also resets the cursor size.
constexpr std::string_view kXtermHide = "\x1b[?25l";
constexpr std::string_view kXtermShow = "\x1b[?12l\x1b[?25h";
constexpr std::string_view kConsoleHide = "\x1b[?25l\x1b[?1c";
constexpr std::string_view kConsoleShow = "\x1b[?25h\x1b[?0c";

struct Terminal {
    std::string_view term;
    std::string_view hide;
    std::string_view show;
};

CursorCodes codesOf(const Terminal& terminal) {
    return cursorCodesFor(terminal.term, std::string(terminal.hide), std::string(terminal.show));
}

TEST(TerminalCursor, HandingBackShowsTheTerminalsOwnCursor) {
    struct Case {
        Terminal terminal;
        std::string_view expected;
    };
    // The shape reset comes before the show string. The console's reset is ESC [?0c, which its own
    // show string also ends with, so that part is expected twice.
    const Case cases[] = {
        {{"xterm-256color", kXtermHide, kXtermShow}, "\x1b[0 q\x1b[?12l\x1b[?25h"},
        {{"linux", kConsoleHide, kConsoleShow}, "\x1b[?0c\x1b[?25h\x1b[?0c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ownCursorSequence(codesOf(c.terminal)), c.expected) << c.terminal.term;
    }
}

TEST(TerminalCursor, TheShapeFollowsTheShow) {
    const Terminal xterm{"xterm-256color", kXtermHide, kXtermShow};
    const Terminal console{"linux", kConsoleHide, kConsoleShow};
    struct Case {
        Terminal terminal;
        bool visible;
        CursorShape shape;
        std::string_view expected;
    };
    // A hidden cursor gives the hide string alone, without a shape. A visible one needs the shape
    // last: the console's show string ends by resetting the size, so a shape sent earlier would be
    // lost.
    const Case cases[] = {
        {xterm, false, CursorShape::HalfBlock, kXtermHide},
        {xterm, true, CursorShape::Underline, "\x1b[?12l\x1b[?25h\x1b[3 q"},
        {xterm, true, CursorShape::HalfBlock, "\x1b[?12l\x1b[?25h\x1b[1 q"},
        {console, false, CursorShape::Underline, kConsoleHide},
        {console, true, CursorShape::Underline, "\x1b[?25h\x1b[?0c\x1b[?2c"},
        {console, true, CursorShape::HalfBlock, "\x1b[?25h\x1b[?0c\x1b[?4c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cursorLookSequence(codesOf(c.terminal), c.visible, c.shape), c.expected)
            << c.terminal.term << " visible " << c.visible;
    }
}

}  // namespace
}  // namespace vtx
