#pragma once

#include <string>
#include <string_view>

#include "formats/field_codec.h"

namespace vtx {

struct ControlParts;
struct ControlEntry;
struct ControlTables;
struct GlobalState;

// The control set-up of a test: sections "CtrProp", "CtrEqu" and "CtrOnOff"
// (one record per entry), "CtrlIn" (names, states and control types),
// "CtrlAdd" (the outputs the entries control, and their count) of the
// configuration file, and the control equations file.

// The control equations file: ProgramDir + "SetupEq.Dt" + TestDigit, 144
// quoted lines, slot 1 of entries 1..24, then slot 2, ... slot 6.
std::string ControlEquationPath(const GlobalState& global);

// The settings forms and the table form, by the names the forms carry.
enum class ControlForm { Proportional, Equation, EquationDigital, OnOff, Table };
// nullopt-free lookup: an unknown name is the table form.
ControlForm ControlFormOf(std::string_view formName);

// Reads the whole control set-up of the current test. Every entry's
// reference moment becomes now. A section that cannot be read stops the
// load (ReplyFlag "Y"), the tables keeping what was read; a configuration
// file that cannot be opened ends the program (CONTROL 7 + file + 8). The
// stored count is recounted within 0..24. A control equations file that is
// missing or short fills the slots it lacks with the compiled zero; when an
// entry is in use, controls are switched off and the operator told (CONTROL 7
// + file + 8 + 9, kind 101).
void LoadControlTables(ControlParts& system);

// Writes the whole control set-up back: first the control equations file
// (through a file beside it, put in its place only when complete), then the
// control sections of the configuration file in one step. Without room on
// the drive (2000 bytes beyond the new files) CONTROL 15 (kind 198) and the
// orderly end, before anything is touched. False when a file could not be
// written (reported, kind 101).
bool SaveControlTables(ControlParts& system);

// The control equations file alone, as SaveControlTables writes it.
bool WriteControlEquationFile(ControlParts& system);

// The cells of a settings form from entry k's record of that form, with its
// live cells.
void SettingsToCells(const ControlTables& tables, ControlForm form, int entry, FieldTexts& texts);
// The live cells of a settings form from entry k: its equation value and its
// output value.
void RefreshLiveCells(const ControlTables& tables, ControlForm form, int entry, FieldTexts& texts);
// Store settings form: the cells into entry k's record of that form; times
// and dates by the schedule conversion, the interval raised to 1, the output
// high limit to the low one. Storing the equation settings restarts the
// entry's relative schedule from now (its reference moment).
void CellsToSettings(ControlParts& system, ControlForm form, int entry, const FieldTexts& texts);

// The cells of the Control Operation Table form: names, states and types of
// every entry, and the live cells of the entries in use.
void TableToCells(const ControlTables& tables, FieldTexts& texts);
// The live cells of the entries in use: the equation value with
// `equationValues` (the F10 view), the output value otherwise, and the alarm
// flag; the state too, except in the cell under edit.
void RefreshTableCells(const ControlTables& tables, bool equationValues, int editedField,
                       FieldTexts& texts);
// States and control types of all 24 entries from the table form; the names
// are the registered outputs', which the form only shows.
void CellsToTable(ControlTables& tables, const FieldTexts& texts);

// The field of entry k's name, live value, alarm flag, state and control
// type in the table form.
namespace table_field {
constexpr int Name(int entry) {
    return 3 * entry - 2;
}
constexpr int Value(int entry) {
    return 3 * entry - 1;
}
constexpr int Alarm(int entry) {
    return 3 * entry;
}
constexpr int State(int entry) {
    return 71 + 2 * entry;
}
constexpr int Type(int entry) {
    return 72 + 2 * entry;
}
}  // namespace table_field

}  // namespace vtx
