/*
 * Turns the source text of control equations into the compiled form kept in each entry's Slots.
 * One slot numbering ties the parts together: a form's cell leads to a slot, and a slot leads back
 * to the setting that holds its source. Translating one cell changes only the slot in memory,
 * while the full pass retranslates the entries in use and then rewrites the equation file.
 */
#include "control/control_equations.h"

#include <string>

#include "calc/translate.h"
#include "control/control_parts.h"
#include "formats/fields/ctrequ.h"
#include "formats/fields/ctronoff.h"
#include "formats/fields/ctrprop.h"

namespace vtx {

namespace {

namespace equ = fields::ctrequ;
namespace onoff = fields::ctronoff;

// The source of every slot in the entry's settings.
const std::string& sourceOf(const ControlEntry& entry, int slot) {
    // Slots below kMeasuredSlot are schedule blocks and those above it on/off windows; the first
    // slot past it gives window 1.
    if (slot == control::kMeasuredSlot) {
        return entry.Proportional.MeasuredEquation;
    }
    if (slot > control::kMeasuredSlot) {
        return entry.OnOff.Equations.at(slot - control::kMeasuredSlot);
    }
    return entry.Equation.Blocks.at(slot).Equation;
}

bool translateInto(ControlParts& system, std::string_view source, std::string& slot) {
    std::string internal;
    std::string status = "N";
    TranslateEquation(system, source, internal, status);
    // Stored even on rejection, so the previous equation does not stay in force behind a refused
    // text.
    slot = internal;
    return status == "R";
}

}  // namespace

int EquationSlotOfCell(ControlForm form, int field) {
    switch (form) {
        case ControlForm::Equation:
        case ControlForm::EquationDigital:
            return field == equ::kEquation1   ? control::BlockSlot(1)
                   : field == equ::kEquation2 ? control::BlockSlot(2)
                   : field == equ::kEquation3 ? control::BlockSlot(3)
                                              : 0;
        case ControlForm::Proportional:
            return field == fields::ctrprop::kMeasuredEquation ? control::kMeasuredSlot : 0;
        case ControlForm::OnOff:
            return field == onoff::kEquation1   ? control::WindowSlot(1)
                   : field == onoff::kEquation2 ? control::WindowSlot(2)
                                                : 0;
        case ControlForm::Table:
            break;
    }
    return 0;
}

bool TranslateControlCell(ControlParts& system, ControlForm form, int entry, int field,
                          std::string_view source) {
    const int slot = EquationSlotOfCell(form, field);
    // Slot 0 ends the test before Slots.at is reached, so a cell without an equation reports no
    // rejection.
    return slot != 0 && translateInto(system, source, system.control.at(entry).Slots.at(slot));
}

void TranslateControlEquations(ControlParts& system) {
    for (int k = 1; k <= control::kEntries; ++k) {
        ControlEntry& entry = system.control.at(k);
        if (!entry.inUse()) {
            continue;
        }
        for (int slot = 1; slot <= control::kEquationSlots; ++slot) {
            translateInto(system, sourceOf(entry, slot), entry.Slots.at(slot));
        }
    }
    WriteControlEquationFile(system);
}

}  // namespace vtx
