#pragma once

#include <cmath>

namespace vtx {

// The nearest integer, halves to the even neighbour: the rounding of every
// integer conversion of the program (the default rounding mode of the FPU).
inline int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace vtx
