#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vtx {

// A key of the PC keyboard as a window reports it: which key, and the shift
// keys held with it. Letters and digits are named by the host layout's label,
// so Ctrl+Z and Alt+Z are the keys marked Z.
enum class PcKey {
    Other,  // a character key the layout gives text for (punctuation, space)
    Letter,
    Digit,
    Esc,
    Enter,
    Tab,
    Backspace,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PgUp,
    PgDn,
    Ins,
    Del,
    Function,
};

struct KeyStroke {
    PcKey key = PcKey::Other;
    char symbol = 0;   // the lower-case letter or the digit of a Letter or Digit key
    int function = 0;  // 1..12 of a Function key
    bool shift = false;
    bool ctrl = false;
    // The left Alt key; the right one is the layout's AltGr and only changes
    // the text a key types.
    bool alt = false;
};

// The key text the BIOS keyboard service gives for a stroke, where the stroke
// is more than a character of the layout; nullopt when it gives the layout's
// text (see strokeTypesText) or no key at all (F11, Alt+Enter, Ctrl+Alt+...).
std::optional<std::string> strokeKeyText(const KeyStroke& stroke);

// The stroke is a plain character key, whose character comes from the host
// layout as text (with Shift, AltGr and dead keys applied).
bool strokeTypesText(const KeyStroke& stroke);

// The key texts of text typed on the layout: one code page 437 character
// each; characters the PC character set does not have are dropped.
std::vector<std::string> typedKeys(std::string_view utf8);

}  // namespace vtx
