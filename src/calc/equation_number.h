#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vtx {

// Numbers in a working text: an optional sign, digits with at most one
// decimal point, and an exponent letter E or D with an optional sign and
// digits. Positions are 0-based offsets into the text.

// The end of the longest number that starts at from (from itself when none does).
std::size_t NumberEnd(std::string_view text, std::size_t from);

// The start of the operand that ends right before the operator at op: it
// runs back over digits, ".", one exponent letter with its sign, and a
// leading sign that is not a binary operator.
std::size_t OperandStart(std::string_view text, std::size_t op);

bool HasDigit(std::string_view text);
bool IsDigit(char c);

// The value of the number that starts the text, 0 when none does. A magnitude
// beyond the double range reads as infinity.
double ReadNumber(std::string_view text);

// The text a result is spliced back as: the number text without its leading
// blank, exponent letter D (" 1.5D+20" becomes "1.5D+20").
std::string SpliceText(double value);
std::string SpliceText(float value);

// The whole text is the number text of its own value, with or without a
// leading "+".
bool IsPlainNumber(std::string_view text);

// The whole text is one number (of any shape).
bool IsOneNumber(std::string_view text);

// Rounded half to even into the 32-bit range of the program's long integers;
// none outside it.
std::optional<long> ToLong(double value);

}  // namespace vtx
