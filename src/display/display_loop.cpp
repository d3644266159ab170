#include "display/display_loop.h"

#include <algorithm>
#include <array>

#include "support/keys.h"
#include "ui/ui_parts.h"

namespace vtx {

namespace {

struct KeyWord {
    int scanCode;
    std::string_view word;
};

constexpr auto kTableWords = std::to_array<KeyWord>({
    {key::scan::kUp, "Down"},
    {key::scan::kDown, "Up"},
    {key::scan::kPgUp, "PgDn"},
    {key::scan::kPgDn, "PgUp"},
    {key::scan::kRight, "Right"},
    {key::scan::kLeft, "Left"},
});

constexpr auto kGraphWords = std::to_array<KeyWord>({
    {key::scan::kUp, "Right"},
    {key::scan::kDown, "Left"},
    {key::scan::kRight, "Up"},
    {key::scan::kLeft, "Down"},
    {key::scan::kPgUp, "ChDn"},
    {key::scan::kPgDn, "ChUp"},
    {key::scan::kCtrlRight, "PgDn"},
    {key::scan::kCtrlLeft, "PgUp"},
});

template <std::size_t N>
std::string_view wordOf(const std::array<KeyWord, N>& words, std::string_view key) {
    const int code = key::scanCode(key);
    const auto* row = std::find_if(words.begin(), words.end(), [&](const KeyWord& w) {
        return code != 0 && w.scanCode == code;
    });
    return row == words.end() ? std::string_view{} : row->word;
}

}  // namespace

std::string WaitDisplayKey(UiParts& system, TickMode mode) {
    std::string key = WaitKey(system, mode);
    if (system.machine.mouse.takePresses(Mouse::kRight).count > 0) {
        key = std::string(1, key::kEsc);
    }
    return key;
}

std::string_view TableKeyWord(std::string_view key) {
    return wordOf(kTableWords, key);
}

std::string_view GraphKeyWord(std::string_view key) {
    return wordOf(kGraphWords, key);
}

}  // namespace vtx
