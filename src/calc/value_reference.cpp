/*
 * Finds a value symbol inside a reference's text, and builds both the Y/N check and the reading of
 * symbol, card and slot on that one search, so the two agree on which symbol a text holds.
 */
#include "calc/value_reference.h"

#include <algorithm>

#include "support/strings.h"

namespace vtx {

// An empty entry would be found at the start of any text and so hide every symbol after it.
static_assert(std::ranges::none_of(kValueSymbols, &std::string_view::empty));

SymbolMatch FindValueSymbol(std::string_view text) {
    for (int number = 1; number <= value_symbol::kCount; ++number) {
        const auto at = text.find(kValueSymbols[static_cast<std::size_t>(number - 1)]);
        if (at != std::string_view::npos) {
            return {number, static_cast<int>(at) + 1};
        }
    }
    return {};
}

char CheckValueReference(std::string_view inner) {
    const auto opens = std::ranges::count(inner, '(');
    const auto closes = std::ranges::count(inner, ')');
    if (opens > 1 || closes > 1) {
        return 'N';
    }
    // A closing parenthesis needs its opening one before it; an opening one
    // may stand alone, the slot then running to the end of the reference.
    if (closes == 1 && (opens == 0 || inner.find(')') < inner.find('('))) {
        return 'N';
    }
    // The lowest-numbered symbol found must start the text: "TM&" passes, while " TM&" gives
    // position 2 and fails.
    return FindValueSymbol(inner).position == 1 ? 'Y' : 'N';
}

std::optional<ValueReference> ReadValueReference(std::string_view inner) {
    const SymbolMatch match = FindValueSymbol(inner);
    if (match.symbol == 0) {
        return std::nullopt;
    }
    ValueReference reference{.symbol = match.symbol};
    if (match.symbol == value_symbol::kElapsedTime) {
        return reference;
    }
    const auto open = inner.find('(');
    const auto comma = inner.find(',', open == std::string_view::npos ? 0 : open);
    if (open == std::string_view::npos || comma == std::string_view::npos) {
        return reference;
    }
    // Without a closing parenthesis npos shrinks to the text's size, so "RESVAL!(1,12" still reads
    // slot 12.
    const auto close = std::min(inner.find(')', comma), inner.size());
    reference.card = static_cast<int>(DigitsToLong(inner.substr(open + 1, comma - open - 1)));
    reference.slot = static_cast<int>(DigitsToLong(inner.substr(comma + 1, close - comma - 1)));
    return reference;
}

}  // namespace vtx
