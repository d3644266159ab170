#pragma once

#include <string>
#include <vector>

#include "formats/field_codec.h"
#include "formats/fields/ptparam.h"

namespace vtx {

struct Services;

// Operator codes of a point's scaling: value = (reading OP Constant) + Offset.
namespace point_op {
inline constexpr int kNone = 0;
inline constexpr int kAdd = 1;       // "+"
inline constexpr int kSubtract = 2;  // "-"
inline constexpr int kMultiply = 3;  // "*"
inline constexpr int kDivide = 4;    // "/"
inline constexpr int kPower = 5;     // "^"
}  // namespace point_op

// Range key codes: what happens to a value outside Low Val..Hi Val. A key
// entered with two characters ("PS") adds kLogged: the event is also written
// to the error log.
namespace range_key {
inline constexpr int kNone = 0;
inline constexpr int kPrevious = 1;  // "P"
inline constexpr int kMessage = 2;   // "M": message and clamp
inline constexpr int kOff = 3;       // "O": monitoring and controls off
inline constexpr int kLimit = 4;     // "L": clamp without a message
inline constexpr int kZero = 5;      // "Z"
inline constexpr int kLogged = 10;
}  // namespace range_key

// The point parameter record of one slot, as the point-parameter form
// ("PtParam") turns into it. Reals are single precision; OP, RKey and Int
// are the program's signed 16-bit integers.
struct PointParameters {
    float Constant = 0.0F;
    std::string Units = std::string(8, ' ');  // 8 characters, blank padded
    int OP = point_op::kNone;
    float Offset = 0.0F;
    int RKey = range_key::kNone;
    float LowVal = 0.0F;
    float HiVal = 0.0F;
    // "I" instant, "S" sum, "A" average, "N" minimum, "X" maximum, "T" time
    // total, "R" rate, "O" transition count; any other: the scaled value.
    char AKey = ' ';
    // Sampling divisor, never below 1: the point is read on cycles whose
    // number is a multiple of Int.
    int Int = 1;
};

// The fields of the point-parameter form.
namespace point_field = fields::ptparam;

// One slot's form field texts ([1..10] as the form numbers them) as its
// parameter record. A constant or offset of 1E+38 or more in magnitude
// becomes 0, its field text "0", and PTPARAM 14 or 15 is reported (kind 101).
PointParameters PointParametersFromFields(Services& system, FieldTexts& texts);

// The parameter records of slots 1..SlotsPerCard(cardType) of one card of an
// input type (1..5), read from the test's PTPARAM section; element 0 is
// unused so that slots index from 1. A section that cannot be read reports
// "The File " + the data file + " cannot be found or there is an access
// problem. " (kind 198) and ends the program in order. An empty vector for a
// card outside the section's range.
std::vector<PointParameters> ReadCardPointParameters(Services& system, int cardType, int card);

}  // namespace vtx
