/*
 * Turns the tags stored in a live screen's fields into expressions, and the expressions into the
 * short texts the screen shows. The work is split in two: building checks addresses, channel use
 * and point names once, while the later step only evaluates what was built. Fixed markers travel
 * through the same text member as real expressions and are recognised before evaluation. The
 * reverse direction, from a point's name to its tag, is here as well and has to agree with the
 * kind table on the numbering of channels. Evaluation uses a state of its own, so displaying a
 * field does not disturb the resultants' calculation.
 */
#include "display/live_screen_fields.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "acquisition/channel_use.h"
#include "calc/calc_parts.h"
#include "calc/equation.h"
#include "calc/evaluate.h"
#include "calc/translate.h"
#include "display/point_name_check.h"
#include "formats/form_definition.h"
#include "storage/value_fit.h"
#include "support/number_text.h"
#include "support/strings.h"

namespace vtx {

namespace {

// One row ties a tag's first character to the value table it reads, to the code for the
// channel-use test and to the offset between channel and slot. A new kind needs a row here and a
// matching case in kindOfSlot.
struct LiveTagKind {
    char kind;
    std::string_view prefix;  // the value reference the address completes
    std::string_view code;    // the channel-use code of the kind's points
    int firstSlot;            // the card's slot of channel 1
};

constexpr auto kKinds = std::to_array<LiveTagKind>({
    {'1', "[DASVAL!", "DAS", 1},
    {'2', "[DSIOVAL!", "DSI", das8_slot::kFirstOutput},
    {'3', "[DSCTVL!", "DSC", das8_slot::kFirstCounter},
    {'4', "[EPVAL!", "EXP", 1},
    {'5', "[PIOIOVAL!", "PIO", 1},
    {'6', "[CTMVAL!", "CTM", 1},
    {'7', "[MTH20VAL!", "MTH", 1},
    {'8', "[RESVAL!", "RES", 1},
});

// The screen shows this shorter text for the "EXP" marker; the expression itself keeps the long
// form, which LiveFieldText compares against.
constexpr std::string_view kExp16Shown = "EX";
constexpr std::string_view kFailed = "ER";

struct Address {
    int card = 0;
    int channel = 0;
};

// "(card,channel)", blanks allowed around the numbers; nullopt for anything
// else, which can name no point.
std::optional<Address> readAddress(std::string_view rest) {
    // Each search starts where the one before ended, and a failed search makes the following ones
    // fail too, so a missing or misplaced sign is caught by the single test below.
    const auto open = rest.find('(');
    const auto comma = rest.find(',', open);
    const auto close = rest.find(')', comma);
    if (open != 0 || comma == std::string_view::npos || close == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string card = TrimBoth(rest.substr(open + 1, comma - open - 1));
    const std::string channel = TrimBoth(rest.substr(comma + 1, close - comma - 1));
    // Only one to three plain digits pass. That rules out signs and keeps std::stoi from throwing
    // on empty or overlong numbers.
    const auto digits = [](const std::string& text) {
        return !text.empty() && text.size() <= 3 &&
               std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(card) || !digits(channel)) {
        return std::nullopt;
    }
    return Address{std::stoi(card), std::stoi(channel)};
}

// The channel-use test for the kind's point; the resultants are numbered
// 1..16 whatever the card number says.
int pointUse(const CalcParts& system, const LiveTagKind& kind, const Address& address) {
    // The resultant's number is checked here before the general test is asked; 0 or a number above
    // the table's count is simply not in use.
    if (kind.code == "RES" && (address.channel < 1 || address.channel > ResultantTables::kCount)) {
        return channel_use::kNotInUse;
    }
    return ChannelUse(system.cards, system.settings, kind.code, address.card, address.channel);
}

LiveExpression pointExpression(const CalcParts& system, const LiveTagKind& kind,
                               std::string_view rest) {
    const std::optional<Address> address = readAddress(rest);
    if (!address) {
        return {std::string(live_expression::kNotAvailable)};
    }
    // An empty marker means the point can be read. Otherwise the marker itself becomes the
    // expression, and no value reference is built for the field.
    const std::string_view marker = ChannelMarker(pointUse(system, kind, *address));
    if (!marker.empty()) {
        return {std::string(marker)};
    }
    // The reference names the card's slot, which for the DAS-8 digital bits
    // and counters lies after the analog channels.
    const int slot = address->channel + kind.firstSlot - 1;
    // The tag "1(2,5)" becomes "[DASVAL!(2,5)]", since its first slot is 1. For kind 2, channel 3
    // becomes the slot two after kFirstOutput.
    return {std::string(kind.prefix) + "(" + std::to_string(address->card) + "," +
            std::to_string(slot) + ")]"};
}

LiveExpression ownEquation(const CalcParts& system, std::string_view text) {
    // Point names are replaced first, so that normalising sees only references. The flag set in
    // the result makes evaluation treat the text as a full equation and keeps it from being
    // compared with the markers.
    const NormalisedEquation normalised =
        NormaliseEquation(SubstitutePointNames(system.cards, system.resultants, text),
                          system.resultants.Evaluator.today);
    return {normalised.text, true};
}

// What one evaluation of a field gives.
struct FieldValue {
    enum class Outcome { Value, Malformed, Failed } outcome = Outcome::Value;
    float value = 0.0F;
};

// Evaluates an expression on its own evaluator state, so that the
// resultants' trailer and message counter are left as they are; whatever the
// evaluation would report counts as its failure.
FieldValue evaluate(const CalcParts& system, const LiveExpression& expression) {
    EvaluatorState state{{}, 1, system.resultants.Evaluator.today};
    bool reported = false;
    EquationContext context{state,
                            [&system](const ValueReference& reference) {
                                return ReadReferencedValue(system, reference);
                            },
                            [&reported](std::string_view, int) { reported = true; }, 1};
    // The evaluator takes the text by reference and can put a mark at its front, so it gets a
    // copy. The stored expression must stay intact because the next pass evaluates it again.
    std::string text = expression.text;
    int status = 0;
    const float value = EvaluateEquation(context, text, expression.equation ? "Y" : "YFR", status);
    // The malformed mark is tested before the reported flag, so a malformed expression shows "NA"
    // even if the evaluation also reported an error.
    if (!text.empty() && text.front() == kMalformedMark) {
        return {FieldValue::Outcome::Malformed};
    }
    if (reported || (!text.empty() && text.front() == kUncomputableMark)) {
        return {FieldValue::Outcome::Failed};
    }
    return {FieldValue::Outcome::Value, value};
}

// The tag kind and channel of a card type's slot.
std::optional<std::pair<char, int>> kindOfSlot(int cardType, int slot) {
    switch (cardType) {
        case card_type::kDas8:
            // The DAS-8 ranges are tested from the highest down, because a counter slot would also
            // pass the test for output bits. Each branch undoes the shift of pointExpression: the
            // slot right after kFirstCounter gives channel 2 of kind 3.
            if (slot >= das8_slot::kFirstCounter) {
                return std::pair{'3', slot - das8_slot::kFirstCounter + 1};
            }
            if (slot >= das8_slot::kFirstOutput) {
                return std::pair{'2', slot - das8_slot::kFirstOutput + 1};
            }
            return std::pair{'1', slot};
        case card_type::kExp16:
            return std::pair{'4', slot};
        case card_type::kPio:
            return std::pair{'5', slot};
        case card_type::kCtm05:
            return std::pair{'6', slot};
        case card_type::kMtherm20:
            return std::pair{'7', slot};
        case card_type::kResultants:
            return std::pair{'8', slot};
        default:
            return std::nullopt;
    }
}

const LiveTagKind* FindLiveTagKind(char kind) {
    const auto* row = std::ranges::find(kKinds, kind, &LiveTagKind::kind);
    return row == kKinds.end() ? nullptr : row;
}

}  // namespace

std::optional<std::string> LivePointTag(const CalcParts& system, std::string_view name) {
    const std::string wanted = UCase(TrimBoth(name));
    for (const NamedPoint& point : PointNamesOf(system)) {
        // A blank name is refused here, as it would otherwise match points that have no name. The
        // first match whose card type has a kind wins; a match without one is passed over and the
        // search goes on.
        if (wanted.empty() || UCase(point.name) != wanted) {
            continue;
        }
        if (const auto kind = kindOfSlot(point.cardType, point.slot)) {
            // Slot 5 of PIO card 2, for example, gives "5(2,5)", which LiveFieldExpression can
            // read back.
            return std::string(1, kind->first) + "(" + std::to_string(point.card) + "," +
                   std::to_string(kind->second) + ")";
        }
    }
    return std::nullopt;
}

LiveExpression LiveFieldExpression(const CalcParts& system, std::string_view tag) {
    const std::string trimmed = TrimBoth(tag);
    if (trimmed.empty() || trimmed == live_expression::kLeave) {
        return {std::string(live_expression::kLeave)};
    }
    // The first character alone decides, so an equation cannot begin with a digit from 1 to 8:
    // "2*3" is taken for an address of kind 2, fails to parse and shows "NA".
    if (const LiveTagKind* kind = FindLiveTagKind(trimmed.front())) {
        return pointExpression(system, *kind, TrimBoth(std::string_view(trimmed).substr(1)));
    }
    return ownEquation(system, trimmed);
}

std::vector<LiveExpression> LiveFieldExpressions(const CalcParts& system,
                                                 const FormDefinition& fields) {
    // Element 0 is a placeholder that lets the list be indexed by field number like the form's own
    // fields.
    std::vector<LiveExpression> expressions(1);
    for (int field = 1; field <= fields.count(); ++field) {
        expressions.push_back(
            LiveFieldExpression(system, fields.fields[static_cast<std::size_t>(field)].currency));
    }
    return expressions;
}

std::optional<std::string> LiveFieldText(const CalcParts& system, const LiveExpression& expression,
                                         int width) {
    // Markers are looked for only when the text is not an equation, so an equation whose text
    // happened to equal a marker would still be evaluated.
    if (!expression.equation) {
        if (expression.text == live_expression::kLeave) {
            return std::nullopt;
        }
        if (expression.text == live_expression::kNotAvailable) {
            return std::string(live_expression::kNotAvailable);
        }
        if (expression.text == live_expression::kExp16) {
            return std::string(kExp16Shown);
        }
    }
    const FieldValue value = evaluate(system, expression);
    switch (value.outcome) {
        case FieldValue::Outcome::Malformed:
            return std::string(live_expression::kNotAvailable);
        case FieldValue::Outcome::Failed:
            return std::string(kFailed);
        case FieldValue::Outcome::Value:
            break;
    }
    return FitValue(Str(value.value), width);
}

}  // namespace vtx
