#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vtx {

// Key texts: one character for an ordinary key, NUL + BIOS scan code for an
// extended key. Every key the program handles is named here.
namespace key {

inline std::string extended(unsigned char scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}
inline bool isExtended(std::string_view keyText) {
    return keyText.size() == 2 && keyText[0] == '\0';
}
// The scan code of an extended key, 0 for any other key text.
inline int scanCode(std::string_view keyText) {
    return isExtended(keyText) ? static_cast<unsigned char>(keyText[1]) : 0;
}

inline constexpr char kEnter = 13;
inline constexpr char kEsc = 27;
inline constexpr char kCtrlEnter = 10;
inline constexpr char kTab = 9;
inline constexpr char kBackspace = 8;
inline constexpr char kCtrlC = 3;

namespace scan {
inline constexpr int kShiftTab = 15;
inline constexpr int kF1 = 59;  // F1..F10 are 59..68
inline constexpr int kF10 = 68;
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPgUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPgDn = 81;
inline constexpr int kIns = 82;
inline constexpr int kDel = 83;
inline constexpr int kCtrlF1 = 94;  // Ctrl+F1..Ctrl+F10 are 94..103
// What Ctrl+F1..Ctrl+F6 do wherever the program waits for a key.
inline constexpr int kMonitorOn = kCtrlF1;
inline constexpr int kMonitorOff = kCtrlF1 + 1;
inline constexpr int kControlsOn = kCtrlF1 + 2;
inline constexpr int kControlsOff = kCtrlF1 + 3;
inline constexpr int kSuspendControls = kCtrlF1 + 4;
inline constexpr int kResumeControls = kCtrlF1 + 5;
inline constexpr int kCtrlLeft = 115;
inline constexpr int kCtrlRight = 116;
inline constexpr int kCtrlEnd = 117;
inline constexpr int kCtrlHome = 119;
inline constexpr int kAlt1 = 120;  // Alt+1..Alt+9, Alt+0 are 120..129
}  // namespace scan

// Alt+S, Alt+D, Alt+C, Alt+R, Alt+U: the menus of the menu bar. Pressed in a
// list, a form or any wait, they leave it for that menu.
inline constexpr std::array<int, 5> kMenuHotKeys = {31, 32, 46, 19, 22};
inline bool isMenuHotKey(int scanCode) {
    return std::find(kMenuHotKeys.begin(), kMenuHotKeys.end(), scanCode) != kMenuHotKeys.end();
}

// Alt + a letter: the letter's scan code, 0 for anything else.
int altLetterScanCode(char letter);
// The letter or digit of an Alt key's scan code, 0 when it is none.
char altScanCodeLetter(int scanCode);

struct NamedKey {
    std::string_view name;  // as in scripts: "Enter", "Ctrl-F1", "Alt-X"
    std::string text;
};
// Every named key: Enter, Esc, Tab, Shift-Tab, Backspace, arrows, Home, End,
// PgUp, PgDn, Ins, Del, F1..F10, Ctrl-F1..Ctrl-F10, Ctrl-Enter, Ctrl-Home,
// Ctrl-End, Ctrl-Left, Ctrl-Right, Alt-A..Alt-Z, Alt-0..Alt-9, Ctrl-A..Ctrl-Z.
std::span<const NamedKey> namedKeys();
std::optional<std::string> keyByName(std::string_view name);  // case-insensitive
// The name of a key text, or "" for a plain printable character.
std::string keyName(std::string_view keyText);

}  // namespace key
}  // namespace vtx
