/*
 * Turns an equation as typed into the internal form that the evaluator reads. The text goes to
 * upper case, point names become bracketed references with card and slot, and the result is
 * normalised and then evaluated once as a trial. Failures at either stage show up as a mark at the
 * front of the text, from which TranslateEquation decides between accepting, rejecting and storing
 * a zero equation. The substitutions run in a fixed order over one shared text, and the mask keeps
 * a later name from matching inside a reference inserted earlier.
 */
#include "calc/translate.h"

#include <cctype>
#include <cstddef>
#include <utility>

#include "acquisition/card_tables.h"
#include "calc/calc_parts.h"
#include "calc/equation.h"
#include "calc/evaluate.h"
#include "calc/resultants.h"
#include "calc/value_reference.h"
#include "support/number_text.h"
#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

// The symbols a point's name turns into: its value, its instant value and,
// for digital bits, its on/off state (0: the points have none).
struct PointSymbols {
    int value;
    int instant;
    int state;
};

constexpr PointSymbols kDasAnalogSymbols{value_symbol::kDasValue, value_symbol::kDasInstant, 0};
constexpr PointSymbols kDasDigitalSymbols{value_symbol::kDasIoValue, value_symbol::kDasIoInstant,
                                          value_symbol::kDasIoState};
constexpr PointSymbols kDasCounterSymbols{value_symbol::kDasCounterValue,
                                          value_symbol::kDasCounterInstant, 0};
constexpr PointSymbols kExpSymbols{value_symbol::kExpValue, value_symbol::kExpInstant, 0};
constexpr PointSymbols kPioSymbols{value_symbol::kPioValue, value_symbol::kPioInstant,
                                   value_symbol::kPioState};
constexpr PointSymbols kCtmSymbols{value_symbol::kCtmValue, value_symbol::kCtmInstant, 0};
constexpr PointSymbols kMthermSymbols{value_symbol::kMthermValue, value_symbol::kMthermInstant, 0};
constexpr PointSymbols kResultantSymbols{value_symbol::kResultantValue,
                                         value_symbol::kResultantInstant, 0};

// The messages of a rejected equation, by normalisation status 1..6.
constexpr std::string_view kInvalidExpression = " is an invalid expression. ";
constexpr std::string_view kStatusMessages[] = {
    "Parentheses '()' do not match. ",
    "Unknown function entered. ",
    "Mismatched Braces '{}' in function. ",
    "Problem with internal point name substitution.",
    "Parentheses '()' must be used with functions. ",
    "Operator missing before or after @constant. ",
};

constexpr std::string_view kZeroEquation = "0     YNNN0";
constexpr char kInserted = 'x';

// The cast is needed because isalnum is undefined for negative values. A dot is not a name
// character, so a name is still found whole behind "I." or "S.".
bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '#';
}

// Changes only a to z; other bytes stay as they are, whatever the locale.
std::string upperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

// The equation being translated, with a mask that marks every character a
// reference inserted: those are never searched for point names again.
class Translation {
  public:
    explicit Translation(std::string text) : text_(std::move(text)), mask_(text_.size(), ' ') {}

    void replaceName(std::string_view rawName, const PointSymbols& symbols, int card, int slot);
    void replaceAll(std::string_view from, std::string_view to);
    void markEnthalpy(std::string_view from, std::string_view to);
    const std::string& text() const { return text_; }

  private:
    // True when no inserted character lies in the range. When none follows at all, find gives
    // npos, the largest value, and the comparison holds.
    bool untouched(std::size_t at, std::size_t length) const {
        return mask_.find(kInserted, at) >= at + length;
    }
    bool wholeName(std::size_t at, std::size_t length) const;
    bool prefixed(std::size_t at, std::string_view prefix) const;
    void replace(std::size_t at, std::size_t length, std::string_view with);

    std::string text_;
    std::string mask_;
};

// Keeps a short name from matching inside a longer one: "T1" is not found in "T10". An inserted
// neighbour counts as a boundary. A name right after "@" is refused, so a point called TM leaves
// "@TM" alone.
bool Translation::wholeName(std::size_t at, std::size_t length) const {
    const std::size_t end = at + length;
    if (end < text_.size() && mask_[end] != kInserted && isNameCharacter(text_[end])) {
        return false;
    }
    if (at == 0 || mask_[at - 1] == kInserted) {
        return true;
    }
    const char before = text_[at - 1];
    return !isNameCharacter(before) && before != '@';
}

// The length test comes first, since the subtraction would wrap around near the start of the text.
bool Translation::prefixed(std::size_t at, std::string_view prefix) const {
    return at >= prefix.size() && untouched(at - prefix.size(), prefix.size()) &&
           text_.compare(at - prefix.size(), prefix.size(), prefix) == 0;
}

// Text and mask change together and must keep the same length, because a position in one is used
// as an index into the other.
void Translation::replace(std::size_t at, std::size_t length, std::string_view with) {
    text_.replace(at, length, with);
    mask_.replace(at, length, std::string(with.size(), kInserted));
}

void Translation::replaceName(std::string_view rawName, const PointSymbols& symbols, int card,
                              int slot) {
    const std::string name = upperCase(TrimBoth(rawName));
    // An unnamed point is skipped; an empty search text would match at every position.
    if (name.empty()) {
        return;
    }
    const std::string indices = "(" + StrInt(card) + "," + StrInt(slot) + ")]";
    auto reference = [&](int symbol) {
        return "[" + std::string(kValueSymbols[static_cast<std::size_t>(symbol - 1)]) + indices;
    };
    std::size_t at = text_.find(name);
    while (at != std::string::npos) {
        if (!untouched(at, name.size()) || !wholeName(at, name.size())) {
            // Moves on by one character only, so an occurrence that overlaps the refused one is
            // still found.
            at = text_.find(name, at + 1);
            continue;
        }
        std::string with;
        std::size_t start = at;
        // The prefix is replaced together with the name, so for card 2, slot 5 the whole of
        // "I.NAME" becomes one reference ending in "(2,5)]". For points without a state symbol,
        // "S." is not recognised and stays in the text before the value reference.
        if (prefixed(at, "I.")) {
            with = reference(symbols.instant);
            start -= 2;
        } else if (symbols.state != 0 && prefixed(at, "S.")) {
            with = reference(symbols.state);
            start -= 2;
        } else {
            with = reference(symbols.value);
        }
        replace(start, at + name.size() - start, with);
        // Continues behind the inserted reference, so a name that occurs in its own symbol cannot
        // be replaced endlessly.
        at = text_.find(name, start + with.size());
    }
}

void Translation::replaceAll(std::string_view from, std::string_view to) {
    std::size_t at = text_.find(from);
    while (at != std::string::npos) {
        if (untouched(at, from.size())) {
            replace(at, from.size(), to);
            at = text_.find(from, at + to.size());
        } else {
            at = text_.find(from, at + 1);
        }
    }
}

// The enthalpy functions keep their arguments; one whose "}" is missing or
// too close to be a whole argument list ends the step, and the equation
// check then finds the fault.
void Translation::markEnthalpy(std::string_view from, std::string_view to) {
    constexpr std::size_t kShortestCall = 6;
    for (std::size_t at = text_.find(from); at != std::string::npos; at = text_.find(from, at)) {
        const std::size_t close = text_.find('}', at);
        if (close == std::string::npos || close - at < kShortestCall) {
            return;
        }
        // The mask is left unchanged, so both texts must have the same length, as the two pairs in
        // use do. The new text no longer contains the old one, so the search can resume at the
        // same place and still move on.
        text_.replace(at, from.size(), to);
    }
}

// Offers the name of each slot in the inclusive range that slots returns for the card. A range
// whose last lies below its first searches nothing.
template <typename Card, typename NameOf>
void searchCards(Translation& translation, const CardRows<Card>& rows, const PointSymbols& symbols,
                 NameOf slots) {
    for (int card = 1; card <= rows.count(); ++card) {
        const auto [first, last] = slots(rows.at(card).settings);
        for (int slot = first; slot <= last; ++slot) {
            translation.replaceName(rows.at(card).settings.Names.at(slot), symbols, card, slot);
        }
    }
}

struct SlotRange {
    int first;
    int last;
};

template <typename Settings>
SlotRange channelRange(const Settings& settings) {
    // A start below 1 means no channels are in use, which the range 1 to 0 expresses as empty.
    return settings.StartChannel >= 1 ? SlotRange{settings.StartChannel, settings.EndChannel}
                                      : SlotRange{1, 0};
}

// The order settles shared names: the first point searched takes every occurrence, since its
// references are masked afterwards. Lower card numbers therefore go before higher ones of the same
// type, and Das8 points before those of the other cards.
void substituteCards(Translation& translation, const CardTables& cards) {
    searchCards(translation, cards.Das8, kDasAnalogSymbols,
                [](const Das8Settings& s) { return channelRange(s); });
    searchCards(translation, cards.Das8, kDasDigitalSymbols, [](const Das8Settings&) {
        return SlotRange{das8_slot::kFirstOutput, das8_slot::kLastInput};
    });
    searchCards(translation, cards.Das8, kDasCounterSymbols, [](const Das8Settings&) {
        return SlotRange{das8_slot::kFirstCounter, das8_slot::kLastCounter};
    });
    searchCards(translation, cards.Exp16, kExpSymbols,
                [](const Exp16Settings& s) { return channelRange(s); });
    searchCards(translation, cards.Pio, kPioSymbols, [](const PioSettings& s) {
        return s.StartBit >= 1 ? SlotRange{s.StartBit, s.EndBit} : SlotRange{1, 0};
    });
    searchCards(translation, cards.Ctm05, kCtmSymbols, [](const Ctm05Settings&) {
        return SlotRange{1, Ctm05Settings::kCounters};
    });
    searchCards(translation, cards.Mtherm20, kMthermSymbols,
                [](const Mtherm20Settings& s) { return channelRange(s); });
}

// The card index of a resultant reference is not read; it holds the count
// the card loops ran up to, one past the last MTHERM-20 board.
void substituteResultants(Translation& translation, const CardTables& cards,
                          const ResultantTables& resultants) {
    const int card = cards.Mtherm20.count() + 1;
    // Runs after the cards, so a card point with the same name as a resultant takes precedence.
    for (int k = 1; k <= ResultantTables::kCount; ++k) {
        translation.replaceName(resultants.Results.at(k).Name, kResultantSymbols, card, k);
    }
}

std::string rejectionDetail(const NormalisedEquation& normalised) {
    const int status = normalised.status;
    // A status without a message gives no detail, as when the equation normalised well and failed
    // only in the trial evaluation. Otherwise status 2, for example, picks the second message.
    if (status < equation_status::kParentheses || status > equation_status::kConstantOperator) {
        return "";
    }
    return std::string(kStatusMessages[status - 1]);
}

bool isMarked(const std::string& text) {
    return !text.empty() && (text.front() == kMalformedMark || text.front() == kUncomputableMark);
}

}  // namespace

std::string SubstitutePointNames(const CardTables& cards, const ResultantTables& resultants,
                                 std::string_view userText) {
    // Point names go through the same conversion, so names match whatever case they were typed in.
    // A blank equation is treated as "0".
    std::string q = upperCase(TrimBoth(userText));
    if (q.empty()) {
        q = "0";
    }
    Translation translation(q);
    substituteCards(translation, cards);
    substituteResultants(translation, cards, resultants);
    // Constants and enthalpy calls follow the names, so the text inserted for them is never
    // searched for points.
    translation.replaceAll("@TM", "[TM&]");
    translation.markEnthalpy("@HI{", "HI!{");
    translation.markEnthalpy("@HS{", "HS!{");
    return translation.text();
}

void TranslateEquation(CalcParts& system, std::string_view userText, std::string& internal,
                       std::string& status) {
    ResultantTables& resultants = system.resultants;
    const NormalisedEquation normalised = NormaliseEquation(
        SubstitutePointNames(system.cards, resultants, userText), resultants.Evaluator.today);
    internal = normalised.text;
    // Only a well-formed equation is tried out. The trial works on internal itself, so a failure
    // mark lands in the text that is tested below.
    if (normalised.status == equation_status::kGood) {
        EquationContext context = ResultantContext(system);
        int evaluation = 0;
        EvaluateEquation(context, internal, "N", evaluation);
        if (!internal.empty() && (internal.front() == 'D' || internal.front() == 'E')) {
            // The added mark makes the text at least two characters long, so the next test rejects
            // it.
            internal.insert(0, 1, kMalformedMark);
        }
    }
    // A mark with text behind it is a rejected equation, while a mark standing alone is accepted
    // as the zero equation. On rejection internal holds the marked text, so callers pass a local
    // string and copy it only on success.
    if (isMarked(internal) && internal.size() > 1) {
        ShowMessage(
            system,
            TrimBoth(userText) + std::string(kInvalidExpression) + rejectionDetail(normalised),
            message_kind::kHaltable);
        status = "R";
    } else if (isMarked(internal)) {
        internal = kZeroEquation;
    }
    // Acceptance is reported as an empty status. An "R" passed in would survive, so callers start
    // with another value.
    if (status != "R") {
        status.clear();
    }
}

}  // namespace vtx
