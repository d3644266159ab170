#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/field_codec.h"
#include "formats/form_definition.h"

namespace vtx {

struct Services;

// Sections that hold one record after another from their first block (the
// point parameters, the settings of the control entries): record n, from 1,
// lies at (n - 1) x the form's record length. nullopt for a record the
// section's blocks do not hold whole, or a section without a form.
std::optional<std::int64_t> SectionRecordOffset(std::string_view section,
                                                const FormDefinition& form, int record);

// Record `record` of the section into texts ([0] the record, [1..n] the
// fields with blanks and NULs trimmed from both ends), as LoadSection reads a
// section's first record; bytes the file lacks read as blank fields. nullopt
// without the section's form, for a record the section does not hold, or when
// the configuration file cannot be opened; the caller reports it. Without
// "Forms.Fr" the program ends, as for every section.
std::optional<FormDefinition> LoadSectionRecord(Services& system, std::string_view section,
                                                int record, FieldTexts& texts);

// Stores every field text into the record texts[0] (a refused field keeps its
// old bytes; a texts[0] of another length starts from the blank record) and
// writes it as record `record`. False when a field was refused or the record
// could not be written; a configuration file that ends before the record is
// not extended, since the gap would read as zeros rather than blank values.
bool WriteSectionRecord(Services& system, std::string_view section, int record, FieldTexts& texts);

// The record bytes of the field texts: every field stored into the blank
// record of the form. False when a field was refused (it keeps its blank).
bool EncodeRecord(const FormDefinition& form, FieldTexts& texts);

// Bytes at an offset of the configuration file, to be put in place together.
struct ConfigurationBytes {
    std::int64_t offset = 0;
    std::string bytes;
};

// Up to `length` bytes of the configuration file from `offset`, blanks where
// it ends first; nullopt when it cannot be opened.
std::optional<std::string> ReadConfigurationBytes(Services& system, std::int64_t offset,
                                                  std::size_t length);

// Writes every piece into a copy of the configuration file beside it and puts
// the copy in the file's place in one step, so that a crash leaves the old
// settings or the new ones, never a mixture. A file cut short is completed
// with what a new configuration holds. False (nothing changed) when the file
// cannot be read or the copy cannot be written or put in place.
bool ReplaceConfigurationBytes(Services& system, std::span<const ConfigurationBytes> pieces);

}  // namespace vtx
