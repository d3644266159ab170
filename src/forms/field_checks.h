#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vtx {

// The checks a form makes when the operator leaves a field, one function per
// form: the field number and the field texts (1..n; texts[0] is the record).
// A refused text gives the message to show (kind 101); some checks also
// correct other fields (the display type change, the PIO direction letters).
// The form behaviour table (forms/form_behaviours) says which form uses which.
using FieldMessage = std::optional<std::string>;
using FieldTextList = std::vector<std::string>;

FieldMessage CheckGeneralInformationField(int field, const FieldTextList& texts);
FieldMessage CheckPrinterPageField(int field, const FieldTextList& texts);
FieldMessage CheckResultsField(int field, const FieldTextList& texts);
FieldMessage CheckDas8CardField(int field, const FieldTextList& texts);
FieldMessage CheckExp16CardField(int field, const FieldTextList& texts);
// A changed control word sets the direction letters of every bit.
FieldMessage CheckPioCardField(int field, FieldTextList& texts);
FieldMessage CheckCtm05CardField(int field, const FieldTextList& texts);
// The MTHERM-20 boards, or with `outputs` the MAO-8 boards.
FieldMessage CheckMetraBusCardField(int field, const FieldTextList& texts, bool outputs);
// The point parameters, or with `displayForm` the display's point form.
FieldMessage CheckPointParametersField(int field, const FieldTextList& texts, bool displayForm);
// A changed display type replaces a key of field 5 that does not suit it.
FieldMessage CheckTableSettingsField(int field, FieldTextList& texts);
FieldMessage CheckPrintSettingsField(int field, const FieldTextList& texts);
FieldMessage CheckGraphSettingsField(int field, const FieldTextList& texts);
FieldMessage CheckGraphSettingsSecondField(int field, const FieldTextList& texts);
FieldMessage CheckTransferField(int field, const FieldTextList& texts);

}  // namespace vtx
