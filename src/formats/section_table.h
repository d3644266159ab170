#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace vtx {

// Where the sections live, in 10-byte blocks numbered from 1: the form
// definitions in "Forms.Fr" and the records in a test's "Data.Dt#".
inline constexpr int kBlockBytes = 10;
inline constexpr int kFormsFileBlocks = 13567;
inline constexpr int kConfigurationBlocks = 3754;

enum class SectionLayout {
    FormsFile = 1,      // "Forms.Fr"
    Configuration = 2,  // "Data.Dt#"
};

struct BlockRange {
    int first = 0;
    int last = 0;
    int blocks() const { return last - first + 1; }
    // Byte offset of the first block in its file.
    long offset() const { return static_cast<long>(first - 1) * kBlockBytes; }
    friend bool operator==(const BlockRange&, const BlockRange&) = default;
};

struct SectionPlace {
    std::string_view name;  // upper case
    std::optional<BlockRange> form;
    // One range per instance (card 1..4, table 1..2); one for a single section.
    std::span<const BlockRange> records;
};

// Every section, in the order of the table.
std::span<const SectionPlace> Sections();

// The section of this name (any case); nullptr for a name the table lacks.
const SectionPlace* FindSection(std::string_view name);

// The block range of a section (name in any case). Card sections exist once
// per card (instance 1..4), "RLTMTAB" twice; any other instance finds nothing
// in the configuration file. Sections without a form (DEMOSTAT, CTRLADD,
// USPTDAT) answer with their configuration place for both layouts.
std::optional<BlockRange> SectionTable(std::string_view name, SectionLayout layout, int instance);

}  // namespace vtx
