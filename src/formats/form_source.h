#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/form_definition.h"
#include "platform/text_screen.h"

namespace vtx {

// The readable sources of the program's forms (".form") and fixed library
// screens (".screen"), as docs/assets.md describes them.
enum class SourceKind { Form, Screen };

inline constexpr int kFormRows = 25;
inline constexpr int kScreenSourceRows = 50;  // a library screen may need the extended text mode
inline constexpr int kSourceNameLength = 8;

// A compiled source: its picture as a rectangle of cells (row by row, the
// fields' `_` runs blank in their map colour) and, for a form, its definition.
// A field the code names, and the choices it offers when it has a fixed set.
struct FieldName {
    int field = 0;
    std::string name;                  // a C++ name, e.g. "AcquisitionInterval"
    std::vector<std::string> choices;  // e.g. "Das-8", "Ctm-05", ...
};

struct FormSource {
    std::string name;  // upper case
    SourceKind kind = SourceKind::Form;
    int top = 1;
    int left = 1;
    int height = 0;
    int width = 0;
    int records = 1;            // records the form's "Data.Dt#" section holds
    bool recordsGiven = false;  // the source says how many
    std::string file;           // a separate form file instead of a "Forms.Fr" section
    std::vector<Cell> cells;
    FormDefinition definition;
    // The `names` block: what the generated header of the form calls its
    // fields, in the order the source gives them.
    std::vector<FieldName> names;

    int bottom() const { return top + height - 1; }
    int right() const { return left + width - 1; }
};

struct SourceParse {
    std::optional<FormSource> source;  // only when there are no errors
    std::vector<std::string> errors;   // "FILE:LINE: what is wrong"
};

// Compiles one source. fileName only names the source in the messages.
SourceParse ParseFormSource(std::string_view text, std::string_view fileName);

// Where a form lives: its definition must fit the block range of its section
// in "Forms.Fr", and records x record length every "Data.Dt#" range of the
// section. A form kept in a separate file is not placed. Empty when it fits.
std::vector<std::string> SectionFitErrors(const FormSource& form, std::string_view fileName);

}  // namespace vtx
