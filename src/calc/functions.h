#pragma once

#include <optional>
#include <string_view>

#include "calc/equation_symbols.h"

namespace vtx {

// The name of function slot 1..29.
std::string_view FunctionName(int slot);

// The value of function slot 1..29 at x, in double precision; none when x is
// outside the function's domain or the value cannot be represented.
std::optional<double> ApplyFunction(int slot, double x);

}  // namespace vtx
