/*
 * Connects the control forms to the control tables held in memory. The fill hooks copy a table or
 * one entry into the form's cells, the refresh hooks repaint cells whose live text moved on, and
 * the cell hooks put a cell just left into the tables. On acceptance the cells go into the tables,
 * the output levels are updated and the whole set-up is saved, in that order; on rejection the
 * tables are loaded again. The settings hooks find their entry through session.run.entry, which
 * OpenEntrySettings sets.
 */
#include "forms/control_forms.h"

#include "control/control_equations.h"
#include "control/control_store.h"
#include "control/control_type.h"
#include "control/output_channels.h"
#include "formats/fields/ctrlin.h"
#include "forms/control_checks.h"
#include "forms/form_behaviours.h"
#include "forms/form_editor.h"
#include "forms/form_run.h"
#include "forms/forms_parts.h"
#include "support/strings.h"

namespace vtx {

namespace {

namespace ctrlin = fields::ctrlin;

// Fields 1 to 72 hold three cells for each of 24 entries; from 73 on, odd fields are states and
// even ones types.
constexpr int kFirstStateField = 73;

// Every cell as wide as its field, as the editor shows it.
void fitCells(FormSession& session) {
    // Counting starts at 1 because texts[0] is the record; texts must hold at least count() + 1
    // strings.
    for (int field = 1; field <= session.form.count(); ++field) {
        std::string& text = session.texts[static_cast<std::size_t>(field)];
        const int width = session.form.fields[static_cast<std::size_t>(field)].width();
        text = PadRight(Left(text, width), width);
    }
}

// Shows the cells whose text the refreshed copy changed.
void showChanged(FormSession& session, const FieldTexts& refreshed) {
    for (int field = 1; field <= session.form.count(); ++field) {
        const auto index = static_cast<std::size_t>(field);
        if (index >= refreshed.size()) {
            break;
        }
        const int width = session.form.fields[index].width();
        // Cut and padded as in fitCells, so that a mere difference in trailing blanks does not
        // repaint a cell.
        const std::string text = PadRight(Left(refreshed[index], width), width);
        if (text != session.texts[index]) {
            session.texts[index] = text;
            session.editor.ShowFields(field, field);
        }
    }
}

// Entry k has its name, value and alarm in fields 3k - 2 .. 3k, its state and
// type in 71 + 2k and 72 + 2k.
int entryOfField(int field) {
    // Field 5 gives (5 + 2) / 3 = 2, the value of entry 2; fields 75 and 76 give 4 / 2 and 5 / 2,
    // both entry 2 as well.
    return field >= kFirstStateField ? (field - 71) / 2 : (field + 2) / 3;
}

bool isStateField(int field) {
    return field >= kFirstStateField && field % 2 == 1;
}

bool isTypeField(int field) {
    return field > kFirstStateField && field % 2 == 0;
}

std::string& cellOf(FormSession& session, int field) {
    return session.texts[static_cast<std::size_t>(field)];
}

ControlForm formOf(const FormSession& session) {
    return ControlFormOf(session.run.formName);
}

void refillTable(FormSession& session) {
    FillOperationTable(session);
    session.editor.ShowFields(1);
}

}  // namespace

void FillOperationTable(FormSession& session) {
    ControlParts& system = session.system;
    TableToCells(system.control, session.texts);
    // Field 0 stands for no cell, where the refresh below passes the operator's current field.
    RefreshTableCells(system.control, system.tick.ShowControlPointValues, 0, session.texts);
    fitCells(session);
}

void RefreshOperationTable(FormSession& session) {
    // The refresh works on a copy, so that showChanged can still compare it with what is on the
    // screen.
    FieldTexts refreshed = session.texts;
    RefreshTableCells(session.system.control, session.system.tick.ShowControlPointValues,
                      session.editor.state.current, refreshed);
    showChanged(session, refreshed);
}

// A state or type left is the entry's at once, so that its settings form and
// the live display follow it; Esc reads the table back from disk.
bool TakeOperationTableCell(FormSession& session, int field) {
    if (!isStateField(field) && !isTypeField(field)) {
        // Names, values and alarm flags are shown only.
        refillTable(session);
        return false;
    }
    ControlParts& system = session.system;
    const int entry = entryOfField(field);
    ControlEntry& stored = system.control.at(entry);
    // The type is tested against the entry's output before anything is stored; a refused one gives
    // way to the stored type.
    if (isTypeField(field) && !ControlTypeAllowed(system, entry, cellOf(session, field))) {
        cellOf(session, field) = PadRight(TrimBoth(stored.ControlType), 1);
        session.editor.ShowFields(field, field);
        return true;
    }
    // A text refused here never reaches the tables.
    if (CheckOperationTableField(field, session.texts)) {
        return false;
    }
    const std::string text = UCase(TrimBoth(cellOf(session, field)));
    if (isStateField(field)) {
        stored.State = PadRight(text, 3);
    } else {
        stored.ControlType = PadRight(text, 1);
    }
    return false;
}

std::vector<std::string> OperationTableChoices(FormSession&, int field) {
    if (isStateField(field)) {
        return {ctrlin::kState1Choices.begin(), ctrlin::kState1Choices.end()};
    }
    if (isTypeField(field)) {
        return {ctrlin::kType1Choices.begin(), ctrlin::kType1Choices.end()};
    }
    return {};
}

bool OpenEntrySettings(FormSession& session, int field) {
    const int entry = entryOfField(field);
    if (entry < 1 || entry > control::kEntries || !session.system.control.at(entry).inUse()) {
        return false;
    }
    // The cell is left first, so that a type just typed is stored before it picks the settings
    // form; if leaving is refused, no form opens.
    if (session.editor.LeaveField()) {
        return true;
    }
    const std::string_view form = SettingsFormOf(session.system.control.at(entry));
    if (form.empty()) {
        return false;
    }
    session.editor.helpBox().Close(session.system);
    FormRun settings{std::string(form), std::string(form), 0};
    settings.entry = entry;
    RunForm(session.system, settings);
    // The settings form may have changed the entry, or its rejection reloaded all tables, so the
    // cells under it are stale.
    refillTable(session);
    return true;
}

bool WriteOperationTable(FormSession& session) {
    ControlParts& system = session.system;
    CellsToTable(system.control, session.texts);
    // The levels are updated after the cells are stored, so that they follow the new table.
    UpdateOutputLevels(system);
    return SaveControlTables(system);
}

void FillEntrySettings(FormSession& session) {
    SettingsToCells(session.system.control, formOf(session), session.run.entry, session.texts);
    fitCells(session);
}

void RefreshEntrySettings(FormSession& session) {
    FieldTexts refreshed = session.texts;
    RefreshLiveCells(session.system.control, formOf(session), session.run.entry, refreshed);
    showChanged(session, refreshed);
}

bool TakeEntrySettingsCell(FormSession& session, int field) {
    // The cell goes in without its padding blanks; true, an equation refused, is passed on to the
    // caller.
    return TranslateControlCell(session.system, formOf(session), session.run.entry, field,
                                TrimBoth(cellOf(session, field)));
}

bool WriteEntrySettings(FormSession& session) {
    ControlParts& system = session.system;
    CellsToSettings(system, formOf(session), session.run.entry, session.texts);
    UpdateOutputLevels(system);
    return SaveControlTables(system);
}

void DropControlEdits(FormSession& session) {
    // This reloads every entry, not just the one being edited, and the levels must then follow the
    // reloaded tables.
    LoadControlTables(session.system);
    UpdateOutputLevels(session.system);
}

void RunControlTable(FormsParts& system) {
    if (!ControlSetupOpens(system)) {
        return;
    }
    // The second name is the check set, matched exactly, capitals included; it selects the
    // behaviour row that holds the table's hooks.
    FormRun table{"CtrlIn", "CTRLIN", 0};
    RunForm(system, table);
}

}  // namespace vtx
