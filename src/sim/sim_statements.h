#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/sim_signal.h"

namespace vtx {

// The words of one line of a "SimCards" description, comment removed.
using SimWords = std::vector<std::string>;

SimWords SimWordsOf(std::string_view line);

// The largest size of a number in a description: beyond any level, period,
// rate or gain a card meets, and small enough that what the cards work out
// from it (counts of events, converter steps) stays within their integers.
inline constexpr double kSimLargestNumber = 1e9;

// A whole word as a number: decimal, or hexadecimal after "0x".
std::optional<int> SimInteger(std::string_view text);
// A whole word as a real number of at most kSimLargestNumber either side of
// 0; "nan" and "inf" are none.
std::optional<double> SimReal(std::string_view text);
// A number 1..last, as the operator counts inputs and counters, as the
// index 0..last-1.
std::optional<std::size_t> SimNumbered(std::string_view text, int last);

// The words from `first` on as a signal: "constant LEVEL",
// "sine AMPLITUDE PERIOD [MID]" or "plant NAME" (the process a "plant" line
// names). nullopt when they are none of these.
std::optional<SimSignal> SimSignalOf(const SimWords& words, std::size_t first);

// The base address of a card line "KIND BASE" for a card of `ports` ports
// named `card` ("a DAS-8"); nullopt with `error` giving the range otherwise.
std::optional<int> SimBaseAddress(const SimWords& words, std::string_view card, int ports,
                                  std::string& error);

// One statement of a card kind: its first word and what it sets in the
// card's settings; apply is false when the words do not fit.
template <typename Settings>
struct SimStatement {
    std::string_view word;
    bool (*apply)(const SimWords& words, Settings& card);
};

// The statement of `statements` that `words` starts with, applied to the
// card; an empty text when it was taken, else what is wrong.
template <typename Settings, std::size_t N>
std::string ApplySimStatement(const SimStatement<Settings> (&statements)[N], const SimWords& words,
                              Settings& card) {
    for (const SimStatement<Settings>& statement : statements) {
        if (words[0] == statement.word) {
            return statement.apply(words, card)
                       ? std::string{}
                       : "\"" + words[0] + "\" is not written as it should be";
        }
    }
    return "unknown statement \"" + words[0] + "\"";
}

// The taker of the statement lines after a card line: `statements` applied
// to the settings of card `index` of `cards`, where the card line put it.
template <typename Cards, typename Settings, std::size_t N>
auto SimCardStatements(Cards& cards, std::size_t index,
                       const SimStatement<Settings> (&statements)[N]) {
    return [&cards, index, &statements](const SimWords& words) {
        return ApplySimStatement(statements, words, cards[index].settings);
    };
}

}  // namespace vtx
