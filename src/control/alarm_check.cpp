/*
 * Compares a control entry's value with its two limits and turns the entry's key into beeps, a log
 * line, a change of state and a result for the caller. AlarmFlag on the entry carries the last
 * outcome from one check to the next and is what tells a new alarm from a continuing one. A table
 * maps the two-character keys to their effects, and the log is a quoted, comma-separated text file
 * that is appended to.
 */
#include "control/alarm_check.h"

#include <algorithm>
#include <string>

#include "control/control_parts.h"
#include "support/dates.h"
#include "support/error_log.h"
#include "support/number_text.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr int kBeepsPerAlarm = 3;
constexpr std::string_view kAlarmHeader = "\"Channel\",\"Value\",\"Date\",\"Time\",\"Key\"\r\n";

struct AlarmLimits {
    std::string key;
    float high = 0.0F;
    float low = 0.0F;
};

AlarmLimits limitsOf(const ControlEntry& entry, AlarmType type) {
    switch (type) {
        case AlarmType::Equation:
            return {entry.Equation.AlarmKey, entry.Equation.High, entry.Equation.Low};
        case AlarmType::OnOff:
            return {entry.OnOff.AlarmKey, entry.OnOff.High, entry.OnOff.Low};
        case AlarmType::Proportional:
            break;
    }
    return {entry.Proportional.AlarmKey, entry.Proportional.High, entry.Proportional.Low};
}

// What a key does: whether it beeps and logs when new, and its result.
struct KeyAction {
    std::string_view key;
    bool beeps = false;
    bool logs = false;
    bool takesOutOfControl = false;
    AlarmResult result = AlarmResult::None;
};

// Keys stand here without the trailing "S", which CheckAlarm strips before the lookup. "BP" has
// logs false, so "BPS" beeps but writes no line.
constexpr KeyAction kKeyActions[] = {
    {"BP", true, false, false, AlarmResult::None},
    {"RB", true, true, false, AlarmResult::ForceOff},
    {"RX", false, true, false, AlarmResult::ForceOff},
    {"PB", true, true, true, AlarmResult::ForceOff},
    {"PX", false, true, true, AlarmResult::ForceOff},
    {"SB", true, true, false, AlarmResult::Suspend},
    {"SX", false, true, false, AlarmResult::Suspend},
};

const KeyAction* actionOf(std::string_view key) {
    const auto* found = std::find_if(std::begin(kKeyActions), std::end(kKeyActions),
                                     [key](const KeyAction& action) { return action.key == key; });
    return found == std::end(kKeyActions) ? nullptr : found;
}

// "mm/dd/yyyy".
std::string alarmDate(const DateTime& now) {
    std::string date = DateTextLong(now);
    std::replace(date.begin(), date.end(), '-', '/');
    return date;
}

// Without log room the line is dropped silently. The header goes out in the same append as the
// first line when the file does not exist yet. The "S" that the caller stripped is put back, so
// "RB" is logged as "RBS".
void logAlarm(ControlParts& system, int k, float value, std::string_view key) {
    if (!DataDriveHasLogRoom(system)) {
        return;
    }
    const std::string path = system.global.DataDir + kAlarmLogName;
    const DateTime now = system.machine.clock.now();
    std::string text;
    if (!system.files.FileExists(path)) {
        text = kAlarmHeader;
    }
    text += "\"" + StrInt(k) + "\"," + Str(value) + ",\"" + alarmDate(now) + "\",\"" +
            TimeText(now) + "\",\"" + std::string(key) + "S\"\r\n";
    system.files.AppendText(path, text);
}

}  // namespace

AlarmResult CheckAlarm(ControlParts& system, AlarmType type, float value, int k) {
    ControlEntry& entry = system.control.at(k);
    const AlarmLimits limits = limitsOf(entry, type);
    std::string key = TrimBoth(limits.key);
    // "RBS" becomes "RB" with a log request. "OFF" also has three characters but does not end in
    // "S", so it stays whole for the tests below.
    const bool logRequested = key.size() == 3 && key.back() == 'S';
    if (logRequested) {
        key.resize(2);
    }
    if (limits.high == limits.low) {
        // Blanking the flag means that a value out of bounds counts as a new alarm once the limits
        // differ again.
        entry.AlarmFlag = " ";
        return AlarmResult::None;
    }
    std::string letter;
    if (value <= limits.low) {
        letter = "L";
    } else if (value >= limits.high) {
        letter = "H";
    } else {
        entry.AlarmFlag = key == "OFF" ? " " : "X";
        return AlarmResult::None;
    }
    if (key == "OFF") {
        entry.AlarmFlag = " ";
        return AlarmResult::None;
    }
    // Must be taken before the flag is overwritten. A jump straight from "L" to "H" is new again,
    // as is a return from inside the band.
    const bool fresh = entry.AlarmFlag != letter;
    entry.AlarmFlag = letter;
    const KeyAction* action = actionOf(key);
    // An unlisted key still leaves its letter in the flag but has no other effect.
    if (action == nullptr) {
        return AlarmResult::None;
    }
    if (fresh && action->beeps) {
        for (int beep = 0; beep < kBeepsPerAlarm; ++beep) {
            system.machine.speaker.beep();
        }
    }
    if (fresh && action->logs && logRequested) {
        // The caller's file error number is put back afterwards, so nothing the log's file calls
        // do to it reaches the caller.
        const int callersError = system.fileErrors.FileErrorNumber();
        logAlarm(system, k, value, key);
        system.fileErrors.SetFileErrorNumber(callersError);
    }
    // Not tied to fresh: the state and the result apply on every check while the alarm lasts,
    // whereas beeps and the log line come only at its start.
    if (action->takesOutOfControl) {
        entry.State = std::string(control::kOff);
    }
    return action->result;
}

}  // namespace vtx
