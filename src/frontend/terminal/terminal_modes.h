#pragma once

#include <string_view>

namespace vtx::terminal_modes {

// Input modes the program asks of the terminal, and how each is undone.
//
// Mouse: every press, release and move (1003), reported in SGR form (1006) so
// that cells beyond column 223 and releases of a named button come through.
inline constexpr std::string_view kMouseOn = "\x1b[?1003h\x1b[?1006h";
inline constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l";
// xterm modifyOtherKeys level 2: Ctrl+Enter, Ctrl and Alt with any key arrive
// as CSI 27 ; mod ; code ~ instead of being folded into plain characters.
// The reset form puts back whatever the terminal was configured with.
inline constexpr std::string_view kModifyOtherKeysOn = "\x1b[>4;2m";
inline constexpr std::string_view kModifyOtherKeysOff = "\x1b[>4m";
// The progressive keyboard protocol: asked for first; only a terminal that
// answers gets the "disambiguate" flag pushed (Esc then arrives as CSI 27 u),
// and the flags are popped again before the terminal is handed back.
inline constexpr std::string_view kKeyboardProtocolQuery = "\x1b[?u";
inline constexpr std::string_view kKeyboardProtocolPush = "\x1b[>1u";
inline constexpr std::string_view kKeyboardProtocolPop = "\x1b[<u";

// Writes all of the bytes to the terminal on standard output. Uses write(2)
// only, so it may be called from a signal handler.
void writeTerminal(std::string_view bytes);

}  // namespace vtx::terminal_modes
