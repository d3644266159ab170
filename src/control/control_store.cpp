/*
 * Moves the control table between the configuration file, the cells of the forms and the entries
 * in memory. Loading reads the three settings sections, then the table with its addresses, then
 * the compiled equations, and stops early when a section cannot be read. Saving checks the drive
 * for room, writes the equation file and then hands all configuration sections over in one call.
 * Stored records and form cells go through the same converters, so a change to how a field is
 * parsed or written affects both.
 */
#include "control/control_store.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "acquisition/run_switch.h"
#include "calc/equation_file.h"
#include "config/config_store.h"
#include "config/section_records.h"
#include "control/control_parts.h"
#include "control/schedule_text.h"
#include "formats/fields/ctrequ.h"
#include "formats/fields/ctrequd.h"
#include "formats/fields/ctrlin.h"
#include "formats/fields/ctronoff.h"
#include "formats/fields/ctrprop.h"
#include "formats/section_table.h"
#include "support/dates.h"
#include "support/messages/message_table.h"
#include "support/number_text.h"
#include "support/rounding.h"
#include "support/strings.h"

namespace vtx {

namespace {

namespace prop = fields::ctrprop;
namespace equ = fields::ctrequ;
namespace onoff = fields::ctronoff;

constexpr std::string_view kProportionalSection = "CtrProp";
constexpr std::string_view kEquationSection = "CtrEqu";
constexpr std::string_view kOnOffSection = "CtrOnOff";
constexpr std::string_view kTableSection = "CtrlIn";
constexpr std::string_view kAddressSection = "CtrlAdd";

// CtrlAdd: 24 groups of port kind, card type, card number and channel, then
// the count in two characters.
constexpr std::size_t kGroupBytes = 7;
// With 24 entries this is 7 * 24 + 2 = 170 bytes.
constexpr std::size_t kAddressBytes = kGroupBytes * control::kEntries + 2;
// The file has a line for every slot of every entry, in use or not, so a line's position alone
// tells whose equation it is.
constexpr int kEquationLines = control::kEquationSlots * control::kEntries;
// Room the drive must have beyond the files written.
constexpr std::int64_t kSpareBytes = 2000;
constexpr std::string_view kStoredDisplay = "NA";

std::string controlMessage(int number) {
    return MessageText(MessageModule::Control, number);
}

// A field beyond the end of the record reads as blank, so short records need no special handling.
// The result refers into texts and must not be kept once texts changes.
const std::string& cell(const FieldTexts& texts, int field) {
    static const std::string kEmpty;
    const auto index = static_cast<std::size_t>(field);
    return index < texts.size() ? texts[index] : kEmpty;
}

std::string trimmedCell(const FieldTexts& texts, int field) {
    return TrimBoth(cell(texts, field));
}

// Text that is not a number counts as 0. The clamp keeps the narrowing within what a float can
// hold, which ends near 3.4E+38.
float realCell(const FieldTexts& texts, int field) {
    const double value = ParseNumber(trimmedCell(texts, field)).value_or(0.0);
    return static_cast<float>(std::clamp(value, -1E+38, 1E+38));
}

// Limited to the 16-bit range before rounding: 40000 becomes 32767. Because both limits are whole
// numbers, rounding cannot step outside them.
int integerCell(const FieldTexts& texts, int field) {
    return RoundHalfEven(std::clamp<double>(realCell(texts, field), -32768, 32767));
}

// Grows the record when needed and leaves skipped fields empty, so cells can be set in any order.
// Setting field 5 of an empty record makes six elements, because index 0 exists too.
void setCell(FieldTexts& texts, int field, std::string text) {
    const auto index = static_cast<std::size_t>(field);
    if (texts.size() <= index) {
        texts.resize(index + 1);
    }
    texts[index] = std::move(text);
}

std::string realText(float value) {
    return TrimBoth(Str(value));
}

std::string integerText(long value) {
    return TrimBoth(StrInt(value));
}

// Day settings and the window mode are blank when unset.
std::string optionalText(int value) {
    // The blank reads back as 0 through integerCell, so an unset value survives a save and a load.
    return value == 0 ? std::string() : integerText(value);
}

std::int16_t dateCell(const FieldTexts& texts, int field) {
    return ParseSchedule(ScheduleKind::Date, cell(texts, field)).date;
}

// The kind passed here has to match the one given to ScheduleText when the cell is written: Time
// for schedule blocks, OnOffTime for the on/off days.
std::int32_t timeCell(const FieldTexts& texts, int field, ScheduleKind kind) {
    return ParseSchedule(kind, cell(texts, field)).time;
}

// Both equation forms share one section, so an entry has a single equation record whichever of the
// two forms shows it.
std::string_view sectionOf(ControlForm form) {
    switch (form) {
        case ControlForm::Proportional:
            return kProportionalSection;
        case ControlForm::Equation:
        case ControlForm::EquationDigital:
            return kEquationSection;
        case ControlForm::OnOff:
            return kOnOffSection;
        case ControlForm::Table:
            break;
    }
    return kTableSection;
}

// --- the three settings records ---

void proportionalFromCells(ProportionalSettings& p, const FieldTexts& texts) {
    p.ActionKey = trimmedCell(texts, prop::kActionKey);
    p.Bias = integerCell(texts, prop::kBias);
    p.MeasuredEquation = trimmedCell(texts, prop::kMeasuredEquation);
    p.Setpoint = realCell(texts, prop::kSetpoint);
    // A blank, zero or negative interval is raised to 1, so the stored interval is always
    // positive.
    p.Interval = std::max(1, integerCell(texts, prop::kInterval));
    p.Gain = realCell(texts, prop::kGain);
    p.IntegralGain = realCell(texts, prop::kIntegralGain);
    p.DerivativeGain = realCell(texts, prop::kDerivativeGain);
    p.AlarmKey = trimmedCell(texts, prop::kAlarmKey);
    p.High = realCell(texts, prop::kHigh);
    p.Low = realCell(texts, prop::kLow);
    p.LimitKey = trimmedCell(texts, prop::kLimitKey);
    p.OutputLow = realCell(texts, prop::kOutputLow);
    // OutputLow must be read first, because the high limit is raised to at least that value. A low
    // of 20 with a high of 5 gives 20 for both, so the range is never inverted.
    p.OutputHigh = std::max(p.OutputLow, realCell(texts, prop::kOutputHigh));
}

// The counterpart of proportionalFromCells: a setting added to only one of the two would not
// survive a save followed by a load.
void proportionalToCells(const ProportionalSettings& p, FieldTexts& texts) {
    setCell(texts, prop::kActionKey, p.ActionKey);
    setCell(texts, prop::kBias, integerText(p.Bias));
    setCell(texts, prop::kMeasuredEquation, p.MeasuredEquation);
    setCell(texts, prop::kSetpoint, realText(p.Setpoint));
    setCell(texts, prop::kInterval, integerText(p.Interval));
    setCell(texts, prop::kGain, realText(p.Gain));
    setCell(texts, prop::kIntegralGain, realText(p.IntegralGain));
    setCell(texts, prop::kDerivativeGain, realText(p.DerivativeGain));
    setCell(texts, prop::kAlarmKey, p.AlarmKey);
    setCell(texts, prop::kHigh, realText(p.High));
    setCell(texts, prop::kLow, realText(p.Low));
    setCell(texts, prop::kLimitKey, p.LimitKey);
    setCell(texts, prop::kOutputLow, realText(p.OutputLow));
    setCell(texts, prop::kOutputHigh, realText(p.OutputHigh));
}

struct BlockFields {
    int date, time, equation;
};
// Row 0 belongs to block 1: blocks count from 1 and the array from 0, hence the subtraction at
// each lookup.
constexpr std::array<BlockFields, EquationSettings::kBlocks> kBlockFields = {{
    {equ::kDate1, equ::kTime1, equ::kEquation1},
    {equ::kDate2, equ::kTime2, equ::kEquation2},
    {equ::kDate3, equ::kTime3, equ::kEquation3},
}};

// The digital form has no alarm cells: its records keep the alarm settings.
void equationFromCells(EquationSettings& e, const FieldTexts& texts, bool withAlarm) {
    e.ActionKey = trimmedCell(texts, equ::kActionKey);
    for (int block = 1; block <= EquationSettings::kBlocks; ++block) {
        const BlockFields& f = kBlockFields.at(static_cast<std::size_t>(block - 1));
        ScheduleBlock& b = e.Blocks.at(block);
        b.StartDate = dateCell(texts, f.date);
        b.StartTime = timeCell(texts, f.time, ScheduleKind::Time);
        b.Equation = trimmedCell(texts, f.equation);
    }
    // Loading passes ControlForm::Equation for every entry, so stored alarm settings are read
    // whatever kind of output the entry drives. EquationDigital skips this part and leaves the
    // values in memory as they are.
    if (withAlarm) {
        e.AlarmKey = trimmedCell(texts, equ::kAlarmKey);
        e.High = realCell(texts, equ::kHigh);
        e.Low = realCell(texts, equ::kLow);
    }
}

void equationToCells(const EquationSettings& e, FieldTexts& texts, bool withAlarm) {
    setCell(texts, equ::kActionKey, e.ActionKey);
    for (int block = 1; block <= EquationSettings::kBlocks; ++block) {
        const BlockFields& f = kBlockFields.at(static_cast<std::size_t>(block - 1));
        const ScheduleBlock& b = e.Blocks.at(block);
        setCell(texts, f.date, ScheduleText(ScheduleKind::Date, b.StartDate));
        setCell(texts, f.time, ScheduleText(ScheduleKind::Time, b.StartTime));
        setCell(texts, f.equation, b.Equation);
    }
    // Saving also uses the Equation form, so the alarm settings of a digital entry still reach its
    // record.
    if (withAlarm) {
        setCell(texts, equ::kAlarmKey, e.AlarmKey);
        setCell(texts, equ::kHigh, realText(e.High));
        setCell(texts, equ::kLow, realText(e.Low));
    }
}

struct WindowFields {
    int equation, on, off;
};
constexpr std::array<WindowFields, OnOffSettings::kWindows> kWindowFields = {{
    {onoff::kEquation1, onoff::kOn1, onoff::kOff1},
    {onoff::kEquation2, onoff::kOn2, onoff::kOff2},
}};
struct DayFields {
    int day, start, stop;
};
// The day loops in onOffFromCells and onOffToCells run to a literal 2 and must change together
// with this array; at() throws for a row that does not exist.
constexpr std::array<DayFields, 2> kDayFields = {{
    {onoff::kDay1, onoff::kStart1, onoff::kStop1},
    {onoff::kDay2, onoff::kStart2, onoff::kStop2},
}};

void onOffFromCells(OnOffSettings& o, const FieldTexts& texts) {
    o.ActionKey = trimmedCell(texts, onoff::kActionKey);
    // A blank mode reads as 0, the same value optionalText turns back into a blank.
    o.WindowMode = integerCell(texts, onoff::kWindowMode);
    o.RfKey = trimmedCell(texts, onoff::kRfKey);
    for (int window = 1; window <= OnOffSettings::kWindows; ++window) {
        const WindowFields& f = kWindowFields.at(static_cast<std::size_t>(window - 1));
        o.Equations.at(window) = trimmedCell(texts, f.equation);
        o.OnValue.at(window) = realCell(texts, f.on);
        o.OffValue.at(window) = realCell(texts, f.off);
    }
    for (int day = 1; day <= 2; ++day) {
        const DayFields& f = kDayFields.at(static_cast<std::size_t>(day - 1));
        o.Day.at(day) = integerCell(texts, f.day);
        o.StartTime.at(day) = timeCell(texts, f.start, ScheduleKind::OnOffTime);
        o.StopTime.at(day) = timeCell(texts, f.stop, ScheduleKind::OnOffTime);
    }
    o.AlarmKey = trimmedCell(texts, onoff::kAlarmKey);
    o.High = realCell(texts, onoff::kHigh);
    o.Low = realCell(texts, onoff::kLow);
}

// Only the window mode and the days use a blank for 0. The on and off values and the alarm limits
// are written as numbers even when they are 0.
void onOffToCells(const OnOffSettings& o, FieldTexts& texts) {
    setCell(texts, onoff::kActionKey, o.ActionKey);
    setCell(texts, onoff::kWindowMode, optionalText(o.WindowMode));
    setCell(texts, onoff::kRfKey, o.RfKey);
    for (int window = 1; window <= OnOffSettings::kWindows; ++window) {
        const WindowFields& f = kWindowFields.at(static_cast<std::size_t>(window - 1));
        setCell(texts, f.equation, o.Equations.at(window));
        setCell(texts, f.on, realText(o.OnValue.at(window)));
        setCell(texts, f.off, realText(o.OffValue.at(window)));
    }
    for (int day = 1; day <= 2; ++day) {
        const DayFields& f = kDayFields.at(static_cast<std::size_t>(day - 1));
        setCell(texts, f.day, optionalText(o.Day.at(day)));
        setCell(texts, f.start, ScheduleText(ScheduleKind::OnOffTime, o.StartTime.at(day)));
        setCell(texts, f.stop, ScheduleText(ScheduleKind::OnOffTime, o.StopTime.at(day)));
    }
    setCell(texts, onoff::kAlarmKey, o.AlarmKey);
    setCell(texts, onoff::kHigh, realText(o.High));
    setCell(texts, onoff::kLow, realText(o.Low));
}

struct LiveFields {
    int equationValue, outputValue;
};

// The digital form shares its section with the other equation form but has its own cell numbers
// for the live values. A pair of zeros means the form has no live cells, which RefreshLiveCells
// tests for.
LiveFields liveFieldsOf(ControlForm form) {
    switch (form) {
        case ControlForm::Proportional:
            return {prop::kLiveEquationValue, prop::kLiveOutputValue};
        case ControlForm::Equation:
            return {equ::kLiveEquationValue, equ::kLiveOutputValue};
        case ControlForm::EquationDigital:
            return {fields::ctrequd::kLiveEquationValue, fields::ctrequd::kLiveOutputValue};
        case ControlForm::OnOff:
            return {onoff::kLiveEquationValue, onoff::kLiveOutputValue};
        case ControlForm::Table:
            break;
    }
    return {0, 0};
}

// --- loading ---

void setReferenceMoment(ControlParts& system, ControlEntry& entry) {
    // One clock reading supplies both the day and the seconds, so the pair cannot straddle
    // midnight.
    const DateTime now = system.machine.clock.now();
    entry.Equation.ReferenceDay = static_cast<float>(DayNumber(now));
    entry.Equation.ReferenceSeconds = static_cast<std::int32_t>(SecondsOfDay(now));
}

// Every record of one settings section; false when one could not be read.
bool loadSettingsSection(ControlParts& system, ControlForm form) {
    FieldTexts texts;
    for (int k = 1; k <= control::kEntries; ++k) {
        if (!LoadSectionRecord(system, sectionOf(form), k, texts)) {
            // LoadControlTables returns no result, so this flag is what remains of the failure.
            // Entries converted before the unreadable record keep their new settings.
            system.global.ReplyFlag = "Y";
            return false;
        }
        CellsToSettings(system, form, k, texts);
    }
    return true;
}

// Cuts or pads to exactly the given width: "AB" at width 3 becomes "AB" and one space. The address
// record relies on this, since its parts are found by position alone.
std::string fixedText(std::string_view text, int width) {
    return PadRight(Left(text, width), width);
}

void loadAddresses(ControlParts& system) {
    ControlTables& tables = system.control;
    const std::optional<BlockRange> range =
        SectionTable(kAddressSection, SectionLayout::Configuration, 1);
    // A section without a range and a failed read both end up as an empty result, so one test
    // below covers the two.
    const std::optional<std::string> bytes =
        range ? ReadConfigurationBytes(system, range->offset(), kAddressBytes) : std::nullopt;
    if (!bytes) {
        EndWithMessage(system,
                       controlMessage(7) + ConfigurationPath(system.global) + controlMessage(8));
    }
    for (int k = 1; k <= control::kEntries; ++k) {
        ControlEntry& entry = tables.at(k);
        // Entry k starts at byte (k - 1) * 7, so entry 3 takes bytes 14 to 20, split into 1, 3, 1
        // and 2 characters. The count behind the last group is not read here, because loadTable
        // counts the entries itself.
        const std::string group = bytes->substr((k - 1) * kGroupBytes, kGroupBytes);
        entry.PortKind = group.substr(0, 1);
        entry.CardType = group.substr(1, 3);
        entry.CardNumber = group.substr(4, 1);
        entry.Channel = group.substr(5, 2);
    }
}

// The stored count cannot be trusted beyond what the names show: the entries
// in use, 0..24.
bool loadTable(ControlParts& system) {
    FieldTexts texts;
    // A failure can show in the return value or in ReplyFlag, so both are tested before any entry
    // is changed.
    if (!LoadSection(system, kTableSection, texts, "", "Y") || system.global.ReplyFlag == "Y") {
        return false;
    }
    ControlTables& tables = system.control;
    for (int k = 1; k <= control::kEntries; ++k) {
        // Names are taken over only in this load; CellsToTable reads nothing but the state and
        // type columns.
        tables.at(k).Name = fixedText(cell(texts, table_field::Name(k)), kPointNameLength);
        tables.at(k).AlarmFlag = " ";
    }
    CellsToTable(tables, texts);
    loadAddresses(system);
    tables.Count = CountEntriesInUse(tables);
    return true;
}

void loadEquationFile(ControlParts& system) {
    const std::string path = ControlEquationPath(system.global);
    const std::optional<std::vector<std::string>> lines =
        ReadEquationLines(system, path, kEquationLines);
    // A file that could not be read counts as one with no lines and takes the same path as a file
    // that is too short.
    const std::size_t read = lines ? lines->size() : 0;
    for (int line = 0; line < kEquationLines; ++line) {
        ControlEntry& entry = system.control.at(line % control::kEntries + 1);
        std::string& slot = entry.Slots.at(line / control::kEntries + 1);
        const auto index = static_cast<std::size_t>(line);
        // A missing or empty line becomes the compiled zero, so every slot is overwritten and none
        // keeps an equation from the table loaded before.
        slot = index < read && !(*lines)[index].empty() ? (*lines)[index]
                                                        : std::string(control::kCompiledZero);
    }
    // A table without entries has nothing the file could hold.
    if (read < static_cast<std::size_t>(kEquationLines) && CountEntriesInUse(system.control) > 0) {
        // Some slots now hold the compiled zero in place of their real equations, so control must
        // not run on them. Switching off comes before the message, so controls are already off
        // when the operator sees it.
        SwitchControlsOff(system);
        ShowMessage(system, controlMessage(7) + path + controlMessage(8) + controlMessage(9),
                    message_kind::kNotice);
    }
}

// --- saving ---

std::optional<ConfigurationBytes> recordBytes(std::string_view section, const FormDefinition& form,
                                              int record, FieldTexts& texts) {
    const std::optional<std::int64_t> offset = SectionRecordOffset(section, form, record);
    if (!offset) {
        return std::nullopt;
    }
    // EncodeRecord works on the caller's cells in place and leaves the encoded record in element
    // 0, which is why texts is not const.
    EncodeRecord(form, texts);
    return ConfigurationBytes{*offset, texts[0]};
}

std::string addressBytes(const ControlTables& tables) {
    std::string bytes;
    for (int k = 1; k <= control::kEntries; ++k) {
        const ControlEntry& entry = tables.at(k);
        bytes += fixedText(entry.PortKind, 1) + fixedText(entry.CardType, 3) +
                 fixedText(entry.CardNumber, 1) + fixedText(entry.Channel, 2);
    }
    // The clamp keeps the count to two digits at most, which the padding below needs: with three
    // digits the unsigned subtraction would wrap around. A count of 7 is stored as a space and
    // "7".
    const std::string count = integerText(std::clamp(tables.Count, 0, control::kEntries));
    return bytes + std::string(2 - count.size(), ' ') + count;
}

// The sections in the order a reader needs them whole: settings first,
// the table last (they are put in place in one step all the same).
bool controlSectionBytes(ControlParts& system, std::vector<ConfigurationBytes>& pieces) {
    constexpr std::array kSettingsForms = {ControlForm::Equation, ControlForm::Proportional,
                                           ControlForm::OnOff};
    for (const ControlForm form : kSettingsForms) {
        // Read once for each section and reused for all its records.
        const std::optional<FormDefinition> definition =
            ReadFormDefinition(system, sectionOf(form));
        if (!definition) {
            return false;
        }
        for (int k = 1; k <= control::kEntries; ++k) {
            FieldTexts texts;
            SettingsToCells(system.control, form, k, texts);
            const LiveFields live = liveFieldsOf(form);
            // SettingsToCells has also filled in the live values; they are blanked here so that no
            // momentary reading is stored with the settings.
            setCell(texts, live.equationValue, "");
            setCell(texts, live.outputValue, "");
            std::optional<ConfigurationBytes> piece =
                recordBytes(sectionOf(form), *definition, k, texts);
            // Giving up here leaves pieces partly filled, so the caller must not write them after
            // a false result.
            if (!piece) {
                return false;
            }
            pieces.push_back(std::move(*piece));
        }
    }
    const std::optional<BlockRange> address =
        SectionTable(kAddressSection, SectionLayout::Configuration, 1);
    if (!address) {
        return false;
    }
    pieces.push_back({address->offset(), addressBytes(system.control)});
    FieldTexts table;
    TableToCells(system.control, table);
    // TableToCells has put current values and alarm flags into these columns. The fixed text
    // replaces them for all entries, so the stored table holds no live data.
    for (int k = 1; k <= control::kEntries; ++k) {
        setCell(table, table_field::Value(k), std::string(kStoredDisplay));
        setCell(table, table_field::Alarm(k), std::string(kStoredDisplay));
    }
    const std::optional<FormDefinition> definition = ReadFormDefinition(system, kTableSection);
    std::optional<ConfigurationBytes> piece =
        definition ? recordBytes(kTableSection, *definition, 1, table) : std::nullopt;
    if (!piece) {
        return false;
    }
    pieces.push_back(std::move(*piece));
    return true;
}

std::int64_t fileSize(ControlParts& system, const std::string& path) {
    // A negative size counts as 0 and so cannot lower the space asked for.
    return std::max<std::int64_t>(system.files.FileSize(path), 0);
}

// Both new files are written beside the old ones before these are dropped.
bool roomOnDrive(ControlParts& system) {
    const std::string& dir = system.global.ProgramDir;
    // A program directory starting with a letter and a colon names its own drive; for any other
    // form the current drive is checked.
    const char drive = dir.size() >= 2 && dir[1] == ':' ? dir[0] : system.files.CurrentDrive();
    // The configuration file counts at its present size, since a whole second copy is written.
    // Each equation line is allowed 32 bytes, an estimate and not a limit on its length.
    const std::int64_t needed = fileSize(system, ConfigurationPath(system.global)) +
                                static_cast<std::int64_t>(kEquationLines) * 32 + kSpareBytes;
    const std::int64_t free = system.files.DiskFree(drive);
    // A negative figure passes as enough room, so the save goes ahead when no usable amount of
    // free space is reported.
    return free < 0 || free > needed;
}

void reportWriteFailure(ControlParts& system, const std::string& path) {
    ShowMessage(system, controlMessage(7) + path + controlMessage(8), message_kind::kNotice);
}

std::vector<std::string> slotMajorEquations(const ControlTables& tables) {
    std::vector<std::string> equations;
    equations.reserve(static_cast<std::size_t>(kEquationLines));
    // Slots form the outer loop to match the order loadEquationFile expects. Swapping the loops
    // would keep the number of lines right but give the equations to the wrong entries.
    for (int slot = 1; slot <= control::kEquationSlots; ++slot) {
        for (int k = 1; k <= control::kEntries; ++k) {
            equations.push_back(tables.at(k).Slots.at(slot));
        }
    }
    return equations;
}

}  // namespace

std::string ControlEquationPath(const GlobalState& global) {
    // Joined without a separator, so ProgramDir has to end with one. The digit at the end gives
    // each test its own equation file.
    return global.ProgramDir + "SetupEq.Dt" + global.TestDigit;
}

// Letter case is ignored, and a name that matches none of the four settings forms counts as the
// table.
ControlForm ControlFormOf(std::string_view formName) {
    const std::string name = UCase(formName);
    if (name == "CTRPROP") {
        return ControlForm::Proportional;
    }
    if (name == "CTREQU") {
        return ControlForm::Equation;
    }
    if (name == "CTREQUD") {
        return ControlForm::EquationDigital;
    }
    if (name == "CTRONOFF") {
        return ControlForm::OnOff;
    }
    return ControlForm::Table;
}

void LoadControlTables(ControlParts& system) {
    // Done before any reading, so every entry has a reference moment even if a section below
    // fails. Loading the equation section sets it again through CellsToSettings.
    for (int k = 1; k <= control::kEntries; ++k) {
        setReferenceMoment(system, system.control.at(k));
    }
    constexpr std::array kSettingsForms = {ControlForm::Proportional, ControlForm::Equation,
                                           ControlForm::OnOff};
    for (const ControlForm form : kSettingsForms) {
        if (!loadSettingsSection(system, form)) {
            return;
        }
    }
    if (!loadTable(system)) {
        return;
    }
    // Comes after the table because a short file matters only when entries are in use, and that is
    // known only once the table is loaded.
    loadEquationFile(system);
}

bool WriteControlEquationFile(ControlParts& system) {
    const std::string path = ControlEquationPath(system.global);
    // Writes the slots as they stand in memory; nothing is translated here.
    if (!WriteEquationLines(system, path, slotMajorEquations(system.control))) {
        reportWriteFailure(system, path);
        return false;
    }
    return true;
}

bool SaveControlTables(ControlParts& system) {
    // Checked before anything is written, so a full drive ends the save with both files unchanged.
    if (!roomOnDrive(system)) {
        EndWithMessage(system, controlMessage(15));
    }
    std::vector<ConfigurationBytes> pieces;
    // A failure here returns before the configuration file is touched, and the operator has
    // already been told.
    if (!WriteControlEquationFile(system)) {
        return false;
    }
    // All pieces are built before the first one is handed over, so a section that cannot be
    // encoded stops the save with the configuration file unchanged.
    if (!controlSectionBytes(system, pieces) || !ReplaceConfigurationBytes(system, pieces)) {
        reportWriteFailure(system, ConfigurationPath(system.global));
        return false;
    }
    return true;
}

void SettingsToCells(const ControlTables& tables, ControlForm form, int entry, FieldTexts& texts) {
    const ControlEntry& e = tables.at(entry);
    // This field number is used for the name on every form, so the point cell must have the same
    // number in all of them.
    setCell(texts, prop::kPoint, e.Name);
    switch (form) {
        case ControlForm::Proportional:
            proportionalToCells(e.Proportional, texts);
            break;
        case ControlForm::Equation:
        case ControlForm::EquationDigital:
            setCell(texts, equ::kEntry, integerText(entry));
            equationToCells(e.Equation, texts, form == ControlForm::Equation);
            break;
        case ControlForm::OnOff:
            onOffToCells(e.OnOff, texts);
            break;
        case ControlForm::Table:
            return;
    }
    RefreshLiveCells(tables, form, entry, texts);
}

void RefreshLiveCells(const ControlTables& tables, ControlForm form, int entry, FieldTexts& texts) {
    const LiveFields live = liveFieldsOf(form);
    // Without this return a form lacking live cells would write to element 0, the place where an
    // encoded record is kept.
    if (live.equationValue == 0) {
        return;
    }
    setCell(texts, live.equationValue, tables.at(entry).EquationValue);
    setCell(texts, live.outputValue, tables.at(entry).OutputValue);
}

void CellsToSettings(ControlParts& system, ControlForm form, int entry, const FieldTexts& texts) {
    ControlEntry& e = system.control.at(entry);
    switch (form) {
        case ControlForm::Proportional:
            proportionalFromCells(e.Proportional, texts);
            break;
        case ControlForm::Equation:
        case ControlForm::EquationDigital:
            equationFromCells(e.Equation, texts, form == ControlForm::Equation);
            // Newly read schedule settings take the present moment as their reference; the other
            // forms leave it alone.
            setReferenceMoment(system, e);
            break;
        case ControlForm::OnOff:
            onOffFromCells(e.OnOff, texts);
            break;
        case ControlForm::Table:
            break;
    }
}

void TableToCells(const ControlTables& tables, FieldTexts& texts) {
    for (int k = 1; k <= control::kEntries; ++k) {
        const ControlEntry& entry = tables.at(k);
        setCell(texts, table_field::Name(k), entry.Name);
        // Blanked first because RefreshTableCells skips entries that are not in use; their cells
        // would otherwise keep whatever texts held before.
        setCell(texts, table_field::Value(k), "");
        setCell(texts, table_field::Alarm(k), "");
        setCell(texts, table_field::State(k), TrimBoth(entry.State));
        setCell(texts, table_field::Type(k), TrimBoth(entry.ControlType));
    }
    // Shows output values, not equation values, and passes 0 because no cell is being edited.
    RefreshTableCells(tables, false, 0, texts);
}

void RefreshTableCells(const ControlTables& tables, bool equationValues, int editedField,
                       FieldTexts& texts) {
    for (int k = 1; k <= control::kEntries; ++k) {
        const ControlEntry& entry = tables.at(k);
        if (!entry.inUse()) {
            continue;
        }
        setCell(texts, table_field::Value(k),
                fixedText(equationValues ? entry.EquationValue : entry.OutputValue, 7));
        setCell(texts, table_field::Alarm(k), fixedText(entry.AlarmFlag, 1));
        // The state cell under edit is left alone, so a refresh does not overwrite what the
        // operator is typing. The type column is not refreshed at all.
        if (editedField != table_field::State(k)) {
            setCell(texts, table_field::State(k), TrimBoth(entry.State));
        }
    }
}

void CellsToTable(ControlTables& tables, const FieldTexts& texts) {
    for (int k = 1; k <= control::kEntries; ++k) {
        ControlEntry& entry = tables.at(k);
        // Held in capitals at a fixed three characters, so "aut" becomes "AUT" and a blank cell
        // becomes three spaces. Comparisons must use the padded form; the table cells get the
        // trimmed one.
        entry.State = fixedText(UCase(trimmedCell(texts, table_field::State(k))), 3);
        // Only the first character counts, and a blank cell gives one space.
        entry.ControlType = fixedText(UCase(trimmedCell(texts, table_field::Type(k))), 1);
    }
}

}  // namespace vtx
