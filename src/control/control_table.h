#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "acquisition/drivers/card_settings.h"

namespace vtx {

// The Control Operation Table: 24 entries, each a controlled output of the
// installed cards with its settings records and its six equation slots.
namespace control {
inline constexpr int kEntries = 24;
inline constexpr int kEquationSlots = 6;
// The content of a slot that holds no equation: the equation "0".
inline constexpr std::string_view kCompiledZero = "0     YNNN0";
// The slots of the equation control's schedule blocks 1..3, the proportional
// control's measured variable, the on/off control's windows 1 and 2.
constexpr int BlockSlot(int block) {
    return block;
}
inline constexpr int kMeasuredSlot = 4;
constexpr int WindowSlot(int window) {
    return 4 + window;
}
// The card types an entry names, as the table stores them.
inline constexpr std::string_view kDas = "Das";
inline constexpr std::string_view kPio = "Pio";
inline constexpr std::string_view kMao = "Mao";
// States: off, on (also written " ON"); "AUT" is automatic control.
inline constexpr std::string_view kOff = "OFF";
inline constexpr std::string_view kOn = "ON ";
}  // namespace control

// Proportional (PID) settings of an analog entry ("CtrProp", record k).
struct ProportionalSettings {
    std::string ActionKey = "D";  // "R" reverse acting, anything else direct
    int Bias = 0;                 // the initial output, percent of the output range
    std::string MeasuredEquation = "0";
    float Setpoint = 0.0F;
    int Interval = 1;  // seconds between steps, never below 1
    float Gain = 0.0F;
    float IntegralGain = 0.0F;
    float DerivativeGain = 0.0F;
    std::string AlarmKey;
    float High = 0.0F;
    float Low = 0.0F;
    std::string LimitKey = "N";  // "Y" applies the output limits
    float OutputLow = 0.0F;
    float OutputHigh = 0.0F;  // never below OutputLow
    // The engine's state between steps.
    float LastStepTime = 0.0F;  // seconds since midnight
    float Integral = 0.0F;
    float PreviousError = 0.0F;
    // No previous error yet: the next derivative step only takes the error.
    bool HasPreviousError = false;
};

// One schedule block of the equation control. Dates: a day number, -n a cycle
// of n days, 0 blank. Times: seconds since midnight (1..86400), -n a cycle of
// n seconds, 0 blank.
struct ScheduleBlock {
    std::int16_t StartDate = 0;
    std::int32_t StartTime = 0;
    std::string Equation;
};

// Equation settings ("CtrEqu", record k; the digital form "CtrEquD" edits the
// same records).
struct EquationSettings {
    static constexpr int kBlocks = 3;
    std::string ActionKey = "D";
    Numbered<ScheduleBlock, kBlocks> Blocks;
    std::string AlarmKey;
    float High = 0.0F;
    float Low = 0.0F;
    // The moment relative blocks count from: the last time the settings were
    // stored, or the load.
    float ReferenceDay = 0.0F;
    std::int32_t ReferenceSeconds = 0;
};

// On/off settings of a digital entry ("CtrOnOff", record k). Times as the
// schedule blocks' with -1 for "ALL".
struct OnOffSettings {
    static constexpr int kWindows = 2;
    std::string ActionKey = "D";
    int WindowMode = 0;  // 1 always window 1, 2 always window 2, else by day and time
    Numbered<std::string, kWindows> Equations;
    std::string RfKey = "R";
    Numbered<float, kWindows> OnValue;
    Numbered<float, kWindows> OffValue;
    // Day settings 1 and 2: the weekday (1 Sunday .. 7 Saturday, 0 none) and
    // the start and stop times of window 1 under it.
    Numbered<int, 2> Day{0};
    Numbered<std::int32_t, 2> StartTime;
    Numbered<std::int32_t, 2> StopTime;
    std::string AlarmKey = "OFF";
    float High = 0.0F;
    float Low = 0.0F;

    OnOffSettings() {
        Day.at(1) = 1;
        Day.at(2) = 7;
    }
};

// One entry: the output it controls, what the operator chose for it, its
// settings and its compiled equations. Texts are as wide as the table's
// columns, blank padded.
struct ControlEntry {
    std::string Name = kBlankPointName;
    std::string OutputValue = std::string(7, ' ');    // last given to the output
    std::string EquationValue = std::string(7, ' ');  // a number, "T", "F", "NA" or "ERR"
    std::string AlarmFlag = " ";                      // " ", "L", "H" or "X"
    std::string PortKind = " ";                       // "D" digital, "A" analog
    std::string State = "   ";                        // "OFF", "ON " or "AUT"
    std::string ControlType = " ";                    // "E", "O", "P" or blank
    std::string CardType = "   ";                     // "Das", "Pio" or "Mao"
    std::string CardNumber = " ";                     // one digit
    std::string Channel = "  ";                       // the slot, right-aligned

    ProportionalSettings Proportional;
    EquationSettings Equation;
    OnOffSettings OnOff;
    Numbered<std::string, control::kEquationSlots> Slots{std::string(control::kCompiledZero)};

    // In use when its name starts with a character from "0" to "z": a
    // name that starts with a blank or a control character is free.
    bool inUse() const;
    int card() const;
    int slot() const;
    bool isCardType(std::string_view type) const { return CardType == type; }
    // The action key its control type writes the output with: the equation
    // settings' for "E", the on/off settings' for "O", "D" otherwise.
    std::string digitalActionKey() const;
};

// The table, its count and the table-full signal.
struct ControlTables {
    Numbered<ControlEntry, control::kEntries> Entries;
    // Entries 1..Count are in use and served by the engine; it changes only
    // when the table is compacted or loaded.
    int Count = 0;
    // 0 normal; kTableFull when an output found no entry or a registered name
    // is missing; kFullReported once the whole-test load has said so.
    static constexpr int kTableFull = -2;
    static constexpr int kFullReported = -1;
    int TableFull = 0;

    ControlEntry& at(int entry) { return Entries.at(entry); }
    const ControlEntry& at(int entry) const { return Entries.at(entry); }
};

// An entry emptied: no name, settings at their defaults, every slot the
// compiled zero; the table-full signal back to 0.
void ClearEntry(ControlTables& tables, int entry);

// The number of entries in use, wherever they stand.
int CountEntriesInUse(const ControlTables& tables);

}  // namespace vtx
