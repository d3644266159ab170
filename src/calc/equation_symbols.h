#pragma once

#include <array>
#include <string_view>

namespace vtx {

// The analysis trailer: 10 characters after the internal text. Positions are
// 1-based as the trailer's layout counts them.
inline constexpr int kTrailerLength = 10;
inline constexpr int kTrailerPlainNumber = 6;     // "Y": the equation is one plain number
inline constexpr int kTrailerComparison = 7;      // "Y": one of < > = occurs
inline constexpr int kTrailerAdditive = 8;        // "Y": + or - occurs
inline constexpr int kTrailerMultiplicative = 9;  // "Y": one of * / \ occurs
inline constexpr int kTrailerFunctionCount = 10;  // one decimal digit
inline constexpr std::string_view kPlainNumberTrailer = "     YNNN0";
inline constexpr std::string_view kEmptyEquation = "0     YNNN0";

struct NamedConstant {
    std::string_view name;
    std::string_view text;  // empty: the day number, taken when the tables are built
};

inline constexpr std::array kNamedConstants{
    NamedConstant{"@PI", "3.14159265358979323846"},
    NamedConstant{"@E", "2.71828182845904523536"},
    NamedConstant{"@TODAY", ""},
};

// Searched in slot order, so a longer name wins over a name it contains.
// Slot 23 is reserved: its name is made of bytes no equation holds.
inline constexpr int kFunctionCount = 29;
inline constexpr std::array<std::string_view, kFunctionCount> kFunctionNames{
    "ARCSINH", "ARCCOSH", "ARCTANH", "ARCSECH", "ARCCSCH", "ARCCOTH", "ARCSIN",       "ARCCOS",
    "ARCSEC",  "ARCCSC",  "ARCCOT",  "SINH",    "TANH",    "SECH",    "CSCH",         "COTH",
    "@NOT",    "COS",     "SIN",     "TAN",     "LOG",     "LN",      "\xFF\xFF\xFF", "SQR",
    "ABS",     "COT",     "ATN",     "SEC",     "CSC",
};

// The internal form keeps the final letter of "@AND" in lower case so that
// it is never read as an exponent letter.
inline constexpr std::string_view kSourceAnd = "@AND";
inline constexpr std::string_view kInternalAnd = "@ANd";
inline constexpr std::string_view kOr = "@OR";

// Moist-air enthalpy in English units (Btu/lb) and SI units (kJ/kg), as the
// internal form writes their names before "{".
inline constexpr std::string_view kEnthalpyEnglish = "HI!";
inline constexpr std::string_view kEnthalpySi = "HS!";

}  // namespace vtx
