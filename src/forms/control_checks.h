#pragma once

#include "forms/field_checks.h"

namespace vtx {

// The checks of the control forms (see field_checks.h).
FieldMessage CheckEquationEntryField(int field, const FieldTextList& texts);
FieldMessage CheckOnOffEntryField(int field, const FieldTextList& texts);
// Intervals are compared with the acquisition interval (seconds).
FieldMessage CheckProportionalEntryField(int field, const FieldTextList& texts,
                                         int acquisitionInterval);
FieldMessage CheckOperationTableField(int field, const FieldTextList& texts);

}  // namespace vtx
