/*
 * Runs one output pass over the control table. A pending suspend or resume request is settled
 * first; then each usable entry is set by its state or handed to the control engine, and the
 * digital ports are written after the loop. The engine's returned step steers the rest: Next goes
 * on, Suspend ends the loop but still writes the ports, and End leaves without writing them.
 * ControlStep is the guarded way in and refreshes the output levels before the pass reads them.
 */
#include "control/output_pass.h"

#include "control/control_engine.h"
#include "control/control_parts.h"
#include "control/output_channels.h"
#include "support/status_line.h"

namespace vtx {

namespace {

const std::string kNotApplicable = "NA     ";

enum class Decision { Off, On, Engine };

Decision decisionOf(const ControlEntry& entry) {
    if (entry.State == control::kOff) {
        return Decision::Off;
    }
    // Any other text, a blank state included, goes to the engine, not just "AUT".
    return entry.State == control::kOn || entry.State == " ON" ? Decision::On : Decision::Engine;
}

void digitalEntry(ControlParts& system, OutputPass& pass, int k, bool on) {
    ControlEntry& entry = system.control.at(k);
    entry.AlarmFlag.assign(1, ' ');
    entry.EquationValue = std::string(kNotApplicable);
    PutDigitalLevel(system, pass, k, DigitalLevel(system, entry, on));
}

// Off is the low end, on the high end; a reverse-acting entry the other way.
void analogEntry(ControlParts& system, int k, bool on) {
    ControlEntry& entry = system.control.at(k);
    const bool reverse = (entry.ControlType == "E" && entry.Equation.ActionKey == "R") ||
                         (entry.ControlType == "P" && entry.Proportional.ActionKey == "R");
    // Off with reverse acting is false != true, which asks for the high end; on with reverse
    // acting asks for the low end.
    const float value = AnalogEnd(system, k, on != reverse);
    entry.EquationValue = std::string(kNotApplicable);
    entry.OutputValue = ControlValueText(value);
    WriteAnalogEntry(system, k, value);
}

// Ctrl+F5 and Ctrl+F6 take effect at the start of a pass: whether it runs.
bool passRuns(ControlParts& system) {
    TickState& tick = system.tick;
    TextScreen& screen = system.machine.screen;
    // The position is kept so that drawing the control field does not leave the cursor away from
    // where it stood.
    const int row = screen.cursorRow();
    const int column = screen.cursorCol();
    switch (tick.ControlSuspension) {
        case ControlRequest::Suspend:
            ShowControlField(screen, RunMark::Suspended);
            screen.setCursor(row, column);
            system.run.control = ControlState::Suspended;
            // The request becomes a settled state, so the field is drawn once and later passes
            // stop quietly at Suspended.
            tick.ControlSuspension = ControlRequest::Suspended;
            return false;
        case ControlRequest::Resume:
            ShowControlField(screen, RunMark::On);
            screen.setCursor(row, column);
            system.run.control = ControlState::On;
            tick.ControlSuspension = ControlRequest::None;
            return true;
        case ControlRequest::Suspended:
            return false;
        case ControlRequest::None:
            break;
    }
    return true;
}

}  // namespace

bool RunOutputPass(ControlParts& system) {
    if (!passRuns(system)) {
        // A suspended pass is no failure and reports true; false is kept for a pass that was
        // broken off.
        return true;
    }
    OutputPass pass;
    ControlTables& tables = system.control;
    EntryStep step = EntryStep::Next;
    // Count is capped at the table size. A step other than Next ends the loop, leaving the entries
    // behind it undecided in this pass.
    for (int k = 1; k <= std::min(tables.Count, control::kEntries) && step == EntryStep::Next;
         ++k) {
        const ControlEntry& entry = tables.at(k);
        if (!entry.inUse() || !EntryCardLoaded(system, entry)) {
            continue;
        }
        const Decision decision = decisionOf(entry);
        if (decision == Decision::Engine) {
            step = DecideAutomaticEntry(system, pass, k);
        } else if (entry.isCardType(control::kMao)) {
            analogEntry(system, k, decision == Decision::On);
        } else {
            digitalEntry(system, pass, k, decision == Decision::On);
        }
    }
    if (step == EntryStep::End) {
        // This leaves before the port writes: digital levels set so far stay in the card tables,
        // while MAO-8 values from analogEntry have already gone to the driver.
        return false;
    }
    // The port writes also follow a Suspend, so the levels decided up to the alarm still reach the
    // cards.
    WritePioPorts(system, pass);
    const bool written = WriteDas8Outputs(system);
    // An alarm that suspends has driven its own output off first; the others
    // stay as this pass left them.
    if (step == EntryStep::Suspend) {
        system.run.control = ControlState::StoppedByAlarm;
    }
    system.engine.outputsWritten = true;
    return written;
}

void ControlStep(ControlParts& system) {
    if (system.settings.ControlKey != "Y" || !system.run.controlsActive()) {
        return;
    }
    UpdateOutputLevels(system);
    if (!RunOutputPass(system)) {
        system.global.ReplyFlag.clear();
    }
}

}  // namespace vtx
