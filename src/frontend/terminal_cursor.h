#pragma once

#include <string>
#include <string_view>

#include "platform/text_screen.h"

namespace vtx {

// How a terminal hides, shows and shapes its cursor: hide and show from its
// terminfo entry (civis, cnorm), the shapes from the codes of its kind,
// xterm's DECSCUSR (blinking, as the PC cursor blinks) or the Linux console's
// cursor sizes, whose lower half is the PC insert cursor.
struct CursorCodes {
    std::string hide;
    std::string show;
    std::string_view underline;
    std::string_view halfBlock;
    std::string_view own;  // the shape the terminal was configured with
};

CursorCodes cursorCodesFor(std::string_view term, std::string hide, std::string show);

// What gives the terminal's cursor the look of the PC cursor.
std::string cursorLookSequence(const CursorCodes& codes, bool visible, CursorShape shape);

// What gives the terminal its own cursor back: visible, in its own shape, as
// the shell expects it whatever the program last showed.
std::string ownCursorSequence(const CursorCodes& codes);

}  // namespace vtx
