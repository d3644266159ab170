/*
 * Translates an SDL key event into a key, its symbol or function number, and the modifiers held.
 * Named keys, function keys and digits are recognised by their place on the keyboard, letters by
 * what the layout gives. The lookups run in a fixed order and the first match decides.
 */
#include "frontend/window/sdl_keys.h"

#include <array>

namespace vtx {

namespace {

struct ScancodeKey {
    SDL_Scancode scancode;
    PcKey key;
};
constexpr std::array<ScancodeKey, 15> kScancodeKeys = {{
    {SDL_SCANCODE_ESCAPE, PcKey::Esc},
    {SDL_SCANCODE_RETURN, PcKey::Enter},
    {SDL_SCANCODE_KP_ENTER, PcKey::Enter},
    {SDL_SCANCODE_TAB, PcKey::Tab},
    {SDL_SCANCODE_BACKSPACE, PcKey::Backspace},
    {SDL_SCANCODE_UP, PcKey::Up},
    {SDL_SCANCODE_DOWN, PcKey::Down},
    {SDL_SCANCODE_LEFT, PcKey::Left},
    {SDL_SCANCODE_RIGHT, PcKey::Right},
    {SDL_SCANCODE_HOME, PcKey::Home},
    {SDL_SCANCODE_END, PcKey::End},
    {SDL_SCANCODE_PAGEUP, PcKey::PgUp},
    {SDL_SCANCODE_PAGEDOWN, PcKey::PgDn},
    {SDL_SCANCODE_INSERT, PcKey::Ins},
    {SDL_SCANCODE_DELETE, PcKey::Del},
}};

// The keypad's keys with Num Lock off.
constexpr std::array<ScancodeKey, 10> kKeypadKeys = {{
    {SDL_SCANCODE_KP_8, PcKey::Up},
    {SDL_SCANCODE_KP_2, PcKey::Down},
    {SDL_SCANCODE_KP_4, PcKey::Left},
    {SDL_SCANCODE_KP_6, PcKey::Right},
    {SDL_SCANCODE_KP_7, PcKey::Home},
    {SDL_SCANCODE_KP_1, PcKey::End},
    {SDL_SCANCODE_KP_9, PcKey::PgUp},
    {SDL_SCANCODE_KP_3, PcKey::PgDn},
    {SDL_SCANCODE_KP_0, PcKey::Ins},
    {SDL_SCANCODE_KP_PERIOD, PcKey::Del},
}};

// The result points into the table itself, or is null when the scancode is not listed.
template <std::size_t N>
const ScancodeKey* find(const std::array<ScancodeKey, N>& table, SDL_Scancode scancode) {
    for (const ScancodeKey& entry : table) {
        if (entry.scancode == scancode) {
            return &entry;
        }
    }
    return nullptr;
}

// Digits by their place on the top row, as Alt+digit is on the PC whatever
// the layout prints there.
char digitAt(SDL_Scancode scancode) {
    // SDL numbers the top row from 1 to 9 with 0 after them, so 0 needs a case of its own.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return static_cast<char>('1' + (scancode - SDL_SCANCODE_1));
    }
    return scancode == SDL_SCANCODE_0 ? '0' : '\0';
}

// Returns the kind of key and writes its detail into the stroke: a number for function keys, a
// character for digits and letters. Other keys leave both fields untouched.
PcKey keyOf(const SDL_Keysym& keysym, KeyStroke& stroke) {
    const SDL_Scancode scancode = keysym.scancode;
    if (const ScancodeKey* entry = find(kScancodeKeys, scancode)) {
        return entry->key;
    }
    // With Num Lock on, the keypad's digits and period match nothing further down either and end
    // as Other; keypad Enter was already found above.
    if ((keysym.mod & KMOD_NUM) == 0) {
        if (const ScancodeKey* entry = find(kKeypadKeys, scancode)) {
            return entry->key;
        }
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        // F5 lies 4 past F1, which gives 5.
        stroke.function = 1 + (scancode - SDL_SCANCODE_F1);
        return PcKey::Function;
    }
    // No digit is the NUL character, which counts as false; the character '0' is not zero and
    // passes.
    if (const char digit = digitAt(scancode)) {
        stroke.symbol = digit;
        return PcKey::Digit;
    }
    // SDL's letter codes are lower-case ASCII even with Shift held, so the symbol is too.
    if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
        stroke.symbol = static_cast<char>(keysym.sym);
        return PcKey::Letter;
    }
    return PcKey::Other;
}

}  // namespace

KeyStroke strokeOf(const SDL_Keysym& keysym) {
    KeyStroke stroke;
    stroke.key = keyOf(keysym, stroke);
    stroke.shift = (keysym.mod & KMOD_SHIFT) != 0;
    stroke.ctrl = (keysym.mod & KMOD_CTRL) != 0;
    // Right Alt is left out: on many layouts it is AltGr, which types characters.
    stroke.alt = (keysym.mod & KMOD_LALT) != 0;
    return stroke;
}

}  // namespace vtx
