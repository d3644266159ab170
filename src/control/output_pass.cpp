#include "control/output_pass.h"

#include "control/control_parts.h"
#include "control/output_channels.h"
#include "storage/value_fit.h"
#include "support/number_text.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr int kValueWidth = 7;
const std::string kNotApplicable = "NA     ";
const std::string kShownOn = "ON     ";
const std::string kShownOff = "OFF    ";

enum class Decision { Off, On, Engine };

Decision decisionOf(const ControlEntry& entry) {
    if (entry.State == control::kOff) {
        return Decision::Off;
    }
    return entry.State == control::kOn || entry.State == " ON" ? Decision::On : Decision::Engine;
}

void digitalEntry(ControlParts& system, OutputPass& pass, int k, bool on) {
    ControlEntry& entry = system.control.at(k);
    const bool pio = entry.isCardType(control::kPio);
    int level = 0;
    if (pio) {
        const PioSettings& card = system.cards.Pio.at(entry.card()).settings;
        level = on ? card.OnLevel.at(entry.slot()) : card.OffLevel.at(entry.slot());
    } else {
        const Das8Settings& card = system.cards.Das8.at(entry.card()).settings;
        const int bit = entry.slot() - das8_slot::kFirstOutput + 1;
        level = on ? card.OnLevel.at(bit) : card.OffLevel.at(bit);
    }
    entry.AlarmFlag.assign(1, ' ');
    entry.EquationValue = std::string(kNotApplicable);
    WriteDigitalEntry(system, pass, k, level);
    entry.OutputValue = std::string(level == 1 ? kShownOn : kShownOff);
}

// Off is the low end, on the high end; a reverse-acting entry the other way.
void analogEntry(ControlParts& system, int k, bool on) {
    ControlEntry& entry = system.control.at(k);
    const bool reverse = (entry.ControlType == "E" && entry.Equation.ActionKey == "R") ||
                         (entry.ControlType == "P" && entry.Proportional.ActionKey == "R");
    const float value = AnalogEnd(system, k, on != reverse);
    entry.EquationValue = std::string(kNotApplicable);
    entry.OutputValue = PadRight(FitValue(TrimBoth(Str(value)), kValueWidth), kValueWidth);
    WriteAnalogEntry(system, k, value);
}

}  // namespace

bool RunOutputPass(ControlParts& system) {
    OutputPass pass;
    ControlTables& tables = system.control;
    for (int k = 1; k <= std::min(tables.Count, control::kEntries); ++k) {
        const ControlEntry& entry = tables.at(k);
        const Decision decision = decisionOf(entry);
        if (!entry.inUse() || !EntryCardLoaded(system, entry) || decision == Decision::Engine) {
            continue;
        }
        if (entry.isCardType(control::kMao)) {
            analogEntry(system, k, decision == Decision::On);
        } else {
            digitalEntry(system, pass, k, decision == Decision::On);
        }
    }
    WritePioPorts(system, pass);
    return WriteDas8Outputs(system);
}

void ControlStep(ControlParts& system) {
    if (system.settings.ControlKey != "Y" || !system.run.controlsOn()) {
        return;
    }
    UpdateOutputLevels(system);
    RunOutputPass(system);
}

}  // namespace vtx
