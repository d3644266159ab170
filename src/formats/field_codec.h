#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/form_definition.h"

namespace vtx {

// The texts of a form's fields: [0] the whole record, [1..n] fields 1..n.
using FieldTexts = std::vector<std::string>;

// What a field stores when it holds no value. The real blanks are bit
// patterns just inside the most negative finite value, so an ordinary
// calculation never produces them by chance.
inline constexpr std::int16_t kBlankInteger = -32767;
inline constexpr std::int32_t kBlankLong = -2147483647;
inline constexpr std::uint32_t kBlankSingleBits = 0xFF7FFFFD;
inline constexpr std::uint64_t kBlankDoubleBits = 0xFFEFFFFFFFFFFFE2;
inline constexpr std::int16_t kBlankDay = -32768;
// Day numbers below this one read back as an empty date.
inline constexpr int kLowestShownDay = -32766;

// The type whose storage and rules a field follows: type 11 follows the type
// in its descriptor, every other type is its own.
int EffectiveType(const FieldDescriptor& field);

// Every field of the form blank (its type's blank value, blanks for text),
// laid end to end: the record of an empty form.
std::string BlankRecord(const FormDefinition& form);

// A number in the storage of a numeric type (3, 18, 4, 5, 10): 16-bit integer
// rounded down, 32-bit integer rounded half to even, single or double real,
// little-endian. nullopt when the type cannot hold the value.
std::optional<std::string> EncodeNumber(int type, double value);
// The number the bytes hold; nullopt for the type's blank value (for 5 and 10
// anything not greater than the blank, for reals anything not finite).
std::optional<double> DecodeNumber(int type, std::string_view bytes);

// A day number as a signed 16-bit little-endian integer, and back.
std::string EncodeDay(int day);
int DecodeDay(std::string_view bytes);

// The empty date as the form shows it, "  -  -20  " in this century.
std::string EmptyDateText(int century);

// The field's picture text of a number (its decimals, thousands separators,
// currency symbol); with free format the shortest text of the value. A value
// that does not fit the picture comes back longer than the field, marked "%",
// so that it is never shown as a wrong figure.
std::string FormatNumber(const FieldDescriptor& field, double value);

// The value of a typed number. Blanks and characters other than signs, the
// decimal point, digits and the exponent letters E, e, D, d are dropped (an
// exponent letter before the first digit too). nullopt for more than two
// signs, a second decimal point or exponent letter, no digit before the
// exponent, more than 308 digits before the point, or a magnitude beyond the
// double range. Otherwise the number is read up to the first character that
// cannot continue it.
std::optional<double> ParseNumber(std::string_view text);

// A typed date completed: month and day of two digits, "-" at positions 3 and
// 6, a two-digit year given its century by the window 1966..2065. The century
// positions of a date field are never typed, so a four-digit year outside
// 1900..2065 takes the window's century for its last two digits too.
std::string NormaliseDate(std::string_view text);

// Record -> field texts for fields first..last (last 0: to the end), each as
// wide as its field on the screen (a scrolling field holds its whole storage).
// The record may be short: the missing bytes read as blank fields. `century`
// is the one the empty-date template shows.
void UnpackRecord(std::string_view record, const FormDefinition& form, FieldTexts& texts, int first,
                  int last, int century);

// Field text -> its bytes in the record, the text rewritten as it will read
// back (numbers re-formatted, dates completed, upper case for type 2,
// capitalised words for type 23). Returns true (bad) when the value is
// refused: not a number or a date, outside the field's minimum..maximum, or
// more than its type holds; the record then keeps the field's old bytes.
bool StoreField(int field, FieldTexts& texts, const FormDefinition& form, std::string& record);

}  // namespace vtx
