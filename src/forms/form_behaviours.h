#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/field_codec.h"
#include "forms/field_checks.h"

namespace vtx {

struct FormsParts;
struct FormRun;
struct FormDefinition;
class FormEditor;

// An open form as the hooks of its behaviour see it.
struct FormSession {
    FormsParts& system;
    FormRun& run;
    const FormDefinition& form;
    FieldTexts& texts;         // [0] the record, [1..n] the fields
    const FieldTexts& loaded;  // the fields as the form was opened
    FormEditor& editor;
};

// What a form does beyond editing its fields, one row per check set. Each
// hook calls the plain functions of the table's owner: acquisition and
// config for the card forms and point parameters, calc for the resultants,
// config for General Information and the card counts, control for the
// control forms. A form without a row only edits and writes its section.
struct FormBehaviour {
    // The check set the form runs with; a card form's carries the card
    // number after it ("CdIf3" + card).
    std::string_view checkSet;
    bool perCard = false;
    // Not edited while monitoring or controls run.
    bool locked = false;
    // What a rejected form leaves in ReplyFlag for the routine that ran it.
    std::string_view rejectReply = "Y";
    // While it is open with changes, monitoring and controls may not be
    // switched on (the General Information table).
    bool holdsSwitchingOn = false;
    // Shows live values of the control entries: while controls run, the
    // status line says which (F10 turns them over).
    bool liveValues = false;
    // The checks of a field the operator leaves.
    FieldMessage (*check)(int field, FieldTextList& texts, int acquisitionInterval) = nullptr;
    // Takes a left field before the checks; true when it refused it (and
    // said so).
    bool (*cell)(FormSession& session, int field) = nullptr;
    // The choices of a field's pick list; none when empty.
    std::vector<std::string> (*choices)(FormSession& session, int field) = nullptr;
    // Fields the record does not hold, filled once the form is read.
    void (*fill)(FormSession& session) = nullptr;
    // Before every wait for a key while the form is open: the fields that
    // show what changes by itself (the clock form's date and time, the live
    // values of the control entries), the field being edited left alone.
    void (*refresh)(FormSession& session) = nullptr;
    // Enter on a field: true when it opened something (a sub-form).
    bool (*enter)(FormSession& session, int field) = nullptr;
    // Before an accepted form's fields are stored: corrections (and their
    // messages).
    void (*prepare)(FormSession& session) = nullptr;
    // Keeps an accepted form, in place of writing its section; false keeps
    // the form open.
    bool (*write)(FormSession& session) = nullptr;
    // After a rejected form: what its edits outside the record are undone
    // by.
    void (*reject)(FormSession& session) = nullptr;
};

// The row of a check set; a form without one gets a row of no hooks.
const FormBehaviour& FormBehaviourOf(std::string_view checkSet);

// The checks of a field by the form's check set (see FormBehaviour::check).
FieldMessage CheckField(std::string_view checkSet, int field, FieldTextList& texts,
                        int acquisitionInterval = 1);

}  // namespace vtx
