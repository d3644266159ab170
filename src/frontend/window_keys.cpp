/*
 * Translates a window's key strokes and typed text into the key texts the program reads. A stroke
 * is first looked up among the navigation keys, then handed to the function for its kind of key,
 * which weighs the shift keys held. Plain character strokes get no key text on that path; their
 * characters come through typedKeys, converted to code page 437.
 */
#include "frontend/window_keys.h"

#include "platform/cp437.h"
#include "support/keys.h"

namespace vtx {

namespace {

constexpr char kCtrlLetterMask = 0x1F;
constexpr int kFunctionKeys = 10;  // F11 and F12 give no key through the BIOS service
constexpr int kShiftF1 = 84;
constexpr int kAltF1 = 104;
constexpr int kCtrlPgDn = 118;
constexpr int kCtrlPgUp = 132;
constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kLastAscii = 0x7E;
constexpr std::uint8_t kFirstUpperCp437 = 0x80;

// A navigation key: its scan code alone and with Ctrl (0 where the BIOS
// service gives no key). Shift gives the key itself, as on the PC.
struct NavigationKey {
    PcKey key;
    int plain;
    int ctrl;
};
constexpr NavigationKey kNavigationKeys[] = {
    {PcKey::Up, key::scan::kUp, 0},
    {PcKey::Down, key::scan::kDown, 0},
    {PcKey::Left, key::scan::kLeft, key::scan::kCtrlLeft},
    {PcKey::Right, key::scan::kRight, key::scan::kCtrlRight},
    {PcKey::Home, key::scan::kHome, key::scan::kCtrlHome},
    {PcKey::End, key::scan::kEnd, key::scan::kCtrlEnd},
    {PcKey::PgUp, key::scan::kPgUp, kCtrlPgUp},
    {PcKey::PgDn, key::scan::kPgDn, kCtrlPgDn},
    {PcKey::Ins, key::scan::kIns, 0},
    {PcKey::Del, key::scan::kDel, 0},
};

std::string extended(int scanCode) {
    // Scan codes here go up to 132, beyond a signed char, so the cast is to unsigned char.
    return key::extended(static_cast<unsigned char>(scanCode));
}
std::string character(char c) {
    return std::string(1, c);
}

std::optional<std::string> navigationKeyText(const NavigationKey& keyOf, const KeyStroke& stroke) {
    if (stroke.alt) {
        return std::nullopt;
    }
    if (!stroke.ctrl) {
        return extended(keyOf.plain);
    }
    // The 0 in the table has to become no key at all: Ctrl+Up gives nullopt, not an extended key
    // with code 0.
    return keyOf.ctrl != 0 ? std::optional(extended(keyOf.ctrl)) : std::nullopt;
}

std::optional<std::string> functionKeyText(const KeyStroke& stroke) {
    // Each shift state has a run of ten consecutive codes, so F11 and F12 would fall outside their
    // run.
    if (stroke.function < 1 || stroke.function > kFunctionKeys || (stroke.ctrl && stroke.alt)) {
        return std::nullopt;
    }
    // Alt wins over Ctrl and Ctrl over Shift. Shift+F3 gives 84 + 3 - 1 = 86, and Shift+Alt+F3
    // gives 106.
    const int first = stroke.alt     ? kAltF1
                      : stroke.ctrl  ? key::scan::kCtrlF1
                      : stroke.shift ? kShiftF1
                                     : key::scan::kF1;
    return extended(first + stroke.function - 1);
}

std::optional<std::string> letterKeyText(const KeyStroke& stroke) {
    // Equal flags mean neither key, where the layout's text serves, or both, which gives no key.
    if (stroke.ctrl == stroke.alt) {
        return std::nullopt;
    }
    if (stroke.ctrl) {
        // The low five bits of a letter are its place in the alphabet: 'c' is 0x63 and gives 3.
        return character(static_cast<char>(stroke.symbol & kCtrlLetterMask));
    }
    return extended(key::altLetterScanCode(stroke.symbol));
}

std::optional<std::string> digitKeyText(const KeyStroke& stroke) {
    if (!stroke.alt || stroke.ctrl) {
        return std::nullopt;
    }
    // The codes follow the key row, where 0 stands after 9: '1' gives index 0, '9' gives 8 and '0'
    // gives 9.
    const int index = stroke.symbol == '0' ? 9 : stroke.symbol - '1';
    return extended(key::scan::kAlt1 + index);
}

// Esc, Enter, Tab and Backspace: with Alt the BIOS service gives none of them.
std::optional<std::string> controlKeyText(const KeyStroke& stroke) {
    if (stroke.alt) {
        return std::nullopt;
    }
    switch (stroke.key) {
        case PcKey::Esc:
            return character(key::kEsc);
        case PcKey::Enter:
            return character(stroke.ctrl ? key::kCtrlEnter : key::kEnter);
        case PcKey::Tab:
            if (stroke.ctrl) {
                return std::nullopt;
            }
            return stroke.shift ? extended(key::scan::kShiftTab) : character(key::kTab);
        case PcKey::Backspace:
            return stroke.ctrl ? std::nullopt : std::optional(character(key::kBackspace));
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> strokeKeyText(const KeyStroke& stroke) {
    for (const NavigationKey& keyOf : kNavigationKeys) {
        if (keyOf.key == stroke.key) {
            return navigationKeyText(keyOf, stroke);
        }
    }
    switch (stroke.key) {
        case PcKey::Function:
            return functionKeyText(stroke);
        case PcKey::Letter:
            return letterKeyText(stroke);
        case PcKey::Digit:
            return digitKeyText(stroke);
        case PcKey::Other:
            return std::nullopt;
        // The navigation keys have returned from the loop above, so only Esc, Enter, Tab and
        // Backspace arrive here.
        default:
            return controlKeyText(stroke);
    }
}

// Where this is true strokeKeyText gives nullopt, so one stroke does not yield both a key and
// text.
bool strokeTypesText(const KeyStroke& stroke) {
    const bool characterKey =
        stroke.key == PcKey::Letter || stroke.key == PcKey::Digit || stroke.key == PcKey::Other;
    return characterKey && !stroke.ctrl && !stroke.alt;
}

std::vector<std::string> typedKeys(std::string_view utf8) {
    std::vector<std::string> keys;
    for (const char32_t cp : utf8CodePoints(utf8)) {
        if (cp >= kFirstPrintable && cp <= kLastAscii) {
            // Printable ASCII has the same code in code page 437 and needs no lookup. Below, a
            // looked-up code under 0x80 is dropped, as it could pass for a control key or an ASCII
            // character.
            keys.push_back(character(static_cast<char>(cp)));
        } else if (const std::optional<std::uint8_t> code = unicodeToCp437(cp);
                   code && *code >= kFirstUpperCp437) {
            keys.push_back(character(static_cast<char>(*code)));
        }
    }
    return keys;
}

}  // namespace vtx
