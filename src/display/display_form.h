#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/form_definition.h"

namespace vtx {

struct FormsParts;
class TextScreen;

// A display's screen from the program's library with the fields of the form
// of the same name. A missing screen is reported ("Screen does not exist. ")
// and gives nullopt; a form without fields means the form file is damaged,
// and the program ends.
std::optional<FormDefinition> ShowDisplayForm(FormsParts& system, std::string_view name);

// The text of field `field` of a form's texts [1..n], blanks removed; empty
// for a field the texts do not hold.
std::string FieldText(const std::vector<std::string>& texts, int field);

// Writes texts [1..n] into the form's fields, each padded or cut to its
// width, in the colours already on the screen.
void WriteFieldTexts(TextScreen& screen, const FormDefinition& form,
                     const std::vector<std::string>& texts);

}  // namespace vtx
