#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vtx {

// The checks a form makes when the operator leaves a field: by the form's
// check-set name ("GENCHK", "CdIf3" + card number, "DtTmTab", ...), the field
// number and the field texts (1..n; texts[0] is the record). A refused text
// gives the message to show (kind 101); some checks also correct other
// fields (the display type change, the PIO direction letters). The control
// forms compare an interval with the acquisition interval (seconds).
std::optional<std::string> CheckField(std::string_view checkSet, int field,
                                      std::vector<std::string>& texts, int acquisitionInterval = 1);

// The General Information form's own checks of a field.
std::optional<std::string> CheckGeneralInformationField(int field,
                                                        const std::vector<std::string>& texts);

}  // namespace vtx
