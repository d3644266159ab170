#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vtx {

class FileServices;

// Field type codes of a form.
namespace field_type {
inline constexpr int kSkippedSlot = 0;
inline constexpr int kText = 1;
inline constexpr int kUpperText = 2;
inline constexpr int kInteger = 3;
inline constexpr int kSingle = 4;
inline constexpr int kDouble = 5;
inline constexpr int kDate = 6;  // month-day-year
inline constexpr int kTelephone = 7;
inline constexpr int kThreeTwoFour = 8;
inline constexpr int kPostalCode = 9;
inline constexpr int kCurrency = 10;
inline constexpr int kFollows = 11;  // follows the type in `followsType`
inline constexpr int kLetterPair = 14;
inline constexpr int kBitPattern = 16;
inline constexpr int kScrolling = 17;
inline constexpr int kLong = 18;
inline constexpr int kDayFirstDate = 19;  // day-month-year
inline constexpr int kPickList = 22;
inline constexpr int kCapitalised = 23;
}  // namespace field_type

// One field of a form, as its 64-byte descriptor holds it.
struct FieldDescriptor {
    int position = 1;  // 1-based place in the record; computed at load
    int row = 0;
    int firstColumn = 0;
    int lastColumn = 0;
    int storageLength = 0;
    int type = 0;
    std::string letters = std::string(8, ' ');  // type 14: the letters at positions 1 and 3
    int decimals = -1;                          // negative: free format
    bool skip = false;                          // passed over by Up/Down and the mouse
    int followsType = 0;
    double minimum = 0;
    double maximum = 0;
    std::string currency = std::string(8, ' ');  // type 10
    std::string help;                            // at most 194 characters

    int width() const { return lastColumn - firstColumn + 1; }
    friend bool operator==(const FieldDescriptor&, const FieldDescriptor&) = default;
};

// A form: its fields 1..n (fields[0] is unused, so field i is fields[i]) and
// the record length, the sum of the storage lengths.
struct FormDefinition {
    std::vector<FieldDescriptor> fields = std::vector<FieldDescriptor>(1);
    int count() const { return static_cast<int>(fields.size()) - 1; }
    int recordLength() const;
    friend bool operator==(const FormDefinition&, const FormDefinition&) = default;
};

// The binary form definition: a 64-byte header (bytes 0-1 the field count),
// n descriptors of 64 bytes, then optionally "H" and n help lines ended by CR
// LF. Positions are computed here, not read.
inline constexpr int kFormHeaderBytes = 64;
inline constexpr int kDescriptorBytes = 64;
inline constexpr int kMaxHelpLength = 194;

std::string EncodeFormDefinition(const FormDefinition& form);
// nullopt when the bytes do not hold a whole definition: count 0, descriptors
// cut short, a field outside the 80 x 25 screen or without storage, a help
// line that does not end with CR LF within kMaxHelpLength characters.
std::optional<FormDefinition> DecodeFormDefinition(std::string_view bytes);

}  // namespace vtx
