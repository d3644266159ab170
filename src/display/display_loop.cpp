/*
 * Waits for a display's next key and translates cursor keys into moves of the record window.
 * Tables and graphs have their own key tables, both searched by scan code through wordOf.
 */
#include "display/display_loop.h"

#include <algorithm>
#include <array>

#include "support/keys.h"
#include "ui/ui_parts.h"

namespace vtx {

namespace {

struct KeyWord {
    int scanCode;
    WindowMove word;
};

// The words run opposite to the keys: the Up key gives Down and PgUp gives PgDn.
constexpr auto kTableWords = std::to_array<KeyWord>({
    {key::scan::kUp, WindowMove::Down},
    {key::scan::kDown, WindowMove::Up},
    {key::scan::kPgUp, WindowMove::PgDn},
    {key::scan::kPgDn, WindowMove::PgUp},
    {key::scan::kRight, WindowMove::Right},
    {key::scan::kLeft, WindowMove::Left},
});

// The arrows swap axes here: Up and Down give Right and Left, while paging moves to Ctrl with the
// side arrows.
constexpr auto kGraphWords = std::to_array<KeyWord>({
    {key::scan::kUp, WindowMove::Right},
    {key::scan::kDown, WindowMove::Left},
    {key::scan::kRight, WindowMove::Up},
    {key::scan::kLeft, WindowMove::Down},
    {key::scan::kPgUp, WindowMove::ChDn},
    {key::scan::kPgDn, WindowMove::ChUp},
    {key::scan::kCtrlRight, WindowMove::PgDn},
    {key::scan::kCtrlLeft, WindowMove::PgUp},
});

template <std::size_t N>
std::optional<WindowMove> wordOf(const std::array<KeyWord, N>& words, std::string_view key) {
    const int code = key::scanCode(key);
    const auto* row = std::find_if(words.begin(), words.end(), [&](const KeyWord& w) {
        // Code 0 is barred from matching, whatever the table holds.
        return code != 0 && w.scanCode == code;
    });
    return row == words.end() ? std::nullopt : std::optional<WindowMove>(row->word);
}

}  // namespace

std::string WaitDisplayKey(UiParts& system, TickMode mode) {
    std::string key = WaitKey(system, mode);
    // Looked at after the wait on each pass; a press replaces whatever key came with it.
    if (system.machine.mouse.takePresses(Mouse::kRight).count > 0) {
        key = std::string(1, key::kEsc);
    }
    return key;
}

std::optional<WindowMove> TableKeyWord(std::string_view key) {
    return wordOf(kTableWords, key);
}

std::optional<WindowMove> GraphKeyWord(std::string_view key) {
    return wordOf(kGraphWords, key);
}

}  // namespace vtx
