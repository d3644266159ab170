#pragma once

namespace vtx {

struct ControlParts;

// What the engine does after an entry's alarm check.
enum class AlarmResult {
    None,      // nothing
    ForceOff,  // drive the output to its off state
    Suspend,   // drive the output to its off state, then suspend controls
};

// The settings an entry's alarm comes from: those of its control type.
enum class AlarmType { Equation, OnOff, Proportional };

// The alarm check of entry k's value under the key, HI and LOW of the
// type's settings. HI = LOW disables it. A value at or below LOW is a low
// alarm ("L"), at or above HI a high one ("H"); inside the band the alarm
// flag shows "X" (watched) unless the key is "OFF". An alarm is new while the
// entry's flag shows anything but its letter, so the beeps and the log line
// come once per excursion. Keys: "BP" beeps; "RB"/"RX" force the output
// off; "PB"/"PX" also take the entry out of automatic control; "SB"/"SX"
// suspend controls; the "B" keys beep three times when new. A third
// character "S" asks for a line in the alarm log when new.
AlarmResult CheckAlarm(ControlParts& system, AlarmType type, float value, int k);

// The alarm log, DataDir + "Alarm".
inline constexpr const char* kAlarmLogName = "Alarm";

}  // namespace vtx
