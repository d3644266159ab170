#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "calc/value_reference.h"

namespace vtx {

// What the evaluator keeps between calls: the trailer of the latest
// evaluation that had one (read by the modes ending in "R"), the message
// counter it shares with the resultant processing, and the day number that
// "@TODAY" stands for, taken once when the tables were built.
struct EvaluatorState {
    std::string trailer;
    int messageCounter = 0;
    int today = 0;
};

// Shows a message of the given kind through the shell's message display.
using MessageSink = std::function<void(std::string_view text, int kind)>;

struct EquationContext {
    EvaluatorState& state;
    ValueLookup readValue;     // point and resultant values; unset reads 0
    MessageSink showMessage;   // unset shows nothing
    int messageInterval = -1;  // failures between two shown messages; -1 never
};

// Reasons that EvaluateEquation reports in its status; callers react to the
// text's prefix, these only tell which stage gave up.
namespace evaluation_status {
inline constexpr int kEnthalpyArgument = 1;  // an enthalpy argument is no single number
inline constexpr int kEnthalpyBraces = 2;    // "}" missing or too close to its name
inline constexpr int kFactorialDigits = 3;   // a factorial operand of 5 or more digits
inline constexpr int kLeadingPower = 4;
inline constexpr int kLeadingMultiplicative = 5;
inline constexpr int kLeadingComparison = 6;
}  // namespace evaluation_status

// Prefixes put before the caller's text when an evaluation fails.
inline constexpr char kMalformedMark = '%';     // a structure no stage can reduce
inline constexpr char kUncomputableMark = '&';  // zero divisor, domain, overflow

// Whether an evaluation's text came back with the mark before the caller's
// text.
inline bool EvaluationMarked(std::string_view text, char mark) {
    return text.size() > 1 && text.front() == mark;
}

// Evaluates an equation in internal form and returns its single-precision
// value, limited to +-1E+38. Modes: "Y" full evaluation, "YF" value
// references only (the text must then be one number), with "R" appended for
// a text without trailer; any other mode checks the equation without reading
// a point (every reference and enthalpy counts as 1). On failure the result
// is 0 and "%" or "&" is put before text; status may be set as above.
float EvaluateEquation(EquationContext& context, std::string& text, std::string_view mode,
                       int& status);

}  // namespace vtx
