#pragma once

#include <string_view>

#include "control/control_store.h"

namespace vtx {

struct ControlParts;

// The slot an equation cell of a settings form translates into; 0 for a cell
// that holds no equation.
int EquationSlotOfCell(ControlForm form, int field);

// Translates the source text of a cell just left into entry k's slot. True
// when the equation was rejected (the operator has been told why); the slot
// then holds the rejected form, which evaluates as malformed.
bool TranslateControlCell(ControlParts& system, ControlForm form, int entry, int field,
                          std::string_view source);

// Translates every source equation of every entry in use again, so that
// the compiled references follow the point names of the loaded cards, and
// rewrites the control equations file. A source that no longer translates
// leaves a slot that evaluates as malformed, which takes its entry out of
// control.
void TranslateControlEquations(ControlParts& system);

}  // namespace vtx
