/*
 * Translates between key names, key texts and Alt scan codes. One list of named keys is built on
 * first use, and both directions of the name lookup scan it from the front, so its order decides
 * which name wins when two keys share a text. The Alt conversions rest on a single string in which
 * a character's position, counted from 1, is its code, and the list builder takes its Alt letter
 * codes from the same string.
 */
#include "support/keys.h"

#include <cctype>
#include <vector>

namespace vtx::key {

namespace {

// Scan codes of the letter keys, in the order of the keyboard rows, as the
// menu engine reads them back ("QWERTYUIOP" from 16, "ASDFGHJKL" from 30,
// "ZXCVBNM" from 44).
constexpr std::string_view kScanLetters = "1234567890     QWERTYUIOP    ASDFGHJKL     ZXCVBNM";

std::vector<NamedKey> buildNamedKeys() {
    std::vector<NamedKey> keys = {
        {"Enter", std::string(1, kEnter)},
        {"Esc", std::string(1, kEsc)},
        {"Tab", std::string(1, kTab)},
        {"Shift-Tab", extended(scan::kShiftTab)},
        {"Backspace", std::string(1, kBackspace)},
        {"Up", extended(scan::kUp)},
        {"Down", extended(scan::kDown)},
        {"Left", extended(scan::kLeft)},
        {"Right", extended(scan::kRight)},
        {"Home", extended(scan::kHome)},
        {"End", extended(scan::kEnd)},
        {"PgUp", extended(scan::kPgUp)},
        {"PgDn", extended(scan::kPgDn)},
        {"Ins", extended(scan::kIns)},
        {"Del", extended(scan::kDel)},
        {"Ctrl-Enter", std::string(1, kCtrlEnter)},
        {"Ctrl-Home", extended(scan::kCtrlHome)},
        {"Ctrl-End", extended(scan::kCtrlEnd)},
        {"Ctrl-Left", extended(scan::kCtrlLeft)},
        {"Ctrl-Right", extended(scan::kCtrlRight)},
    };
    static constexpr std::string_view kFunctionNames[] = {"F1", "F2", "F3", "F4", "F5",
                                                          "F6", "F7", "F8", "F9", "F10"};
    static constexpr std::string_view kCtrlFunctionNames[] = {
        "Ctrl-F1", "Ctrl-F2", "Ctrl-F3", "Ctrl-F4", "Ctrl-F5",
        "Ctrl-F6", "Ctrl-F7", "Ctrl-F8", "Ctrl-F9", "Ctrl-F10"};
    // The scan codes run without gaps, so the index is simply added: i = 9 gives 68 for F10, and
    // 103 for Ctrl-F10 in the next loop.
    for (int i = 0; i < 10; ++i) {
        keys.push_back({kFunctionNames[i], extended(static_cast<unsigned char>(scan::kF1 + i))});
    }
    for (int i = 0; i < 10; ++i) {
        keys.push_back(
            {kCtrlFunctionNames[i], extended(static_cast<unsigned char>(scan::kCtrlF1 + i))});
    }
    static constexpr std::string_view kAltLetterNames[] = {
        "Alt-A", "Alt-B", "Alt-C", "Alt-D", "Alt-E", "Alt-F", "Alt-G", "Alt-H", "Alt-I",
        "Alt-J", "Alt-K", "Alt-L", "Alt-M", "Alt-N", "Alt-O", "Alt-P", "Alt-Q", "Alt-R",
        "Alt-S", "Alt-T", "Alt-U", "Alt-V", "Alt-W", "Alt-X", "Alt-Y", "Alt-Z"};
    static constexpr std::string_view kCtrlLetterNames[] = {
        "Ctrl-A", "Ctrl-B", "Ctrl-C", "Ctrl-D", "Ctrl-E", "Ctrl-F", "Ctrl-G", "Ctrl-H", "Ctrl-I",
        "Ctrl-J", "Ctrl-K", "Ctrl-L", "Ctrl-M", "Ctrl-N", "Ctrl-O", "Ctrl-P", "Ctrl-Q", "Ctrl-R",
        "Ctrl-S", "Ctrl-T", "Ctrl-U", "Ctrl-V", "Ctrl-W", "Ctrl-X", "Ctrl-Y", "Ctrl-Z"};
    // Alt letters follow the keyboard rows and not the alphabet, so each code is looked up: A
    // gives 30, B gives 48.
    for (int i = 0; i < 26; ++i) {
        const char letter = static_cast<char>('A' + i);
        keys.push_back(
            {kAltLetterNames[i], extended(static_cast<unsigned char>(altLetterScanCode(letter)))});
    }
    static constexpr std::string_view kAltDigitNames[] = {
        "Alt-1", "Alt-2", "Alt-3", "Alt-4", "Alt-5", "Alt-6", "Alt-7", "Alt-8", "Alt-9", "Alt-0"};
    // The names end with Alt-0 because its code, 129, comes after that of Alt-9.
    for (int i = 0; i < 10; ++i) {
        keys.push_back({kAltDigitNames[i], extended(static_cast<unsigned char>(scan::kAlt1 + i))});
    }
    // Control letters are the characters 1 to 26, and four repeat keys listed above: Ctrl-H is
    // Backspace, Ctrl-I is Tab, Ctrl-J is Ctrl-Enter and Ctrl-M is Enter. They must stay last so
    // that keyName(13) finds "Enter" first, while keyByName still accepts "Ctrl-M".
    for (int i = 0; i < 26; ++i) {
        keys.push_back({kCtrlLetterNames[i], std::string(1, static_cast<char>(i + 1))});
    }
    return keys;
}

bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // toupper is undefined for negative values other than EOF, so characters above 127 need
        // the cast to unsigned char.
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

int altLetterScanCode(char letter) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (upper < 'A' || upper > 'Z') {
        return 0;
    }
    // The range check above guarantees a match, since all 26 letters are in the string. Q is at
    // index 15, which gives 16.
    return static_cast<int>(kScanLetters.find(upper)) + 1;
}

char altScanCodeLetter(int scanCode) {
    // Alt digits start at 120, so subtracting 119 maps them onto the first ten positions: 120
    // becomes 1 for '1' and 129 becomes 10 for '0'.
    const int position = scanCode >= scan::kAlt1 ? scanCode - 119 : scanCode;
    if (position < 1 || position > static_cast<int>(kScanLetters.size())) {
        return 0;
    }
    const char letter = kScanLetters[static_cast<std::size_t>(position - 1)];
    // Blanks fill the codes between the keyboard rows and stand for no letter, so code 26 gives 0.
    return letter == ' ' ? 0 : letter;
}

std::span<const NamedKey> namedKeys() {
    // Built once, on the first call, and not changed afterwards, so the returned span stays valid
    // until the program exits.
    static const std::vector<NamedKey> keys = buildNamedKeys();
    return keys;
}

std::optional<std::string> keyByName(std::string_view name) {
    for (const NamedKey& named : namedKeys()) {
        if (sameNoCase(named.name, name)) {
            return named.text;
        }
    }
    return std::nullopt;
}

std::string keyName(std::string_view keyText) {
    for (const NamedKey& named : namedKeys()) {
        // The comparison goes by length and not up to a NUL, so extended keys, which begin with
        // NUL, are told apart by their second byte.
        if (named.text == keyText) {
            return std::string(named.name);
        }
    }
    return {};
}

}  // namespace vtx::key
