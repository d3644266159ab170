#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace vtx {

// A value reference [SYMBOL(c,n)] stands for the current value of slot n of
// card c. The symbol numbers name the value table each one reads.
namespace value_symbol {
inline constexpr int kDasValue = 1;         // DAS-8 analog input, full value
inline constexpr int kDasInstant = 2;       // DAS-8 analog input, instant value
inline constexpr int kDasIoValue = 3;       // DAS-8 digital I/O bit, full value
inline constexpr int kDasIoInstant = 4;     // DAS-8 digital I/O bit, instant value
inline constexpr int kDasIoState = 5;       // DAS-8 digital I/O bit, on/off state
inline constexpr int kDasCounterValue = 6;  // DAS-8 counter, full value
inline constexpr int kDasCounterInstant = 7;
inline constexpr int kExpValue = 8;  // EXP-16 channel
inline constexpr int kExpInstant = 9;
inline constexpr int kPioValue = 10;  // PIO bit
inline constexpr int kPioInstant = 11;
inline constexpr int kPioState = 12;
inline constexpr int kCtmValue = 13;  // CTM-05 counter
inline constexpr int kCtmInstant = 14;
inline constexpr int kMthermValue = 15;  // MTHERM-20 channel
inline constexpr int kMthermInstant = 16;
inline constexpr int kElapsedTime = 17;     // seconds covered by one resultant period; no indices
inline constexpr int kResultantValue = 18;  // the card index is ignored
inline constexpr int kResultantInstant = 19;
inline constexpr int kCount = 19;
}  // namespace value_symbol

// Upper case, as normalised equations hold them; searched in number order.
inline constexpr std::array<std::string_view, value_symbol::kCount> kValueSymbols{
    "DASVAL!",   "DSVLINST!",  "DSIOVAL!",  "DSIOINST!",  "DSSTAT",  "DSCTVL!", "DSCTINST!",
    "EPVAL!",    "EPINST!",    "PIOIOVAL!", "PIOIOINST!", "STATUS",  "CTMVAL!", "CTMVLINST!",
    "MTH20VAL!", "MTH20INST!", "TM&",       "RESVAL!",    "RESINS!",
};

struct ValueReference {
    int symbol = 0;  // value_symbol number
    int card = 0;
    int slot = 0;
};

// Supplies the current value of a reference during evaluation.
using ValueLookup = std::function<float(const ValueReference&)>;

// The number of the first symbol, in number order, that occurs in the text
// (0 when none does), and where it occurs (1-based).
struct SymbolMatch {
    int symbol = 0;
    int position = 0;
};
SymbolMatch FindValueSymbol(std::string_view text);

// The text between "[" and "]" passes ("Y") when it holds at most one "(" and
// at most one ")", never a ")" without its "(" before it, and begins with the
// first value symbol it contains; otherwise "N".
char CheckValueReference(std::string_view inner);

// Symbol and indices of the text between "[" and "]"; no symbol, no reference.
std::optional<ValueReference> ReadValueReference(std::string_view inner);

}  // namespace vtx
