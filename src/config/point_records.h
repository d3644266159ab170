#pragma once

#include <optional>
#include <string_view>

#include "formats/field_codec.h"
#include "formats/form_definition.h"

namespace vtx {

struct Services;

// Card type numbers, as parameter lists, file selection and displays use them.
namespace card_type {
inline constexpr int kDas8 = 1;
inline constexpr int kExp16 = 2;
inline constexpr int kPio = 3;
inline constexpr int kCtm05 = 4;
inline constexpr int kMtherm20 = 5;
inline constexpr int kMao8 = 6;
inline constexpr int kResultants = 7;
}  // namespace card_type

// Point slots of one card of a type (17, 16, 24, 5, 20, 8, 16 for types 1..7);
// 0 for a number that is no card type.
int SlotsPerCard(int cardType);

// The PTPARAM section holds one parameter record for every slot of four
// cards of each input type 1..5, in the order card type, card, slot:
// 4 x (17 + 16 + 24 + 5 + 20) records.
inline constexpr int kPointRecordCards = 4;
inline constexpr int kPointRecordTypes = card_type::kMtherm20;
inline constexpr int kPointRecords = 328;
inline constexpr std::string_view kPointRecordSection = "PtParam";

// The 1-based record number of a point in PTPARAM; 0 when the type is not an
// input type, or the card (1..4) or the slot is outside the type's range.
int PointRecordIndex(int cardType, int card, int slot);

// The field that holds a slot's point name in its card type's setup section
// ("DasIn", "ExpIn", "PioIn", "CtmIn", "MTh20In", "Mao8In", "ResIn"); 0 for
// a slot without a name field.
int PointNameField(int cardType, int slot);

// Record `record` of the current test's PTPARAM section into texts ([0] the
// record, [1..n] the fields with blanks and NULs trimmed from both ends), as
// LoadSection reads a section's first record; bytes the file lacks read as
// blank fields. nullopt for a record number outside 1..kPointRecords, without
// the section's form, or when the configuration file cannot be opened; the
// caller reports it. Without "Forms.Fr" the program ends, as for every
// section.
std::optional<FormDefinition> LoadPointRecord(Services& system, int record, FieldTexts& texts);

// Stores every field text into the record texts[0] (a refused field keeps its
// old bytes; a texts[0] of another length starts from the blank record) and
// writes it as record `record`. False when a field was refused or the record
// could not be written; a configuration file that ends before the record is
// not extended, since the gap would read as zeros rather than blank values.
bool WritePointRecord(Services& system, int record, FieldTexts& texts);

}  // namespace vtx
