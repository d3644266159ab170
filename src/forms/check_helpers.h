#pragma once

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/strings.h"

namespace vtx::checks {

// What the field checks of the forms share.
using Message = std::optional<std::string>;

// Field `field` of the texts (1..n), trimmed; "" for a field the texts lack.
inline std::string TextOf(const std::vector<std::string>& texts, int field) {
    return field >= 1 && field < static_cast<int>(texts.size())
               ? TrimBoth(texts[static_cast<std::size_t>(field)])
               : std::string();
}

inline bool OneOf(std::string_view text, std::initializer_list<std::string_view> allowed) {
    return std::find(allowed.begin(), allowed.end(), text) != allowed.end();
}
// One of a field's choices as its form source lists them.
inline bool OneOf(std::string_view text, std::span<const std::string_view> choices) {
    return std::find(choices.begin(), choices.end(), text) != choices.end();
}

// No message when the text is accepted, otherwise this one.
inline Message RefuseUnless(bool accepted, std::string_view message) {
    return accepted ? Message{} : Message{std::string(message)};
}

}  // namespace vtx::checks
