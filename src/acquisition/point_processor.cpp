/*
 * Turns one reading into the three values a point slot keeps. ProcessPointValue scales the
 * reading, adds the offset and hands the result to the method chosen by AKey, which combines it
 * with Carry and the cycle counters. If that method returns true, the range check may then replace
 * Full. Step holds only references, so its const methods write straight into the caller's
 * PointValues, and Carry is what links one cycle to the next. A digital transition count bypasses
 * all of this and works on the bit alone.
 */
#include "acquisition/point_processor.h"

#include "support/error_log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "acquisition/acquisition_parts.h"
#include "acquisition/run_switch.h"
#include "config/point_records.h"
#include "support/dates.h"
#include "support/messages/message_table.h"
#include "support/number_text.h"
#include "support/services.h"

namespace vtx {

namespace {

// Messages of the point-parameter table.
namespace msg {
constexpr int kDivideByZeroConstant = 1;
constexpr int kShutdown = 2;
constexpr int kPointValueError = 3;
constexpr int kResetTo = 4;
constexpr int kCardType = 5;
constexpr int kCardNumber = 6;
constexpr int kChannelNumber = 7;
constexpr int kLogged = 8;
constexpr int kBelowMinimum = 9;
constexpr int kAboveMaximum = 10;
constexpr int kZeroTimeDifference = 11;
}  // namespace msg

// A point message names its card and channel; it is a notice that does not
// beep.
constexpr int kPointMessageKind = 201;

// The single-precision value nearest 1E+38: intermediate results beyond it
// would overflow the stored values.
constexpr double kValueBound = static_cast<double>(1E+38F);

constexpr std::array<std::string_view, 5> kCardTypeNames = {"Das", "Exp", "Pio", "Ctm", "Mtherm"};

// Only these DAS-8 slots count as bits. A transition key on any other DAS-8 slot takes the
// ordinary path, where the scaled value stays in Full and is range-checked.
constexpr int kFirstDas8Digital = 9;
constexpr int kLastDas8Digital = 15;

std::string text(int number) {
    return MessageText(MessageModule::Ptparam, number);
}

// Card types count from 1 and the array from 0. A type outside 1 to 5 gives an empty name, so that
// a message can still be built.
std::string_view cardTypeName(int cardType) {
    return cardType >= 1 && cardType <= static_cast<int>(kCardTypeNames.size())
               ? kCardTypeNames.at(static_cast<std::size_t>(cardType - 1))
               : std::string_view();
}

// " Card Type =Das. Card Number = 1. Channel Number = 9."
std::string pointPlace(const PointIdentity& point) {
    return text(msg::kCardType) + std::string(cardTypeName(point.cardType)) +
           text(msg::kCardNumber) + StrInt(point.card) + "." + text(msg::kChannelNumber) +
           StrInt(point.slot) + ".";
}

bool isDigitalSlot(const PointIdentity& point) {
    return point.cardType == card_type::kPio ||
           (point.cardType == card_type::kDas8 && point.slot >= kFirstDas8Digital &&
            point.slot <= kLastDas8Digital);
}

// One reading's work: the values as the steps leave them, and where to
// report.
struct Step {
    // These members refer to the caller's objects, so a Step must not outlive the call that built
    // it.
    AcquisitionParts& system;
    const AcquisitionState& state;
    const PointParameters& parameters;
    const PointIdentity& point;
    PointValues& values;

    void report(const std::string& message) const {
        ShowMessage(system, message + pointPlace(point), kPointMessageKind);
    }

    // Out-of-range intermediate results become 0. A result that is no number
    // at all (a negative reading to a fractional power) is a point value
    // error too and becomes 0 rather than reaching the data files.
    double limited(double result) const {
        if (result < -kValueBound) {
            report(text(msg::kBelowMinimum));
            return 0.0;
        }
        if (result > kValueBound) {
            report(text(msg::kAboveMaximum));
            return 0.0;
        }
        // Both comparisons above are false for a NaN, so it needs its own test. An infinity has
        // already been caught by one of them.
        if (std::isnan(result)) {
            report(text(msg::kPointValueError));
            return 0.0;
        }
        return result;
    }

    double scaled(double reading) const {
        const double constant = parameters.Constant;
        switch (parameters.OP) {
            case point_op::kAdd:
                return reading + constant;
            case point_op::kSubtract:
                return reading - constant;
            case point_op::kMultiply:
                return constant * reading;
            case point_op::kDivide:
                if (constant == 0.0) {
                    // The record keeps its constant: the message repeats at
                    // every reading until the parameter is corrected.
                    report(text(msg::kDivideByZeroConstant));
                    // The undivided reading goes on, so the offset and the processing key still
                    // apply to it.
                    return reading;
                }
                return reading / constant;
            case point_op::kPower:
                // The result can be infinite or no number at all, for example 0 to a negative
                // power; the caller passes the sum with the offset through limited().
                return std::pow(reading, constant);
            default:
                return reading;
        }
    }

    // A record is never loaded with Int below 1; one made otherwise must not
    // divide by it.
    int interval() const { return std::max(1, parameters.Int); }

    double elapsedSeconds() const { return state.Gaps.SecondsOverNewest(interval()); }

    // Each processing key; false means the range check is skipped.
    bool instant(float previousFull) const {
        values.Instant = values.Full;
        // Carry keeps the Full of the reading before, which the range check puts back when its key
        // asks for the previous value.
        values.Carry = previousFull;
        return true;
    }

    bool sum() const {
        values.Instant = values.Full;
        // Cycle 0 only starts the total: its reading shows in Instant but is not added, and the
        // range check is skipped.
        if (state.CycleCount == 0) {
            values.Carry = 0.0F;
            values.Full = 0.0F;
            return false;
        }
        values.Full = static_cast<float>(limited(double{values.Carry} + values.Full));
        // After a write the finished total stays visible in Full while Carry restarts at 0. With
        // Carry 10 and a reading of 5, Full is 15; a next reading of 4 then gives 4 after a write,
        // or 19 otherwise.
        values.Carry = state.AfterWrite ? 0.0F : values.Full;
        return true;
    }

    bool average() const {
        values.Instant = values.Full;
        if (state.CycleCount == 0) {
            values.Carry = 0.0F;
            return false;
        }
        // The reading at the first full interval starts the sum afresh, so nothing left from
        // before enters the mean.
        if (state.CycleCount == interval()) {
            values.Carry = 0.0F;
        }
        values.Carry = static_cast<float>(limited(double{values.Carry} + values.Full));
        // Carry is the sum of the readings and CycleCount / Int their number. With Int 5, cycle 15
        // and a sum of 30, the mean is 30 * 5 / 15 = 10.
        values.Full = static_cast<float>(double{values.Carry} * interval() / state.CycleCount);
        return true;
    }

    bool extreme(bool minimum) const {
        values.Instant = values.Full;
        if (state.FirstCycle) {
            values.Carry = values.Instant;
            return false;
        }
        // Up to the first full interval the reading replaces Carry without a comparison, so an
        // older extreme cannot win. For a maximum with Int 5, a 7 at cycle 5 is taken as it is,
        // and a 4 at cycle 10 leaves 7.
        if (interval() < state.CycleCount) {
            values.Full =
                minimum ? std::min(values.Full, values.Carry) : std::max(values.Full, values.Carry);
        }
        values.Carry = values.Full;
        return true;
    }

    bool timeTotal() const {
        const double seconds = elapsedSeconds();
        if (state.FirstCycle) {
            values.Carry = 0.0F;
            // In a first cycle Carry stays 0, so an increment worked out here is shown but does
            // not enter the running total.
            if (interval() > state.CycleCount) {
                values.Full = static_cast<float>(limited(seconds * values.Full));
                values.Instant = values.Full;
            }
            return false;
        }
        // The reading is taken as a rate per second and multiplied by the elapsed time: 2.5 over
        // 10 seconds adds 25, so a Carry of 100 becomes a Full of 125.
        values.Instant = static_cast<float>(limited(seconds * values.Full));
        values.Full = static_cast<float>(limited(double{values.Carry} + values.Instant));
        values.Carry = state.AfterWrite ? 0.0F : values.Full;
        return true;
    }

    // The full value is the running mean of the rates since monitoring began.
    bool rate(float previousFull, bool deltaInput) const {
        // A difference needs an earlier reading, so the first one is only stored in Carry as the
        // base. Counter input already is a difference and waits for cycle 0 alone.
        if (state.CycleCount == 0 || (!deltaInput && state.CycleCount == interval())) {
            values.Carry = values.Full;
            values.Full = 0.0F;
            return false;
        }
        const double seconds = elapsedSeconds();
        // Two readings in the same second would divide by zero below.
        if (seconds == 0.0) {
            report(text(msg::kZeroTimeDifference));
            values.Full = values.Carry;
            return false;
        }
        const double change =
            deltaInput ? double{values.Full} : double{values.Full} - double{values.Carry};
        const double rate = limited(change / seconds);
        values.Carry = values.Full;
        values.Instant = static_cast<float>(rate);
        const std::int32_t rates = state.CycleCount / interval();
        // The first of the readings gave no rate, so n readings hold n - 1 rates, and the old mean
        // weighs n - 2. With Int 5 at cycle 15, n is 3: a mean of 4 and a new rate of 10 give (4 *
        // 1 + 10) / 2 = 7.
        values.Full = static_cast<float>(
            rates > 1 ? (double{previousFull} * (rates - 2) + rate) / (rates - 1) : rate);
        return true;
    }

    bool processingKey(float previousFull, bool deltaInput) const {
        switch (parameters.AKey) {
            case 'I':
                return instant(previousFull);
            case 'S':
                return sum();
            case 'A':
                return average();
            case 'N':
                return extreme(true);
            case 'X':
                return extreme(false);
            case 'T':
                return timeTotal();
            case 'R':
                return rate(previousFull, deltaInput);
            // An unknown key leaves the scaled value in Full and still has it range-checked.
            default:
                return true;
        }
    }

    bool outOfRange() const {
        // Equal limits switch the check off, as when both are 0. A value exactly on a limit is
        // within range.
        return parameters.RKey != range_key::kNone && parameters.LowVal != parameters.HiVal &&
               (values.Full > parameters.HiVal || values.Full < parameters.LowVal);
    }

    float clamped(float value) const {
        // Called only for a value already found out of range, so one that is not above HiVal lies
        // below LowVal.
        return value > parameters.HiVal ? parameters.HiVal : parameters.LowVal;
    }

    void shutDown() const {
        // With nothing left running there is nothing to switch off, so a further point out of
        // range gets the plain value error instead.
        if (system.run.anyRunning()) {
            SwitchEverythingOff(system);
            report(text(msg::kShutdown));
        } else {
            report(text(msg::kPointValueError));
        }
    }

    void rangeCheck() const {
        if (!outOfRange()) {
            return;
        }
        // Kept for the error log, because the branches below overwrite Full. They leave Carry
        // alone, so a sum held at its limit goes on from the unclamped total.
        const float before = values.Full;
        // The remainder removes the logging mark, so a logged key acts exactly as its plain form
        // does.
        switch (parameters.RKey % range_key::kLogged) {
            case range_key::kMessage:
                values.Full = clamped(before);
                report(text(msg::kResetTo) + Str(values.Full));
                break;
            case range_key::kOff:
                shutDown();
                break;
            case range_key::kLimit:
                values.Full = clamped(before);
                break;
            case range_key::kZero:
                values.Full = 0.0F;
                break;
            default:  // "P", and a two-character key of no known letter
                values.Full = values.Carry;
                break;
        }
        // With "/HO" the message routine logs every message already.
        if (parameters.RKey > range_key::kLogged && !system.global.hasSwitch("/HO")) {
            AppendErrorLog(system, text(msg::kLogged) + Str(before) + pointPlace(point));
        }
    }
};

}  // namespace

void ProcessPointValue(AcquisitionParts& system, const AcquisitionState& state,
                       const PointParameters& parameters, const PointIdentity& point, float reading,
                       bool deltaInput, PointValues& values) {
    // A transition count sees the bit itself: no scaling and no range check.
    if (parameters.AKey == 'O' && isDigitalSlot(point)) {
        // Only a change to 1 counts, judged against the bit kept in Instant. Starting from 0, the
        // readings 0, 1, 1, 0, 1 add 2 to Full.
        if (reading == 1.0F && values.Instant != 1.0F) {
            values.Full += 1.0F;
        }
        values.Instant = reading;
        return;
    }
    const Step step{system, state, parameters, point, values};
    // Taken before Full is overwritten: the instant key stores it in Carry and the rate key needs
    // the old mean.
    const float previousFull = values.Full;
    values.Instant = reading;
    // The sum is made and bounded in double precision before it is narrowed, so an oversized
    // result is caught first. A reading of 50 times 0.5 with an offset of 10 gives 35.
    values.Full =
        static_cast<float>(step.limited(step.scaled(reading) + double{parameters.Offset}));
    if (step.processingKey(previousFull, deltaInput)) {
        step.rangeCheck();
    }
}

}  // namespace vtx
