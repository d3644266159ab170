#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vtx {

struct FormsParts;

// The pick list of a field from whoever runs a form (the display flow's card
// types, dates and times), given the field and the form's texts [1..n].
using FormListSource =
    std::function<std::vector<std::string>(int field, const std::vector<std::string>& texts)>;

// One run of a setup or settings form: its library screen, its record, the
// editing loop with the form's checks, and Esc (rejected) or Ctrl+Enter
// (accepted and written back).
struct FormRun {
    std::string formName;    // mixed case, e.g. "GenInf"; upper-cased it names the section
    std::string checkSet;    // "GENCHK", "CdIf1" + card, "DtTmTab", ...
    int card = 0;            // instance of a card section, or 0
    std::string mode = "Y";  // "ReEject" after a rejected form
    // The field texts (1..n) of an accepted form, for the caller's choice.
    std::vector<std::string> accepted = {};
    // A record of the point-parameter section (one per slot of every card),
    // or 0 for the section's own place.
    int record = 0;
    // The point whose parameters the form shows, for its field 1.
    std::string pointName = {};
    // Pick lists from the caller; the check set's own choices stand where it
    // gives none.
    FormListSource lists = {};
    // The control entry (1..24) a settings form of the control group edits.
    int entry = 0;
    // A record kept outside the configuration (a graph's settings file): the
    // form starts from it, and an accepted form leaves its record here
    // instead of writing the section.
    std::optional<std::string> ownRecord = std::nullopt;
};

enum class FormOutcome {
    Accepted,     // Ctrl+Enter: the record is written back
    Rejected,     // Esc; ReplyFlag is "Y" ("N" for the transfer form)
    Unavailable,  // no form, or its record could not be read
};

// Runs the form.
FormOutcome RunForm(FormsParts& system, FormRun& run);

// Row 25 while a form is open: the status line with the accept and reject
// keys in its band.
void ShowFormPrompt(FormsParts& system);

// A form run in a window of the screen (the General Information sub-forms):
// the rectangle is saved and put back afterwards. A sub-form whose library
// screen is missing is not run: "Screen not installed. " (kind 101).
void RunSubForm(FormsParts& system, std::string_view formName, int top, int left, int bottom,
                int right);

}  // namespace vtx
