/*
 * Decides what one control entry in automatic state does in a cycle, and runs the proportional,
 * integral and derivative step. Digital entries put a level into the output pass; analog entries
 * first write their OutputValue text, which is then parsed and sent. The returned EntryStep tells
 * the caller whether to go on, suspend or end. Step times, integrals and biases persist between
 * calls, and ResetControlEngine requests a start-up that the next due proportional step begins.
 * ReplyFlag carries an operator's Esc from an evaluation or message to the code that acts on it.
 */
#include "control/control_engine.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "acquisition/run_switch.h"
#include "calc/evaluate.h"
#include "calc/message_interval.h"
#include "calc/resultants.h"
#include "control/alarm_check.h"
#include "control/control_parts.h"
#include "control/output_channels.h"
#include "control/schedule.h"
#include "formats/field_codec.h"
#include "support/dates.h"
#include "support/messages/message_table.h"
#include "support/number_text.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr std::int32_t kSecondsPerDay = 86400;
// Bounds the integral carried from step to step, in addition to the limit that the output range
// sets.
constexpr float kIntegralLimit = 100.0F;
constexpr float kPercent = 100.0F;
// These three texts are padded to the same width of seven characters.
const std::string kError = "ERR    ";
const std::string kTrue = "T      ";
const std::string kFalse = "F      ";

std::string controlMessage(int number) {
    return MessageText(MessageModule::Control, number);
}

std::string entryNumber(int k) {
    return TrimBoth(StrInt(k));
}

std::int32_t secondsNow(const ControlParts& system) {
    return static_cast<std::int32_t>(SecondsOfDay(system.machine.clock.now()));
}

// Day and seconds come from a single clock reading, so the pair cannot straddle midnight.
ScheduleMoment momentNow(const ControlParts& system) {
    const DateTime now = system.machine.clock.now();
    return {DayNumber(now), static_cast<std::int32_t>(SecondsOfDay(now))};
}

// Failure is marked in the text, not in the value, so value is to be used only after both tests
// have come out false.
struct Evaluation {
    std::string text;
    float value = 0.0F;
    bool malformed() const { return EvaluationMarked(text, kMalformedMark); }
    bool uncomputable() const { return EvaluationMarked(text, kUncomputableMark); }
};

// A slot of entry k evaluated in full; ReplyFlag "Y" afterwards tells of a
// message the operator left with Esc during this evaluation.
Evaluation evaluateSlot(ControlParts& system, int k, int slot) {
    // Cleared first, so that a reply left over from an earlier evaluation is not taken for this
    // one. The slot's text is copied into the result, and the evaluation works on that copy.
    system.global.ReplyFlag.clear();
    Evaluation result{system.control.at(k).Slots.at(slot)};
    EquationContext context = ResultantContext(system);
    int status = 0;
    result.value = EvaluateEquation(context, result.text, "Y", status);
    return result;
}

bool replied(const ControlParts& system) {
    return system.global.ReplyFlag == "Y";
}

// The operator stopped a failing control: monitoring and controls off, the
// live display closed, the next cycle a first one when nothing monitors, the
// resultant values cleared.
void stopEverything(ControlParts& system) {
    SwitchEverythingOff(system);
    ResetControlEngine(system);
    system.tick.LiveDisplay = false;
    // Asked after everything has been switched off, so it sees the state that remains.
    if (!system.run.monitoring()) {
        system.tick.Restart = true;
    }
    ResultantKindStep(system, 1, true, 0.0F);
}

// CONTROL 10: the equation cannot be read. Unless a message is already
// pending the operator is told; the entry leaves automatic control.
void reportMalformed(ControlParts& system, ControlEntry& entry) {
    if (!replied(system)) {
        ShowMessage(system, controlMessage(10) + TrimBoth(entry.Name) + ".", message_kind::kNotice);
    }
    // The Esc is settled here, so the callers go on with the next entry and drive the output to
    // its off state themselves.
    system.global.ReplyFlag.clear();
    entry.EquationValue = kError;
    entry.State = std::string(control::kOff);
}

// CONTROL 2 and 3: the value cannot be computed; the entry keeps its output.
MessageAnswer reportValueError(ControlParts& system, int k) {
    return ShowMessage(system, controlMessage(2) + entryNumber(k) + "." + controlMessage(3),
                       message_kind::kCycleNotice);
}

// The equation of the entry's schedule block that is active now; none while
// no block is.
std::optional<Evaluation> evaluateScheduledBlock(ControlParts& system, int k) {
    const int block = ActiveScheduleBlock(system.control.at(k).Equation, momentNow(system),
                                          system.engine.outputsWritten);
    if (block == 0) {
        return std::nullopt;
    }
    return evaluateSlot(system, k, control::BlockSlot(block));
}

// --- digital entries ---

EntryStep digitalEquation(ControlParts& system, OutputPass& pass, int k) {
    ControlEntry& entry = system.control.at(k);
    // Entries of this kind run without an alarm: flag and key are overwritten on each pass,
    // whatever key was set before.
    entry.AlarmFlag = " ";
    entry.Equation.AlarmKey = "OFF";
    const std::optional<Evaluation> scheduled = evaluateScheduledBlock(system, k);
    // With no active block nothing is put into the pass, and EquationValue keeps its last text.
    if (!scheduled) {
        return EntryStep::Next;
    }
    const Evaluation& result = *scheduled;
    if (result.malformed() || replied(system)) {
        reportMalformed(system, entry);
        PutDigitalLevel(system, pass, k, DigitalLevel(system, entry, false));
        return EntryStep::Next;
    }
    if (result.uncomputable()) {
        // Through the message interval; Esc on it, or on a message of the
        // evaluation when none is due, stops monitoring and controls.
        ResultantTables& tables = system.resultants;
        // MessageDue is asked on every uncomputable result. When a message is due, the answer to
        // it decides; otherwise an Esc given during the evaluation does.
        const bool stop = MessageDue(tables.Evaluator.messageCounter, tables.MessageInterval)
                              ? reportValueError(system, k).abandon
                              : replied(system);
        if (stop) {
            system.global.ReplyFlag = "Y";
            stopEverything(system);
            return EntryStep::End;
        }
        return EntryStep::Next;
    }
    // Only exactly -1 is true.
    const bool on = result.value == -1.0F;
    entry.EquationValue = on ? kTrue : kFalse;
    PutDigitalLevel(system, pass, k, DigitalLevel(system, entry, on));
    return EntryStep::Next;
}

// The band: "R" switches on at or above ON and off at or below OFF; "F" on at
// or below ON and off at or above OFF; in between the output is held.
enum class Band { Off, On, Held };

// For "R" with ON 30 and OFF 20, 20 gives Off, 25 Held and 30 On; for "F" with ON 20 and OFF 30,
// 30 gives Off, 25 Held and 20 On. Off is tested first, so equal thresholds, or thresholds in the
// opposite order, never give On. Any other key gives Off.
Band bandOf(std::string_view rfKey, float x, float on, float off) {
    if (rfKey == "R") {
        if (x <= off) {
            return Band::Off;
        }
        if (off < on) {
            return x >= on ? Band::On : Band::Held;
        }
        return Band::Off;
    }
    if (rfKey == "F") {
        if (x >= off) {
            return Band::Off;
        }
        if (off > on) {
            return x <= on ? Band::On : Band::Held;
        }
        return Band::Off;
    }
    return Band::Off;
}

EntryStep digitalOnOff(ControlParts& system, OutputPass& pass, int k) {
    ControlEntry& entry = system.control.at(k);
    const int windowSlot = ActiveOnOffWindow(entry.OnOff, momentNow(system));
    const Evaluation result = evaluateSlot(system, k, windowSlot);
    const int off = DigitalLevel(system, entry, false);
    if (result.malformed() || replied(system)) {
        reportMalformed(system, entry);
        PutDigitalLevel(system, pass, k, off);
        return EntryStep::Next;
    }
    // Unlike the malformed case, nothing is put into the pass here and the entry stays in
    // automatic control.
    if (result.uncomputable()) {
        entry.EquationValue = kError;
        reportValueError(system, k);
        return EntryStep::Next;
    }
    const float x = result.value;
    entry.EquationValue = ControlValueText(x);
    // An alarm that drives the output off decides the entry: the band does
    // not switch it back on.
    const AlarmResult alarm = CheckAlarm(system, AlarmType::OnOff, x, k);
    if (alarm != AlarmResult::None) {
        PutDigitalLevel(system, pass, k, off);
        return alarm == AlarmResult::Suspend ? EntryStep::Suspend : EntryStep::Next;
    }
    // Turns the slot number back into a window number from 1: if WindowSlot(1) were 5, slot 6
    // would give window 2. This relies on the window slots being consecutive.
    const int window = windowSlot - control::WindowSlot(1) + 1;
    const Band band = bandOf(TrimBoth(entry.OnOff.RfKey), x, entry.OnOff.OnValue.at(window),
                             entry.OnOff.OffValue.at(window));
    if (band != Band::Held) {
        PutDigitalLevel(system, pass, k, DigitalLevel(system, entry, band == Band::On));
    }
    return EntryStep::Next;
}

EntryStep digitalEntry(ControlParts& system, OutputPass& pass, int k) {
    ControlEntry& entry = system.control.at(k);
    // Recorded before the control type is looked at, so the card counts even when the entry ends
    // up putting no level.
    if (entry.isCardType(control::kPio)) {
        pass.highestPioCard = std::max(pass.highestPioCard, entry.card());
    }
    if (entry.ControlType == "E") {
        return digitalEquation(system, pass, k);
    }
    if (entry.ControlType == "O") {
        return digitalOnOff(system, pass, k);
    }
    // An entry with neither control type is driven to its off level.
    PutDigitalLevel(system, pass, k, DigitalLevel(system, entry, false));
    return EntryStep::Next;
}

// --- analog entries ---

struct Range {
    float q = 0.0F;
    float r = 0.0F;
    float clamp(float value) const { return std::clamp(value, q, r); }
};

// Reverse action ("R") rests at the upper end of the range, any other action at the lower. Alarms
// and unreadable equations send an analog equation entry here.
float offEnd(const Range& range, std::string_view actionKey) {
    return actionKey == "R" ? range.r : range.q;
}

EntryStep analogEquation(ControlParts& system, int k, const Range& range) {
    ControlEntry& entry = system.control.at(k);
    const std::optional<Evaluation> scheduled = evaluateScheduledBlock(system, k);
    if (!scheduled) {
        return EntryStep::Next;
    }
    const Evaluation& result = *scheduled;
    if (result.malformed() || replied(system)) {
        reportMalformed(system, entry);
        entry.OutputValue = ControlValueText(offEnd(range, entry.Equation.ActionKey));
        return EntryStep::Next;
    }
    // OutputValue is left alone, so analogEntry sends the previous value once more.
    if (result.uncomputable()) {
        reportValueError(system, k);
        return EntryStep::Next;
    }
    float out = result.value;
    entry.EquationValue = ControlValueText(out);
    const AlarmResult alarm = CheckAlarm(system, AlarmType::Equation, out, k);
    // The alarm replaces only the output; EquationValue keeps the computed value, unclamped.
    if (alarm != AlarmResult::None) {
        out = offEnd(range, entry.Equation.ActionKey);
    }
    entry.OutputValue = ControlValueText(range.clamp(out));
    return alarm == AlarmResult::Suspend ? EntryStep::Suspend : EntryStep::Next;
}

// The value the output text names, when it names one.
void sendOutputValue(ControlParts& system, int k) {
    const std::string text = TrimBoth(system.control.at(k).OutputValue);
    // A text that starts with a blank, a quote or another character up to the apostrophe is not
    // sent. Digits, signs and the decimal point have higher codes and pass. The unsigned cast
    // keeps codes above 127 from comparing as negative.
    if (text.empty() || static_cast<unsigned char>(text.front()) <= '\'') {
        return;
    }
    if (const std::optional<double> value = ParseNumber(text)) {
        WriteAnalogEntry(system, k, static_cast<float>(*value));
    }
}

EntryStep analogEntry(ControlParts& system, int k) {
    ControlEntry& entry = system.control.at(k);
    const Range range{AnalogEnd(system, k, false), AnalogEnd(system, k, true)};
    EntryStep step = EntryStep::Next;
    if (entry.ControlType == "P") {
        step = ProportionalStep(system, k, range.q, range.r);
        // On End nothing more is sent. In the other cases the output text is sent on each pass,
        // even when the proportional interval has not yet run out and the text is unchanged.
        if (step == EntryStep::End) {
            return step;
        }
    } else if (entry.ControlType == "E") {
        step = analogEquation(system, k, range);
    }
    sendOutputValue(system, k);
    return step;
}

// --- the proportional step ---

float baseOf(const ControlParts& system, int k, const Range& range) {
    return range.q + static_cast<float>(system.engine.bias.at(k)) * (range.r - range.q) / kPercent;
}

// Puts the output at the base and forgets integral and previous error. Setting the step time to
// now makes the next step wait a full interval.
void restartFromBias(ControlParts& system, int k, const Range& range, std::int32_t now) {
    ProportionalSettings& settings = system.control.at(k).Proportional;
    system.control.at(k).OutputValue = ControlValueText(baseOf(system, k, range));
    settings.LastStepTime = static_cast<float>(now);
    settings.Integral = 0.0F;
    settings.HasPreviousError = false;
}

// Copying the biases of all entries here keeps the later comparison in ProportionalStep from
// taking them for changed and restarting each entry again.
void beginStartUp(ControlParts& system) {
    ControlEngineState& engine = system.engine;
    for (int k = 1; k <= control::kEntries; ++k) {
        ProportionalSettings& settings = system.control.at(k).Proportional;
        engine.bias.at(k) = settings.Bias;
        settings.Integral = 0.0F;
        settings.LastStepTime = 0.0F;
    }
    engine.startUp = ControlEngineState::StartUp::Running;
}

// The integral kept within the range about the base.
float windupLimited(float integral, float base, const Range& range, bool reverse) {
    if (!reverse) {
        if (base + integral < range.q) {
            return range.q - base;
        }
        return base + integral > range.r ? range.r - base : integral;
    }
    if (base - integral < range.q) {
        return base - range.q;
    }
    return base - integral > range.r ? base - range.r : integral;
}

// The first call with a positive dt and a gain only remembers the error and returns 0, as there is
// no slope yet. Afterwards a gain of 2 and an error going from 3 to 5 in 4 seconds give 2 * 2 / 4
// = 1 before limiting.
float derivativeOf(ProportionalSettings& settings, float e, float dt, float base,
                   const Range& range) {
    if (dt <= 0.0F || settings.DerivativeGain == 0.0F) {
        return 0.0F;
    }
    float d = 0.0F;
    if (settings.HasPreviousError) {
        d = settings.DerivativeGain * (e - settings.PreviousError) / dt;
        d = std::max(std::min(d, range.r), range.q - base);
    }
    settings.PreviousError = e;
    settings.HasPreviousError = true;
    return d;
}

float limited(ProportionalSettings& settings, float out, const Range& range) {
    out = range.clamp(out);
    if (settings.LimitKey == "Y") {
        // Limits entered the wrong way round are exchanged in the settings themselves, so the
        // exchange lasts; std::clamp needs them in order.
        if (settings.OutputLow >= settings.OutputHigh) {
            std::swap(settings.OutputLow, settings.OutputHigh);
        }
        out = std::clamp(out, settings.OutputLow, settings.OutputHigh);
        // The entry's limits may lie outside the range, so the range has the last word: with
        // limits 12 to 15 on a range from 0 to 10, an output of 8 becomes 12 and then 10.
        out = range.clamp(out);
    }
    return out;
}

// The measured value, or how the entry's step ends when there is none.
std::optional<EntryStep> measuredValue(ControlParts& system, int k, float& m) {
    ControlEntry& entry = system.control.at(k);
    // In demo mode the entry's own last output serves as the measured value, and a text that is no
    // number counts as 0.
    if (system.settings.DemoMode) {
        m = static_cast<float>(ParseNumber(TrimBoth(entry.OutputValue)).value_or(0.0));
        return std::nullopt;
    }
    const Evaluation result = evaluateSlot(system, k, control::kMeasuredSlot);
    if (result.malformed() || replied(system)) {
        if (!replied(system)) {
            ShowMessage(system, controlMessage(1) + entryNumber(k) + ".", message_kind::kHaltable);
        }
        // Asked a second time because the message just shown can itself be left with Esc. Either
        // way the flag is cleared before everything is stopped.
        if (replied(system)) {
            system.global.ReplyFlag.clear();
            stopEverything(system);
            return EntryStep::End;
        }
        return EntryStep::Next;
    }
    if (result.uncomputable()) {
        reportValueError(system, k);
        // An Esc on this notice skips only the current step and does not stop the controls.
        system.global.ReplyFlag.clear();
        return EntryStep::Next;
    }
    m = result.value;
    return std::nullopt;
}

}  // namespace

// Entries in any state but "AUT" pass through unchanged. The card type alone chooses between the
// analog and the digital path; ControlType is looked at further down.
EntryStep DecideAutomaticEntry(ControlParts& system, OutputPass& pass, int k) {
    ControlEntry& entry = system.control.at(k);
    if (entry.State != "AUT") {
        return EntryStep::Next;
    }
    return entry.isCardType(control::kMao) ? analogEntry(system, k) : digitalEntry(system, pass, k);
}

// Runs one step when the interval has passed: start-up or bias change first, then measurement,
// alarm and the three terms. Each early return leaves the later state untouched. The result goes
// into OutputValue as text, and sending it is left to the caller.
EntryStep ProportionalStep(ControlParts& system, int k, float q, float r) {
    ControlEngineState& engine = system.engine;
    ControlEntry& entry = system.control.at(k);
    ProportionalSettings& settings = entry.Proportional;
    const Range range{q, r};
    const std::int32_t now = secondsNow(system);
    float last = settings.LastStepTime;
    // Times are seconds of the day, so a negative difference means midnight has passed: with last
    // 86390 and now 20, last becomes -10 and elapsed 30.
    if (static_cast<float>(now) - last < 0.0F) {
        last -= static_cast<float>(kSecondsPerDay);
    }
    const float elapsed = static_cast<float>(now) - last;
    if (elapsed < static_cast<float>(settings.Interval)) {
        return EntryStep::Next;
    }
    if (engine.startUp == ControlEngineState::StartUp::Requested) {
        beginStartUp(system);
    }
    // The start-up pass starts each entry from its bias; it is over when the
    // entries come round again, and that entry steps at once, so that every
    // entry's first step comes one interval after its start.
    if (engine.startUp == ControlEngineState::StartUp::Running) {
        // Relies on entries arriving in ascending order. With entries 2 and 5, both exceed the
        // last number seen and start from their bias; when 2 comes again it is not above 5, which
        // ends the start-up.
        if (k > engine.lastStartUpEntry) {
            engine.lastStartUpEntry = k;
            restartFromBias(system, k, range, now);
            return EntryStep::Next;
        }
        engine.startUp = ControlEngineState::StartUp::Done;
    }
    // A changed bias moves the output straight to the new base. The copy is updated before the
    // restart because baseOf reads it.
    if (settings.Bias != engine.bias.at(k)) {
        engine.bias.at(k) = settings.Bias;
        restartFromBias(system, k, range, now);
        return EntryStep::Next;
    }
    float m = 0.0F;
    if (const std::optional<EntryStep> stopped = measuredValue(system, k, m)) {
        return *stopped;
    }
    entry.EquationValue = ControlValueText(m);
    const bool reverse = settings.ActionKey == "R";
    const AlarmResult alarm = CheckAlarm(system, AlarmType::Proportional, m, k);
    // Returns before LastStepTime is renewed, so the step stays due and the alarm is checked again
    // on the next pass. The integral keeps its value meanwhile.
    if (alarm != AlarmResult::None) {
        entry.OutputValue = ControlValueText(reverse ? r : q);
        return alarm == AlarmResult::Suspend ? EntryStep::Suspend : EntryStep::Next;
    }
    const float e = settings.Setpoint - m;
    const float p = settings.Gain * e;
    // The time that passed since the last step; none before the first.
    const float dt = settings.LastStepTime == 0.0F ? 0.0F : elapsed;
    settings.LastStepTime = static_cast<float>(now);
    float integral = 0.0F;
    // Without an integral gain the accumulated sum is dropped, so it cannot come back when a gain
    // is set later.
    if (settings.IntegralGain == 0.0F) {
        settings.Integral = 0.0F;
    } else {
        integral = settings.IntegralGain * dt * e + settings.Integral;
    }
    const float base = baseOf(system, k, range);
    integral = windupLimited(integral, base, range, reverse);
    // Only the carried sum is held to the fixed limit; the output below uses the range-limited
    // one. An integral of 150 that fits the range counts in full in this step, but 100 is carried
    // on.
    settings.Integral = std::clamp(integral, -kIntegralLimit, kIntegralLimit);
    const float d = derivativeOf(settings, e, dt, base, range);
    // With base 4, integral 1, p 2 and d 0, direct action gives 7 and reverse action 1.
    const float out = reverse ? base - integral - p - d : base + integral + p + d;
    entry.OutputValue = ControlValueText(limited(settings, out, range));
    return EntryStep::Next;
}

// Leaves the biases alone, as beginStartUp copies them afresh. The last start-up entry must go
// back to 0, or the entries up to the old number would not be started from their bias.
void ResetControlEngine(ControlParts& system) {
    ControlEngineState& engine = system.engine;
    for (int k = 1; k <= control::kEntries; ++k) {
        ProportionalSettings& settings = system.control.at(k).Proportional;
        settings.Integral = 0.0F;
        settings.LastStepTime = 0.0F;
        settings.HasPreviousError = false;
    }
    engine.lastStartUpEntry = 0;
    engine.startUp = ControlEngineState::StartUp::Requested;
    engine.outputsWritten = false;
}

void RearmControlSteps(ControlParts& system) {
    const auto now = static_cast<float>(secondsNow(system));
    for (int k = 1; k <= control::kEntries; ++k) {
        ProportionalSettings& settings = system.control.at(k).Proportional;
        // Keeps integral and previous error and only moves the clock, so the next step comes one
        // interval from now and its dt leaves out the time before this call. A time of 0 stays 0,
        // since it marks an entry without a first step.
        if (settings.LastStepTime != 0.0F) {
            settings.LastStepTime = now;
        }
    }
    system.engine.outputsWritten = false;
}

}  // namespace vtx
