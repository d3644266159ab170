#pragma once

#include <string>
#include <vector>

#include "forms/field_checks.h"

namespace vtx {

struct FormSession;
struct FormsParts;

// The hooks of the control forms' rows in the behaviour table: the Control
// Operation Table ("CtrlIn") and the settings forms of an entry ("CtrProp",
// "CtrEqu", "CtrEquD", "CtrOnOff"). They edit the control tables of the
// loaded test, not the records on disk: an accepted form stores its cells
// into the tables and saves the whole control set-up, a rejected one reads
// it back from disk, so that unsaved edits are dropped.

// The Control Operation Table.
void FillOperationTable(FormSession& session);
void RefreshOperationTable(FormSession& session);
// A control type the entry's output cannot take (P on a digital output, O
// on an analog one) is refused: CONTROL 5 or 6, kind 101.
bool TakeOperationTableCell(FormSession& session, int field);
std::vector<std::string> OperationTableChoices(FormSession& session, int field);
// Enter on an entry opens its settings form by its control type.
bool OpenEntrySettings(FormSession& session, int field);
bool WriteOperationTable(FormSession& session);

// The settings form of entry FormRun::entry.
void FillEntrySettings(FormSession& session);
void RefreshEntrySettings(FormSession& session);
// An equation cell left is translated into the entry's slot; true when the
// equation was refused (the operator has been told why).
bool TakeEntrySettingsCell(FormSession& session, int field);
bool WriteEntrySettings(FormSession& session);

// Either kind of control form rejected: the control set-up read again.
void DropControlEdits(FormSession& session);

// Control, Modify: the Control Operation Table, unless it has no entry
// (CONTROL 4, kind 101, and ReplyFlag "Y").
void RunControlTable(FormsParts& system);

}  // namespace vtx
