/*
 * Turns a typed date or time into a change of the machine clock, and the clock back into field
 * texts. NewDate and NewTime only judge the text and build a full DateTime from the current one,
 * so each replaces its own half. SetClockFromField shows a refusal or applies the result; after
 * the clock is set it restarts a running schedule and then sends the idle handler a SetTime tick.
 */
#include "forms/clock_setter.h"

#include <algorithm>

#include "control/control_engine.h"
#include "formats/fields/clock.h"
#include "forms/forms_parts.h"
#include "forms/text_checks.h"
#include "support/dates.h"
#include "support/messages/message_table.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr std::size_t kShortDate = 8;
constexpr std::size_t kLongDate = 10;
constexpr std::size_t kTimeLength = 8;

std::string evaluate(int number) {
    return MessageText(MessageModule::Evaluate, number);
}

// The characters are not checked here, so callers must first have established that the range
// exists and holds digits. From "07-15-24", position 6 and count 2 give 24.
int digits(std::string_view text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The schedule starts again from the new time: the next cycle is a first
// one and the next write one interval away, as when monitoring is switched
// on, and the control steps count from now, so that no gap of the old
// schedule is waited out.
void rearmSchedule(FormsParts& system) {
    TickState& tick = system.tick;
    const auto now = static_cast<std::int32_t>(SecondsOfDay(system.machine.clock.now()));
    tick.Restart = true;
    tick.LastCycleTime = now;
    tick.PreviousCycleTime = now;
    tick.NextWriteTime = now + system.settings.DiskWriteInterval;
    tick.WriteWrapGuard = 0;
    // The resume time of a suspended schedule was counted on the old clock, so it is put one
    // second after the new time.
    if (tick.Suspension == SuspendState::Suspended) {
        tick.ResumeTime = now + 1;
    }
    RearmControlSteps(system);
}

}  // namespace

ClockChange NewDate(std::string_view text, const DateTime& now) {
    const std::string date = TrimBoth(text);
    if (date.empty()) {
        return {};
    }
    const int form = CheckDateText(date, 1);
    // The length is tested as well as the form because the digits are then taken from fixed
    // positions.
    if (form == -1 || (date.size() != kShortDate && date.size() != kLongDate)) {
        return {evaluate(2), std::nullopt};
    }
    // DateToDay catches a day that its month lacks, such as 02-30.
    if (form == -2 || DateToDay(date) == kInvalidDay) {
        return {"Invalid date.", std::nullopt};
    }
    DateTime set = now;
    set.month = digits(date, 0, 2);
    set.day = digits(date, 3, 2);
    set.year =
        date.size() == kLongDate ? digits(date, 6, 4) : YearFromTwoDigits(digits(date, 6, 2));
    return {std::nullopt, set};
}

ClockChange NewTime(std::string_view text, const DateTime& now) {
    const std::string time = TrimBoth(text);
    if (time.empty()) {
        return {};
    }
    const int form = CheckTimeText(time);
    if (form == -1 || time.size() != kTimeLength) {
        return {evaluate(3), std::nullopt};
    }
    if (form == -2) {
        return {evaluate(4), std::nullopt};
    }
    DateTime set = now;
    set.hour = digits(time, 0, 2);
    set.minute = digits(time, 3, 2);
    set.second = digits(time, 6, 2);
    // The typed time has no hundredths, so the new second starts at zero instead of keeping the
    // old fraction.
    set.hundredths = 0;
    return {std::nullopt, set};
}

bool SetClockFromField(FormsParts& system, int field, std::string_view text) {
    namespace clock = fields::clock;
    if (field != clock::kNewDate && field != clock::kNewTime) {
        return false;
    }
    Clock& machineClock = system.machine.clock;
    const DateTime now = machineClock.now();
    const ClockChange change = field == clock::kNewDate ? NewDate(text, now) : NewTime(text, now);
    if (change.refusal) {
        ShowMessage(system, *change.refusal, message_kind::kNotice);
        return true;
    }
    // A blank field has neither a refusal nor a time to set, and falls through to false with the
    // clock untouched.
    if (change.setTo) {
        machineClock.set(*change.setTo);
        // This must follow the set, since the restart reads its starting time from the clock.
        if (system.run.anyRunning()) {
            rearmSchedule(system);
        }
        std::string key;
        system.idle->Idle(TickMode::SetTime, key);
    }
    return false;
}

void ShowClockFields(FormsParts& system, std::vector<std::string>& texts) {
    const DateTime now = system.machine.clock.now();
    const std::string date = DateTextLong(now);
    // The list is only ever lengthened, so texts beyond these fields stay and the assignments
    // below have their elements.
    texts.resize(std::max<std::size_t>(texts.size(), fields::clock::kTimeNow + 1));
    // The century is cut out: "07-15-2024" becomes "07-15-" plus "24".
    texts[fields::clock::kToday] = date.substr(0, 6) + date.substr(8, 2);
    texts[fields::clock::kTimeNow] = TimeText(now);
}

}  // namespace vtx
