#pragma once

#include <string>
#include <string_view>

namespace vtx {

// Fits a number's text into a field of `width` characters: the plain form cut
// (excess decimals dropped, not rounded) or padded with blanks, the exponent
// form with as much mantissa as fits beside "E+dd", and `width` asterisks
// when neither can show the number. Blanks and NULs around the text are
// ignored.
std::string FitValue(std::string_view text, int width);

}  // namespace vtx
