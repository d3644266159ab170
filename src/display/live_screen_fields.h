#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vtx {

struct CalcParts;
struct FormDefinition;

// A live screen's field carries its point address in the eight bytes of its
// descriptor that hold a currency field's symbol: the first character names
// the value kind ("1" DAS-8 analog, "2" DAS-8 digital bit 1..7, "3" DAS-8
// counter 1..2, "4" EXP-16, "5" PIO, "6" CTM-05, "7" MTHERM-20, "8"
// resultant), the rest "(card,channel)".

// The point address of a point of the loaded test, found by its name
// without regard to case; nullopt for a name no point has and for the
// MAO-8 outputs, which have no value kind.
std::optional<std::string> LivePointTag(const CalcParts& system, std::string_view name);

// What a field shows once its expression is built at entry.
namespace live_expression {
inline constexpr std::string_view kLeave = "0";  // the field keeps what it shows
inline constexpr std::string_view kNotAvailable = "NA";
inline constexpr std::string_view kExp16 = "EXP";
}  // namespace live_expression

// A field's expression, built once when the screen is entered.
struct LiveExpression {
    std::string text;
    // An equation of its own in internal form (with its trailer), evaluated
    // in full; otherwise a value reference or a marker.
    bool equation = false;
    friend bool operator==(const LiveExpression&, const LiveExpression&) = default;
};

// The field's expression: for a point address the value reference, or "NA"
// for a point not in use (a card or channel the test does not have
// included) and "EXP" for a DAS-8 channel an EXP-16 takes. A blank tag and
// "0" leave the field alone. Any other tag is an equation of its own (point
// names allowed), kept in its internal form, so that arithmetic in it is
// done as an equation's is.
LiveExpression LiveFieldExpression(const CalcParts& system, std::string_view tag);

// The expressions of every field [1..n] of a live screen's field file.
std::vector<LiveExpression> LiveFieldExpressions(const CalcParts& system,
                                                 const FormDefinition& fields);

// What the field shows at one pass: nullopt leaves it as it is; "NA", "EX",
// "ER" or the value fitted into the field's width. An evaluation that fails
// leaves no error behind, so the next field is evaluated as usual.
std::optional<std::string> LiveFieldText(const CalcParts& system, const LiveExpression& expression,
                                         int width);

}  // namespace vtx
