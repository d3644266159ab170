/*
 * Builds the escape strings that hide, show and shape the cursor. The terminal's name selects a
 * table of shape codes, and the CursorCodes made from it feeds both sequence builders.
 */
#include "frontend/terminal_cursor.h"

#include <utility>

namespace vtx {

namespace {

struct ShapeCodes {
    std::string_view underline;
    std::string_view halfBlock;
    std::string_view own;
};
constexpr ShapeCodes kXtermShapes = {"\x1b[3 q", "\x1b[1 q", "\x1b[0 q"};
constexpr ShapeCodes kLinuxConsoleShapes = {"\x1b[?2c", "\x1b[?4c", "\x1b[?0c"};

// A prefix match, so longer names such as linux-16color count too.
bool isLinuxConsole(std::string_view term) {
    return term.starts_with("linux");
}

}  // namespace

// The shape views point at string literals and so outlive any CursorCodes, which owns hide and
// show itself.
CursorCodes cursorCodesFor(std::string_view term, std::string hide, std::string show) {
    const ShapeCodes& shapes = isLinuxConsole(term) ? kLinuxConsoleShapes : kXtermShapes;
    return {std::move(hide), std::move(show), shapes.underline, shapes.halfBlock, shapes.own};
}

std::string cursorLookSequence(const CursorCodes& codes, bool visible, CursorShape shape) {
    if (!visible) {
        return codes.hide;
    }
    // The Linux console's cnorm also resets the cursor size, so the shape
    // always follows the show.
    return codes.show +
           std::string(shape == CursorShape::HalfBlock ? codes.halfBlock : codes.underline);
}

std::string ownCursorSequence(const CursorCodes& codes) {
    return std::string(codes.own) + codes.show;
}

}  // namespace vtx
