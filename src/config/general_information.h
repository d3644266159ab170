#pragma once

#include "formats/fields/geninf.h"

namespace vtx {

struct ConfigParts;

// The card table of GENINF: five rows of six fields from field 1, each the
// card type, the number of cards and the base addresses of cards 1..4.
inline constexpr int kCardRows = 5;
inline constexpr int kCardRowFields = 6;
constexpr int CardTypeField(int row) {
    return fields::geninf::kRow1Type + (row - 1) * kCardRowFields;
}
constexpr int CardCountField(int row) {
    return fields::geninf::kRow1Cards + (row - 1) * kCardRowFields;
}
constexpr int CardBaseField(int row, int card) {
    return fields::geninf::kRow1Base1 + (row - 1) * kCardRowFields + card - 1;
}
constexpr int CardTableRow(int field) {
    return (field - fields::geninf::kRow1Type) / kCardRowFields + 1;
}
constexpr bool IsCardTypeField(int field) {
    return field >= CardTypeField(1) && field <= CardTypeField(kCardRows) &&
           field == CardTypeField(CardTableRow(field));
}
constexpr bool IsBaseAddressField(int field) {
    return field >= CardBaseField(1, 1) && field <= CardBaseField(kCardRows, 4) &&
           field >= CardBaseField(CardTableRow(field), 1);
}

// Loads the current test's General Information table (GENINF) with EPTOTAL,
// MBUSTOT and DEMOSTAT into system.settings and DataDir. Intervals and
// directories that break the table's rules are corrected, each correction
// written back into GENINF and reported (kind 101); the data directory, the
// screen and graphics directories are created level by level when missing.
// Stops early when reading GENINF leaves ReplyFlag "Y"; a configuration file
// that cannot be read ends the program.
void LoadGeneralInformation(ConfigParts& system);

}  // namespace vtx
