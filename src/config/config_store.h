#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/field_codec.h"
#include "formats/form_definition.h"

namespace vtx {

struct Services;
struct ConfigParts;
struct GlobalState;

// The current test's configuration file: ProgramDir + "Data.Dt" + TestDigit.
// Every operation below opens it and closes it again; nothing is cached.
std::string ConfigurationPath(const GlobalState& global);

// A form's definition: the section's blocks in "Forms.Fr" in the program
// directory, or, for a name containing ".", the whole of that separate form
// file (in the program directory). A separate file that is missing, empty or
// holds no form: "The file NAME cannot be found." (kind 101) and ReplyFlag
// "Y". "Forms.Fr" that cannot be opened: kind 198 and the orderly end. A
// section without a form, or blocks that hold no whole form: nullopt.
std::optional<FormDefinition> ReadFormDefinition(Services& system, std::string_view name);

// Reads a section of the current test into texts ([0] the record, [1..n] the
// fields) and returns its form. The instance text is the card or table number
// ("" = 0); the record is the one at the start of that instance's blocks.
// Mode "Y" reads and trims blanks and NULs from every field; "Ds" reads, sets
// field 18 to "Y" and writes the record back; any other mode only allocates:
// empty fields and a blank record. An instance the section does not have
// reads nothing. Bytes the file lacks read as blank fields. Without a form
// (or without "Forms.Fr") ACQUIRE 8 + name + ACQUIRE 9, and without the
// configuration file ACQUIRE 10 + file + ACQUIRE 11, each kind 198 and the
// orderly end.
std::optional<FormDefinition> LoadSection(Services& system, std::string_view name,
                                          FieldTexts& texts, std::string_view instanceText,
                                          std::string_view mode);

// Stores every field text into the record texts[0] (a refused field keeps its
// old bytes) and writes the record at the start of the instance's blocks. The
// field texts stay as the caller has them. False when a field was refused or
// the record could not be written; a write that fails is reported (ACQUIRE
// 33, kind 101) with ReplyFlag "Y". An instance the section does not have
// writes nothing.
bool WriteSection(Services& system, std::string_view name, int instance, FieldTexts& texts);

// Blank values in the section's first record and blanks in the rest of its
// blocks. Clearing "EpTotal" sets the EXP-16 count to 0, "MbusTot" the
// MTHERM-20 and MAO-8 counts. Without the configuration file ACQUIRE 33 +
// file + "." (kind 198) and the orderly end.
void ClearSection(ConfigParts& system, std::string_view name);

// What a brand-new configuration file holds (see CreateConfiguration);
// nullopt when "Forms.Fr" cannot be read.
std::optional<std::string> BlankConfiguration(Services& system);

// A brand-new configuration file of every section blank: each record of a
// section with a form holds its blank values, everything else blanks. False
// when "Forms.Fr" cannot be read or the file cannot be written.
bool CreateConfiguration(Services& system, std::string_view path);

}  // namespace vtx
