/*
 * Checks the two ways a key stroke in the window becomes input. strokeKeyText gives the BIOS key
 * string for keys such as Enter, the function keys and Ctrl or Alt combinations, and nullopt for
 * the rest. strokeTypesText tells which strokes are left to the keyboard layout, whose text
 * typedKeys then turns into code page 437 keys.
 */
#include "frontend/window_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/keys.h"

namespace vtx {
namespace {

// The cast keeps scan codes above 127, such as 132 for Ctrl+PgUp, in one unsigned byte.
std::string ext(int scanCode) {
    return key::extended(static_cast<unsigned char>(scanCode));
}
std::string ch(char c) {
    return std::string(1, c);
}

// The modifiers are the capital letters S, C and A in any order, so "CS" sets ctrl and shift.
// Symbol and function stay 0 for keys that have neither.
KeyStroke stroke(PcKey key, std::string_view mods = "", char symbol = 0, int function = 0) {
    KeyStroke s;
    s.key = key;
    s.symbol = symbol;
    s.function = function;
    s.shift = mods.find('S') != std::string_view::npos;
    s.ctrl = mods.find('C') != std::string_view::npos;
    s.alt = mods.find('A') != std::string_view::npos;
    return s;
}
KeyStroke letter(char c, std::string_view mods = "") {
    return stroke(PcKey::Letter, mods, c);
}
KeyStroke digit(char c, std::string_view mods = "") {
    return stroke(PcKey::Digit, mods, c);
}
KeyStroke fkey(int number, std::string_view mods = "") {
    return stroke(PcKey::Function, mods, 0, number);
}

// One row of the table: `what` labels a failure, and an empty `text` means that the stroke has no
// BIOS key string.
struct StrokeCase {
    const char* what;
    KeyStroke stroke;
    std::optional<std::string> text;
};

TEST(WindowKeys, EveryPcKeyGivesWhatTheBiosGives) {
    // Ctrl with a letter gives its place in the alphabet, a = 1 to z = 26, while Alt gives the
    // scan code of the key, 31 for S. Shift changes neither, nor does it change Up. Alt+0 lies
    // nine after Alt+1 because 0 follows 9 on the keyboard, and Ctrl+F10 lies nine after Ctrl+F1.
    const std::vector<StrokeCase> cases = {
        {"Enter", stroke(PcKey::Enter), ch(key::kEnter)},
        {"Ctrl+Enter", stroke(PcKey::Enter, "C"), ch(key::kCtrlEnter)},
        {"Esc", stroke(PcKey::Esc), ch(key::kEsc)},
        {"Tab", stroke(PcKey::Tab), ch(key::kTab)},
        {"Shift+Tab", stroke(PcKey::Tab, "S"), ext(key::scan::kShiftTab)},
        {"Backspace", stroke(PcKey::Backspace), ch(key::kBackspace)},
        {"Alt+S", letter('s', "A"), ext(31)},
        {"Alt+Shift+U", letter('u', "AS"), ext(22)},
        {"Alt+1", digit('1', "A"), ext(key::scan::kAlt1)},
        {"Alt+0", digit('0', "A"), ext(key::scan::kAlt1 + 9)},
        {"Ctrl+A", letter('a', "C"), ch(1)},
        {"Ctrl+Shift+Z", letter('z', "CS"), ch(26)},
        {"F1", fkey(1), ext(key::scan::kF1)},
        {"F10", fkey(10), ext(key::scan::kF10)},
        {"Ctrl+F1", fkey(1, "C"), ext(key::scan::kCtrlF1)},
        {"Ctrl+F10", fkey(10, "C"), ext(key::scan::kCtrlF1 + 9)},
        {"Shift+F1", fkey(1, "S"), ext(84)},
        {"Alt+F2", fkey(2, "A"), ext(105)},
        {"Home", stroke(PcKey::Home), ext(key::scan::kHome)},
        {"Shift+Up", stroke(PcKey::Up, "S"), ext(key::scan::kUp)},
        {"PgUp", stroke(PcKey::PgUp), ext(key::scan::kPgUp)},
        {"PgDn", stroke(PcKey::PgDn), ext(key::scan::kPgDn)},
        {"Ins", stroke(PcKey::Ins), ext(key::scan::kIns)},
        {"Del", stroke(PcKey::Del), ext(key::scan::kDel)},
        {"Ctrl+Home", stroke(PcKey::Home, "C"), ext(key::scan::kCtrlHome)},
        {"Ctrl+End", stroke(PcKey::End, "C"), ext(key::scan::kCtrlEnd)},
        {"Ctrl+Left", stroke(PcKey::Left, "C"), ext(key::scan::kCtrlLeft)},
        {"Ctrl+Right", stroke(PcKey::Right, "C"), ext(key::scan::kCtrlRight)},
        {"Ctrl+PgUp", stroke(PcKey::PgUp, "C"), ext(132)},
        {"Ctrl+PgDn", stroke(PcKey::PgDn, "C"), ext(118)},
        // Strokes the BIOS keyboard service has no key for.
        {"F11", fkey(11), std::nullopt},
        {"Ctrl+Up", stroke(PcKey::Up, "C"), std::nullopt},
        {"Alt+Home", stroke(PcKey::Home, "A"), std::nullopt},
        {"Alt+Enter", stroke(PcKey::Enter, "A"), std::nullopt},
        {"Ctrl+Tab", stroke(PcKey::Tab, "C"), std::nullopt},
        {"Ctrl+Backspace", stroke(PcKey::Backspace, "C"), std::nullopt},
        {"Ctrl+Alt+X", letter('x', "CA"), std::nullopt},
        {"Ctrl+Alt+F1", fkey(1, "CA"), std::nullopt},
        {"Ctrl+5", digit('5', "C"), std::nullopt},
        // The layout's characters come as text.
        {"a", letter('a'), std::nullopt},
        {"Shift+a", letter('a', "S"), std::nullopt},
        {"7", digit('7'), std::nullopt},
        {"comma", stroke(PcKey::Other), std::nullopt},
    };
    // A failed row does not stop the loop, so one run reports each wrong stroke by its label.
    for (const StrokeCase& c : cases) {
        EXPECT_EQ(strokeKeyText(c.stroke), c.text) << c.what;
    }
}

// A plain letter is true here and nullopt in the table above, so the same stroke does not arrive
// both as a key and as text. Shift still types, since the layout applies it to the character, but
// Ctrl or Alt rules text out even for PcKey::Other.
TEST(WindowKeys, OnlyPlainCharacterKeysTypeTheLayoutsText) {
    EXPECT_TRUE(strokeTypesText(letter('q')));
    EXPECT_TRUE(strokeTypesText(letter('q', "S")));
    EXPECT_TRUE(strokeTypesText(digit('2', "S")));
    EXPECT_TRUE(strokeTypesText(stroke(PcKey::Other)));
    EXPECT_FALSE(strokeTypesText(letter('q', "A")));
    EXPECT_FALSE(strokeTypesText(letter('q', "C")));
    EXPECT_FALSE(strokeTypesText(stroke(PcKey::Other, "C")));
    EXPECT_FALSE(strokeTypesText(stroke(PcKey::Enter)));
    EXPECT_FALSE(strokeTypesText(fkey(3)));
}

TEST(WindowKeys, TypedTextBecomesOneCp437KeyPerCharacter) {
    // Case is kept, and a space is a key like the others.
    EXPECT_EQ(typedKeys("aZ 9"), (std::vector<std::string>{"a", "Z", " ", "9"}));
    // e acute and the pound sign are in code page 437; the euro sign is not,
    // nor is a control character.
    EXPECT_EQ(typedKeys("\xC3\xA9\xC2\xA3"), (std::vector<std::string>{"\x82", "\x9C"}));
    // The euro sign is three bytes of UTF-8 and has to be dropped whole, not turned into a key for
    // each byte. The tab is dropped from text because the Tab key already gets its string from
    // strokeKeyText.
    EXPECT_TRUE(typedKeys("\xE2\x82\xAC\t").empty());
}

}  // namespace
}  // namespace vtx
