#pragma once

#include <string>
#include <string_view>

namespace vtx {

// Why an equation failed its normalisation; the equation check shows the
// matching message of the acquisition drivers.
namespace equation_status {
inline constexpr int kGood = 0;
inline constexpr int kParentheses = 1;          // "(" and ")" do not pair up
inline constexpr int kUnknownFunction = 2;      // "{" not after "HI!" or "HS!"
inline constexpr int kBraces = 3;               // "{" and "}" do not pair up
inline constexpr int kValueReference = 4;       // a "[...]" that is no value reference
inline constexpr int kFunctionParentheses = 5;  // a function name without "("
inline constexpr int kConstantOperator = 6;     // a named constant run into a name
}  // namespace equation_status

struct NormalisedEquation {
    std::string text;  // internal form with trailer, or "%" + the text so far
    int status = equation_status::kGood;
};

// Turns the upper-cased output of the point-name substitution into the
// internal form: blanks outside quotes removed, named constants replaced by
// their digits ("@TODAY" by today, the day number taken when the caller's
// symbol tables were built), "@AND" stored as "@ANd", and the analysis
// trailer appended.
NormalisedEquation NormaliseEquation(std::string_view text, int today);

}  // namespace vtx
