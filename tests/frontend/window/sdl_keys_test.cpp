/*
 * Checks how strokeOf turns an SDL key event into a PC key stroke with its symbol, function number
 * and modifiers. The events are built by keysym, which takes the key's physical place and its
 * layout label separately, so that the two can disagree.
 */
#include "frontend/window/sdl_keys.h"

#include <gtest/gtest.h>

namespace vtx {
namespace {

SDL_Keysym keysym(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    // The braces zero the fields that are not set below.
    SDL_Keysym keys{};
    keys.scancode = scancode;
    keys.sym = sym;
    keys.mod = mod;
    return keys;
}

TEST(SdlKeys, NamesThePcKeyOfAnEvent) {
    struct Case {
        const char* what;
        SDL_Keysym keys;
        PcKey key;
        char symbol;
        int function;
    };
    // The German case has the place of Y but the label z, and the label wins; the French one has
    // the label & in the place of 1, and the place wins. Symbol and function stay 0 for keys
    // without one.
    const Case cases[] = {
        {"Enter", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN), PcKey::Enter, 0, 0},
        {"keypad Enter", keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), PcKey::Enter, 0, 0},
        {"F10", keysym(SDL_SCANCODE_F10, SDLK_F10), PcKey::Function, 0, 10},
        {"Page Down", keysym(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), PcKey::PgDn, 0, 0},
        // Letters by the layout's label, digits by their place on the top row.
        {"Z on a German layout", keysym(SDL_SCANCODE_Y, SDLK_z), PcKey::Letter, 'z', 0},
        {"1 on a French layout", keysym(SDL_SCANCODE_1, SDLK_AMPERSAND), PcKey::Digit, '1', 0},
        {"keypad 7 without Num Lock", keysym(SDL_SCANCODE_KP_7, SDLK_KP_7), PcKey::Home, 0, 0},
        {"keypad . without Num Lock", keysym(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), PcKey::Del, 0,
         0},
        {"keypad 7 with Num Lock", keysym(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM), PcKey::Other, 0,
         0},
        {"comma", keysym(SDL_SCANCODE_COMMA, SDLK_COMMA), PcKey::Other, 0, 0},
    };
    for (const Case& c : cases) {
        const KeyStroke stroke = strokeOf(c.keys);
        EXPECT_EQ(stroke.key, c.key) << c.what;
        EXPECT_EQ(stroke.symbol, c.symbol) << c.what;
        EXPECT_EQ(stroke.function, c.function) << c.what;
    }
}

TEST(SdlKeys, OnlyTheLeftAltIsAlt) {
    const KeyStroke left = strokeOf(keysym(SDL_SCANCODE_S, SDLK_s, KMOD_LALT));
    // Right Alt is AltGr on many layouts and types characters, such as @ with Q on a German one,
    // so it must not count as Alt.
    const KeyStroke right = strokeOf(keysym(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT));
    const KeyStroke ctrlShift =
        strokeOf(keysym(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_RCTRL | KMOD_LSHIFT));
    EXPECT_TRUE(left.alt);
    EXPECT_FALSE(right.alt);
    EXPECT_TRUE(ctrlShift.ctrl);
    EXPECT_TRUE(ctrlShift.shift);
    EXPECT_FALSE(ctrlShift.alt);
}

}  // namespace
}  // namespace vtx
