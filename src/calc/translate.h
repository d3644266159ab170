#pragma once

#include <string>
#include <string_view>

namespace vtx {

struct CalcParts;
struct CardTables;
struct ResultantTables;

// The source equation upper-cased and trimmed (empty: "0") with every whole
// point name of the installed cards replaced by its value reference ("I."
// before a name selects the instant value, "S." the on/off state where the
// card has one), "@TM" by the elapsed-time reference and "@HI{" / "@HS{" by
// their internal names. Inserted references are never searched again, so the
// letters of a symbol cannot match another point name.
std::string SubstitutePointNames(const CardTables& cards, const ResultantTables& resultants,
                                 std::string_view userText);

// Turns a source equation into its internal form and checks it. The status
// goes in as "N"; it comes back "R" when the equation is rejected (the
// operator has been shown why) and empty otherwise.
void TranslateEquation(CalcParts& system, std::string_view userText, std::string& internal,
                       std::string& status);

}  // namespace vtx
