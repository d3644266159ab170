// Writes the configurations "Data.Dt1" and "Data.Dt2" of the sample tests
// that `make run` starts from, their resultant equations "SetupR.Dt#" and
// their control equations "SetupEq.Dt#", through the program's own
// configuration store, control tables and equation translation:
//   vtxsample FORMS.FR OUTPUT_DIR
// Test 1, the demo test: a DAS-8 card at 768 carrying an EXP-16 of type K thermocouples, a PIO card
// at 784 with inputs and outputs, a CTM-05 at 800 with two counters, a
// MetraBus card at 816 with an MAO-8 board of two outputs, a few resultants,
// controls allowed with an entry of each kind of control, demo mode on.
// Test 2, "Closed loop": real mode on the installation's simulated cards,
// whose processes ("SimCards") close three loops: an MAO-8 heater under
// proportional control of the oven's MTHERM-20 temperature, a PIO fan under
// on/off control of the room's DAS-8 temperature, a DAS-8 output on an
// equation schedule across midnight. The files are made in a work
// directory inside OUTPUT_DIR and moved into place only when complete, so a
// failed run never leaves a half-written sample that a later build would keep.
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/card_loader.h"
#include "acquisition/card_tables.h"
#include "app/program_end.h"
#include "app/system.h"
#include "calc/resultants.h"
#include "config/config_store.h"
#include "config/demo_status.h"
#include "config/general_information.h"
#include "config/point_records.h"
#include "control/control_equations.h"
#include "control/control_store.h"
#include "control/output_registration.h"
#include "formats/field_codec.h"
#include "formats/fields/geninf.h"
#include "platform/virtual_machine.h"
#include "support/strings.h"
#include "ui/name_list.h"

namespace {

namespace fs = std::filesystem;
namespace card_type = vtx::card_type;

struct FieldText {
    int field;
    std::string_view text;
};

// Drive C: of the work machine is the work directory, the program directory
// its root.
constexpr std::string_view kProgramDir = "C:\\";
constexpr std::string_view kWorkDirName = ".vtxsample";

// A real-time graph of the inside and outside temperatures and a stored-data
// graph of the same points, each in its name list with its settings file.
constexpr std::string_view kRealTimeGraph = "Temps";
constexpr std::string_view kStoredGraph = "Day";
constexpr std::string_view kRealTimeNames = "GraphR.Nm1";
constexpr std::string_view kStoredNames = "GraphP.Nm1";
constexpr std::string_view kRealTimeSettings = "Temps.GR1";
constexpr std::string_view kStoredSettings = "Day.GP1";
constexpr int kGraphNameRecords = 15;
constexpr FieldText kRealTimeGraphFields[] = {
    {1, "Temps"},  {2, "Das-8"}, {3, "Sample_Temperatures"},
    {4, "1"},      {5, "B"},     {6, "N"},
    {7, "2"},      {8, "1"},     {9, "Y"},
    {10, "4"},     {11, "1"},    {12, "2"},
    {13, "5"},     {14, "6"},    {15, "9"},
    {16, "7"},     {17, "0"},    {18, "1"},
    {19, "0"},     {20, "15"},   {21, "5"},
    {22, "N"},     {23, "0"},    {24, "100"},
    {25, "DEG C"}, {26, "60"}};
constexpr FieldText kStoredGraphFields[] = {
    {1, "Day"},    {2, "Das-8"}, {3, "Sample Day"}, {4, "1"},  {5, "PA"}, {6, "S"},  {7, "L"},
    {8, "N"},      {9, "N"},     {10, "2"},         {11, "1"}, {12, "Y"}, {13, "4"}, {14, "1"},
    {15, "2"},     {16, "5"},    {17, "6"},         {18, "9"}, {19, "7"}, {20, "0"}, {21, "1"},
    {22, "0"},     {23, "15"},   {28, "N"},         {29, "5"}, {30, "N"}, {31, "0"}, {32, "100"},
    {33, "DEG C"}, {34, "100"},  {35, "A"}};
constexpr int kSampleCard = 1;
// The oven loop's gains, tuned on the simulated oven (SimCards): a rise of
// 300 C at full drive, a time constant of 15 minutes, 30 s dead time.
constexpr float kLoopGain = 0.15F;
constexpr float kLoopIntegralGain = 0.0002F;
constexpr float kLoopDerivativeGain = 0.0F;

// Rows: DAS-8, PIO, CTM-05 and MetraBus, one card each. Acquisition every 20 s, the
// data files every 60 s, graphs every 2 minutes without printing. Results
// and the Control Key on. The data directory "C:\DATA" becomes "C:\DATA1\"
// with the test digit (a name of at most 7 characters with it); screens in
// the installation itself.
namespace geninf = vtx::fields::geninf;
constexpr FieldText kGeneralInformation[] = {
    {vtx::CardTypeField(1), "Das-8"},     {vtx::CardCountField(1), "1"},
    {vtx::CardBaseField(1, 1), "768"},    {vtx::CardTypeField(2), "Pio"},
    {vtx::CardCountField(2), "1"},        {vtx::CardBaseField(2, 1), "784"},
    {vtx::CardTypeField(3), "Ctm-05"},    {vtx::CardCountField(3), "1"},
    {vtx::CardBaseField(3, 1), "800"},    {vtx::CardTypeField(4), "MetraBus"},
    {vtx::CardCountField(4), "1"},        {vtx::CardBaseField(4, 1), "816"},
    {vtx::CardTypeField(5), "None"},      {vtx::CardCountField(5), "0"},
    {geninf::kAcquisitionInterval, "20"}, {geninf::kDiskWriteInterval, "60"},
    {geninf::kGraphPrintInterval, "2"},   {geninf::kGraphPrintAction, "N"},
    {geninf::kResultsKey, "Y"},           {geninf::kControlKey, "Y"},
    {geninf::kDataDir, "C:\\DATA"},       {geninf::kScreenDir, "C:"},
    {geninf::kGraphicsDir, "C:\\GRAPHS"}, {geninf::kStatusText, "Sample test: demo cards"},
};

constexpr FieldText kExp16Count[] = {{1, "1"}};

// No MTHERM-20 board, one MAO-8 board.
constexpr FieldText kMetraBusCounts[] = {{1, "0"}, {2, "1"}};

// Outputs 1 and 2 at bus address 0 of MetraBus card 1: a 4-20 mA heater
// demand and a 0-10 V damper.
constexpr FieldText kMao8Card[] = {{1, "1"},      {2, "2"}, {3, "0"},      {4, "Mdb-64"}, {5, "1"},
                                   {6, "HTR_MA"}, {7, "I"}, {8, "DAMPER"}, {9, "V"}};

// Analog channels 1..8, direct logic, digital lines and counters on.
constexpr FieldText kDas8Card[] = {{1, "1"}, {2, "8"}, {11, "D"}, {19, "Y"}, {22, "Y"}};

// Channels 1..8 at gain 100, wired to DAS-8 channel 3, all type K in
// degrees Celsius.
constexpr FieldText kExp16Card[] = {{1, "1"}, {2, "8"}, {3, "100"}, {4, "3"},
                                    {5, "1"}, {6, "8"}, {7, "K"},   {8, "C"}};

// Port A (bits 1-8) and port C lower (bits 17-20) inputs, port B (bits
// 9-16) and port C upper (bits 21-24) outputs; bits 1..16 shown and stored.
constexpr std::string_view kPioControlWord = "xxx10x01";
constexpr FieldText kPioCard[] = {{1, "1"}, {2, "16"}, {3, kPioControlWord}, {4, "D"}};
constexpr int kPioFirstDirectionField = 29;

// Counters 1 and 2 count rising edges on the sources SRC1 and SRC2, ungated.
constexpr FieldText kCtm05Card[] = {{1, "X"}, {3, "1"}, {4, "0"}, {5, "0"},
                                    {6, "X"}, {8, "2"}, {9, "0"}, {10, "0"}};

// One message for every tenth evaluation error; resultants on every cycle.
constexpr FieldText kResultantSettings[] = {{1, "10"}, {2, "1"}};

struct Resultant {
    std::string_view name;
    std::string_view kind;
    std::string_view equation;
};

// The heat rate in kW of a water flow in GPM warmed by DELTA_T degrees C.
constexpr Resultant kResultants[] = {
    {"OVEN_AV", "I", "(OVEN_1+OVEN_2+OVEN_3)/3"},
    {"DELTA_T", "I", "TMP_OUT-TEMP_IN"},
    {"HEAT_KW", "I", "FLOW*DELTA_T*0.2641"},
    {"FLOW_TL", "T", "FLOW/60"},
    {"PEAK_P", "X", "PRESS"},
};

// A named point and its parameter record: value = (reading OP constant) +
// offset, range key and limits, processing key, read every `every` cycles.
struct Point {
    int cardType;
    int slot;
    std::string_view name;
    std::string_view op;
    std::string_view constant;
    std::string_view offset;
    std::string_view units;
    std::string_view rangeKey;
    std::string_view low;
    std::string_view high;
    std::string_view key;
    std::string_view every;
};

// DAS-8 analog inputs read -5..+5 V: transmitters of 0..5 V, the EXP-16
// output on channel 3 and the cold-junction sensor (40.96 degrees a volt) on
// channel 8. Its OP1-OP4 address the EXP-16 multiplexer and are not named.
// The range keys chosen never stop monitoring nor show a message, as demo
// readings leave every range.
constexpr Point kPoints[] = {
    {card_type::kDas8, 1, "TEMP_IN", "*", "20", "0", "DEG C", "L", "0", "100", "I", "1"},
    {card_type::kDas8, 2, "TMP_OUT", "*", "20", "0", "DEG C", "L", "0", "100", "A", "1"},
    {card_type::kDas8, 3, "TC_MUX", "", "0", "0", "VOLTS", "", "0", "0", "I", "1"},
    {card_type::kDas8, 4, "PRESS", "*", "30", "0", "PSI", "P", "0", "150", "I", "1"},
    {card_type::kDas8, 5, "FLOW", "*", "10", "0", "GPM", "L", "0", "50", "A", "1"},
    {card_type::kDas8, 6, "LEVEL", "*", "24", "0", "INCHES", "Z", "0", "120", "I", "1"},
    {card_type::kDas8, 7, "VSUPPLY", "*", "4", "0", "VOLTS", "", "0", "0", "N", "1"},
    {card_type::kDas8, 8, "CJC", "*", "40.96", "0", "DEG C", "", "0", "0", "I", "1"},
    {card_type::kDas8, 13, "DOOR", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kDas8, 14, "PUMP_ON", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kDas8, 15, "LID_SW", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kDas8, 16, "PULSES", "*", "1", "0", "COUNTS", "", "0", "0", "S", "1"},
    {card_type::kDas8, 17, "SHAFT", "*", "60", "0", "RPM", "", "0", "0", "R", "1"},
    {card_type::kExp16, 1, "OVEN_1", "", "0", "0", "DEG C", "L", "-50", "1000", "A", "1"},
    {card_type::kExp16, 2, "OVEN_2", "", "0", "0", "DEG C", "L", "-50", "1000", "A", "1"},
    {card_type::kExp16, 3, "OVEN_3", "", "0", "0", "DEG C", "L", "-50", "1000", "A", "1"},
    {card_type::kExp16, 4, "AMBIENT", "", "0", "0", "DEG C", "", "0", "0", "I", "3"},
    {card_type::kExp16, 5, "HX_IN", "", "0", "0", "DEG C", "", "0", "0", "I", "1"},
    {card_type::kExp16, 6, "HX_OUT", "", "0", "0", "DEG C", "", "0", "0", "I", "1"},
    {card_type::kExp16, 7, "STACK", "", "0", "0", "DEG C", "P", "0", "1200", "X", "1"},
    {card_type::kExp16, 8, "BEARING", "", "0", "0", "DEG C", "", "0", "0", "X", "1"},
    {card_type::kPio, 1, "LVL_HI", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kPio, 2, "LVL_LO", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kPio, 3, "DOOR_1", "", "0", "0", "OPENINGS", "", "0", "0", "O", "1"},
    {card_type::kPio, 4, "DOOR_2", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kPio, 5, "FAN_RUN", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kPio, 6, "FLOW_SW", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kPio, 7, "HEAT_RN", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kPio, 8, "ESTOP", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kPio, 9, "PUMP_1", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kPio, 10, "PUMP_2", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kPio, 11, "HEATER", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kPio, 12, "FAN", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kPio, 13, "VALVE_1", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kPio, 14, "VALVE_2", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kPio, 15, "ALARM", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kPio, 16, "LAMP", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kCtm05, 1, "GAS_MTR", "*", ".01", "0", "CU FT", "", "0", "0", "S", "1"},
    {card_type::kCtm05, 2, "WATER_M", "*", "6", "0", "GPM", "", "0", "0", "R", "1"},
};

// The record of a slot without a point: the plain reading, no range check.
constexpr Point kUnusedSlot{0, 0, "", "", "0", "0", "", "", "0", "0", "I", "1"};

struct CardSection {
    int cardType;
    std::string_view section;
    std::span<const FieldText> settings;
};

constexpr CardSection kCards[] = {
    {card_type::kDas8, "DasIn", kDas8Card},  {card_type::kExp16, "ExpIn", kExp16Card},
    {card_type::kPio, "PioIn", kPioCard},    {card_type::kCtm05, "CtmIn", kCtm05Card},
    {card_type::kMao8, "Mao8In", kMao8Card},
};

vtx::ControlEntry* entryNamed(vtx::ControlTables& tables, std::string_view name) {
    for (int k = 1; k <= vtx::control::kEntries; ++k) {
        vtx::ControlEntry& entry = tables.at(k);
        if (vtx::TrimBoth(entry.Name) == name) {
            return &entry;
        }
    }
    return nullptr;
}

// Three of the demo test's ten outputs get settings: the HEATER relay
// (reverse acting, on at 0) on/off on TEMP_IN, the LAMP on an equation
// schedule, the heater demand HTR_MA by PID on OVEN_1.
bool demoControls(vtx::ControlTables& tables) {
    vtx::ControlEntry* heater = entryNamed(tables, "HEATER");
    vtx::ControlEntry* lamp = entryNamed(tables, "LAMP");
    vtx::ControlEntry* demand = entryNamed(tables, "HTR_MA");
    if (heater == nullptr || lamp == nullptr || demand == nullptr || tables.Count != 10) {
        return false;
    }
    heater->ControlType = "O";
    vtx::OnOffSettings& onOff = heater->OnOff;
    onOff.ActionKey = "R";
    onOff.WindowMode = 1;
    onOff.Equations.at(1) = "TEMP_IN";
    onOff.RfKey = "F";
    onOff.OnValue.at(1) = 18.0F;
    onOff.OffValue.at(1) = 22.0F;
    lamp->ControlType = "E";
    vtx::EquationSettings& schedule = lamp->Equation;
    schedule.Blocks.at(1).StartTime = 7 * 3600;
    schedule.Blocks.at(1).Equation = "LVL_HI";
    schedule.Blocks.at(2).StartTime = 19 * 3600;
    schedule.Blocks.at(2).Equation = "0";
    demand->ControlType = "P";
    vtx::ProportionalSettings& pid = demand->Proportional;
    pid.Bias = 50;
    pid.MeasuredEquation = "OVEN_1";
    pid.Setpoint = 250.0F;
    pid.Interval = 20;
    pid.Gain = 0.5F;
    pid.IntegralGain = 0.01F;
    pid.AlarmKey = "RB";
    pid.High = 400.0F;
    pid.Low = 0.0F;
    return true;
}

// --- test 2, "Closed loop" ---

// DAS-8, PIO and MetraBus at the places of the demo test's cards, where the
// installation's "SimCards" puts the simulated cards with their processes.
// Acquisition every 10 s, the data files every 60 s; no resultants.
constexpr FieldText kLoopGeneralInformation[] = {
    {vtx::CardTypeField(1), "Das-8"},     {vtx::CardCountField(1), "1"},
    {vtx::CardBaseField(1, 1), "768"},    {vtx::CardTypeField(2), "Pio"},
    {vtx::CardCountField(2), "1"},        {vtx::CardBaseField(2, 1), "784"},
    {vtx::CardTypeField(3), "MetraBus"},  {vtx::CardCountField(3), "1"},
    {vtx::CardBaseField(3, 1), "816"},    {vtx::CardTypeField(4), "None"},
    {vtx::CardCountField(4), "0"},        {vtx::CardTypeField(5), "None"},
    {vtx::CardCountField(5), "0"},        {geninf::kAcquisitionInterval, "10"},
    {geninf::kDiskWriteInterval, "60"},   {geninf::kGraphPrintInterval, "2"},
    {geninf::kGraphPrintAction, "N"},     {geninf::kResultsKey, "N"},
    {geninf::kControlKey, "Y"},           {geninf::kDataDir, "C:\\DATA"},
    {geninf::kScreenDir, "C:"},           {geninf::kGraphicsDir, "C:\\GRAPHS"},
    {geninf::kStatusText, "Closed loop"},
};

constexpr FieldText kNoExp16[] = {{1, "0"}};

// One MTHERM-20 board at bus address 16 and one MAO-8 board at 0.
constexpr FieldText kLoopMetraBusCounts[] = {{1, "1"}, {2, "1"}};

// DAS-8 inputs 1..2; OP1 the purge valve.
constexpr FieldText kLoopDas8Card[] = {{1, "1"}, {2, "2"}, {11, "D"}, {19, "Y"}, {22, "Y"}};

// MTHERM-20 channel 1, a thermocouple in the oven.
constexpr FieldText kLoopMtherm20Card[] = {{1, "1"},  {2, "1"},    {3, "Mdb-64"}, {4, "1"},
                                           {5, "16"}, {6, "OVEN"}, {7, "T"}};

// MAO-8 output 1, the oven heater's 4-20 mA demand.
constexpr FieldText kLoopMao8Card[] = {{1, "1"}, {2, "1"},      {3, "0"}, {4, "Mdb-64"},
                                       {5, "1"}, {6, "HEATER"}, {7, "I"}};

constexpr CardSection kLoopCards[] = {
    {card_type::kDas8, "DasIn", kLoopDas8Card},
    {card_type::kPio, "PioIn", kPioCard},
    {card_type::kMtherm20, "MTh20In", kLoopMtherm20Card},
    {card_type::kMao8, "Mao8In", kLoopMao8Card},
};

// The room in degrees from 0.1 V a degree on DAS-8 input 1, the oven from
// its thermocouple, the fan on PIO bit 9 (port B), the purge valve on OP1.
constexpr Point kLoopPoints[] = {
    {card_type::kDas8, 1, "ROOM", "*", "10", "0", "DEG C", "", "0", "0", "I", "1"},
    {card_type::kDas8, 9, "PURGE", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kPio, 9, "FAN", "", "0", "0", "ON/OFF", "", "0", "0", "I", "1"},
    {card_type::kMtherm20, 1, "OVEN", "", "0", "0", "DEG C", "", "0", "0", "I", "1"},
};

// The oven held at 150 C by PID with a high cut-out at 175 that logs; the
// fan switched on at 27 C and off at 25 C, kept off below 24.5 C with a
// logged alarm; the purge valve open from 22:00 to 06:00.
bool loopControls(vtx::ControlTables& tables) {
    vtx::ControlEntry* heater = entryNamed(tables, "HEATER");
    vtx::ControlEntry* fan = entryNamed(tables, "FAN");
    vtx::ControlEntry* purge = entryNamed(tables, "PURGE");
    if (heater == nullptr || fan == nullptr || purge == nullptr || tables.Count != 3) {
        return false;
    }
    heater->ControlType = "P";
    heater->State = "AUT";
    vtx::ProportionalSettings& pid = heater->Proportional;
    pid.Bias = 0;
    pid.MeasuredEquation = "OVEN";
    pid.Setpoint = 150.0F;
    pid.Interval = 10;
    pid.Gain = kLoopGain;
    pid.IntegralGain = kLoopIntegralGain;
    pid.DerivativeGain = kLoopDerivativeGain;
    pid.AlarmKey = "RBS";
    pid.High = 175.0F;
    pid.Low = -100.0F;
    fan->ControlType = "O";
    fan->State = "AUT";
    vtx::OnOffSettings& onOff = fan->OnOff;
    onOff.ActionKey = "D";
    onOff.WindowMode = 1;
    onOff.Equations.at(1) = "ROOM";
    onOff.RfKey = "R";
    onOff.OnValue.at(1) = 27.0F;
    onOff.OffValue.at(1) = 25.0F;
    onOff.AlarmKey = "RXS";
    onOff.High = 100.0F;
    onOff.Low = 24.5F;
    purge->ControlType = "E";
    purge->State = "AUT";
    vtx::EquationSettings& schedule = purge->Equation;
    schedule.Blocks.at(1).StartTime = 22 * 3600;
    schedule.Blocks.at(1).Equation = "-1";
    schedule.Blocks.at(2).StartTime = 6 * 3600;
    schedule.Blocks.at(2).Equation = "0";
    return true;
}

// What makes a sample test, and the names of its files ("Data.Dt" and the
// digit).
struct SampleTest {
    std::string_view digit;
    std::span<const FieldText> generalInformation;
    std::span<const FieldText> exp16Count;
    std::span<const FieldText> metraBusCounts;
    std::span<const CardSection> cards;
    std::span<const Point> points;
    std::span<const Resultant> resultants;
    bool demo;
    bool (*controls)(vtx::ControlTables& tables);
    // The sample's graphs belong to this test (their files carry its digit).
    bool graphs = false;
};

constexpr std::string_view kConfigurationName = "Data.Dt";
constexpr std::string_view kResultantFileName = "SetupR.Dt";
constexpr std::string_view kControlFileName = "SetupEq.Dt";

std::string FileName(std::string_view file, const SampleTest& test) {
    return std::string(file) + std::string(test.digit);
}

const SampleTest kTests[] = {
    {"1", kGeneralInformation, kExp16Count, kMetraBusCounts, kCards, kPoints, kResultants, true,
     demoControls, true},
    {"2",
     kLoopGeneralInformation,
     kNoExp16,
     kLoopMetraBusCounts,
     kLoopCards,
     kLoopPoints,
     {},
     false,
     loopControls},
};

class SampleWriter {
  public:
    SampleWriter(const fs::path& workDir, const SampleTest& test)
        : test_(test), vm_(workDir), machine_(vm_.machine()) {
        system_.global.ProgramDir = kProgramDir;
        system_.global.TestDigit = test.digit;
        // A message would wait for a key that never comes: end at once.
        vm_.keyboard.requestEnd();
    }

    bool write() {
        if (!vtx::CreateConfiguration(
                system_, std::string(kProgramDir) + FileName(kConfigurationName, test_))) {
            return fail("cannot create the configuration from Forms.Fr");
        }
        bool written = writeSection("GenInf", 1, test_.generalInformation) &&
                       writeSection("EpTotal", 1, test_.exp16Count) &&
                       writeSection("MBusTot", 1, test_.metraBusCounts);
        for (const CardSection& card : test_.cards) {
            written = written && writeCard(card);
        }
        written = written && writeResultants();
        for (const CardSection& card : test_.cards) {
            written = written && writePointRecords(card.cardType);
        }
        return written && writeDemoMode() && writeResultantFile() && writeControls() &&
               (!test_.graphs || writeGraphs());
    }

  private:
    static bool fail(const std::string& what) {
        std::fprintf(stderr, "vtxsample: %s\n", what.c_str());
        return false;
    }

    bool writeFields(std::string_view section, int instance, const std::vector<FieldText>& values) {
        vtx::FieldTexts texts;
        if (!vtx::LoadSection(system_, section, texts, std::to_string(instance), "Y")) {
            return fail("no form for the section " + std::string(section));
        }
        for (const FieldText& value : values) {
            texts.at(static_cast<std::size_t>(value.field)) = value.text;
        }
        if (!vtx::WriteSection(system_, section, instance, texts)) {
            return fail("the section " + std::string(section) + " refused a value");
        }
        return true;
    }

    bool writeSection(std::string_view section, int instance, std::span<const FieldText> fields) {
        return writeFields(section, instance, {fields.begin(), fields.end()});
    }

    // The card's settings with the names of its points, and for a PIO card
    // the direction letter of every bit from its port's direction.
    bool writeCard(const CardSection& card) {
        std::vector<FieldText> values(card.settings.begin(), card.settings.end());
        for (const Point& point : test_.points) {
            if (point.cardType == card.cardType) {
                values.push_back({vtx::PointNameField(point.cardType, point.slot), point.name});
            }
        }
        if (card.cardType == card_type::kPio) {
            for (int bit = 1; bit <= vtx::SlotsPerCard(card_type::kPio); ++bit) {
                values.push_back({kPioFirstDirectionField + bit - 1, pioDirection(bit)});
            }
        }
        return writeFields(card.section, kSampleCard, values);
    }

    // The control word's character for the port that holds the bit: 4 port
    // A, 7 port B, 8 port C lower, 5 port C upper; "1" is an input.
    static std::string_view pioDirection(int bit) {
        constexpr int kBitsPerPort = 8;
        constexpr int kPortCUpperFirstBit = 21;
        int position = 0;
        if (bit <= kBitsPerPort) {
            position = 4;
        } else if (bit <= 2 * kBitsPerPort) {
            position = 7;
        } else {
            position = bit < kPortCUpperFirstBit ? 8 : 5;
        }
        return kPioControlWord[static_cast<std::size_t>(position - 1)] == '1' ? "I" : "O";
    }

    bool writeResultants() {
        std::vector<FieldText> values(std::begin(kResultantSettings), std::end(kResultantSettings));
        int k = 1;
        for (const Resultant& resultant : test_.resultants) {
            const int nameField = vtx::PointNameField(card_type::kResultants, k++);
            values.push_back({nameField, resultant.name});
            values.push_back({nameField + 1, resultant.kind});
            values.push_back({nameField + 2, resultant.equation});
        }
        return writeFields("ResIn", 1, values);
    }

    // The equations name points, so they are translated with the test's
    // cards loaded, as the Results form does it.
    bool writeResultantFile() {
        vtx::LoadGeneralInformation(system_);
        vtx::SizePointTables(system_.cards, system_.settings, vtx::table_size::kCurrent);
        for (const CardSection& card : test_.cards) {
            vtx::LoadCardSetup(system_, card.cardType, kSampleCard);
        }
        vtx::FieldTexts texts;
        if (!vtx::LoadSection(system_, "ResIn", texts, "", "Y")) {
            return fail("cannot read the resultant section back");
        }
        if (const int rejected = vtx::AcceptResultantTable(system_, texts); rejected != 0) {
            return fail("the resultant equation in field " + std::to_string(rejected) +
                        " was rejected");
        }
        const std::string name = FileName(kResultantFileName, test_);
        return system_.files.FileExists(std::string(kProgramDir) + name) ||
               fail("cannot write " + name);
    }

    const Point& pointAt(int cardType, int slot) const {
        for (const Point& point : test_.points) {
            if (point.cardType == cardType && point.slot == slot) {
                return point;
            }
        }
        return kUnusedSlot;
    }

    // The outputs of the cards are the entries of the Control Operation
    // Table, as a whole-test load registers them; the test gives some of
    // them settings.
    bool writeControls() {
        vtx::LoadControlTables(system_);
        vtx::RegisterEveryCardOutput(system_);
        if (!test_.controls(system_.control)) {
            return fail("the outputs did not become control entries");
        }
        vtx::TranslateControlEquations(system_);
        return (vtx::SaveControlTables(system_) &&
                system_.files.FileExists(std::string(kProgramDir) +
                                         FileName(kControlFileName, test_))) ||
               fail("cannot write the control set-up");
    }

    // Every slot of the card gets a sound record, named or not; the MAO-8
    // outputs have none.
    bool writePointRecords(int cardType) {
        if (vtx::PointRecordIndex(cardType, kSampleCard, 1) == 0) {
            return true;
        }
        for (int slot = 1; slot <= vtx::SlotsPerCard(cardType); ++slot) {
            const Point& point = pointAt(cardType, slot);
            vtx::FieldTexts texts{"",
                                  std::string(point.name),
                                  std::string(point.constant),
                                  std::string(point.op),
                                  std::string(point.units),
                                  std::string(point.offset),
                                  std::string(point.rangeKey),
                                  std::string(point.low),
                                  std::string(point.high),
                                  std::string(point.key),
                                  std::string(point.every)};
            const int record = vtx::PointRecordIndex(cardType, kSampleCard, slot);
            if (!vtx::WritePointRecord(system_, record, texts)) {
                return fail("the point record " + std::to_string(record) + " was not written");
            }
        }
        return true;
    }

    bool writeGraphs() {
        return writeGraph("GphSetI", kRealTimeGraphFields, kRealTimeSettings, kRealTimeGraph,
                          kRealTimeNames) &&
               writeGraph("GphSet", kStoredGraphFields, kStoredSettings, kStoredGraph,
                          kStoredNames);
    }

    // A graph's settings are its form's record in a file of its own, its
    // name the one name of its list.
    bool writeGraph(std::string_view form, std::span<const FieldText> fields, std::string_view file,
                    std::string_view name, std::string_view names) {
        const std::optional<vtx::FormDefinition> definition =
            vtx::ReadFormDefinition(system_, form);
        if (!definition) {
            return fail("no form " + std::string(form));
        }
        std::string record = vtx::BlankRecord(*definition);
        vtx::FieldTexts texts(static_cast<std::size_t>(definition->count() + 1));
        for (const FieldText& value : fields) {
            texts.at(static_cast<std::size_t>(value.field)) = value.text;
            if (vtx::StoreField(value.field, texts, *definition, record)) {
                return fail("the form " + std::string(form) + " refused field " +
                            std::to_string(value.field));
            }
        }
        const std::string dir(kProgramDir);
        return (system_.files.WriteFileInPlace(dir + std::string(file), record) &&
                vtx::WriteNameFile(system_.files, dir + std::string(names), {std::string(name)},
                                   kGraphNameRecords)) ||
               fail("cannot write the graph " + std::string(name));
    }

    bool writeDemoMode() {
        std::string record(vtx::kDemoStatusLength, ' ');
        record[1] = test_.demo ? vtx::kDemoMark : ' ';
        return vtx::WriteDemoStatus(system_, record) || fail("cannot write the demo mode");
    }

    const SampleTest& test_;
    vtx::VirtualMachine vm_;
    vtx::Machine machine_;
    vtx::System system_{machine_, ""};
};

bool writeSample(const fs::path& workDir, const SampleTest& test) {
    try {
        SampleWriter writer(workDir, test);
        return writer.write();
    } catch (const vtx::ProgramEnd&) {
        std::fprintf(stderr, "vtxsample: the configuration store ended the run\n");
        return false;
    }
}

int run(const fs::path& formsFile, const fs::path& outputDir) {
    const fs::path workDir = outputDir / kWorkDirName;
    std::error_code error;
    fs::remove_all(workDir, error);
    if (!fs::create_directories(workDir, error) ||
        !fs::copy_file(formsFile, workDir / "Forms.Fr", error)) {
        std::fprintf(stderr, "vtxsample: cannot prepare %s with %s: %s\n", workDir.c_str(),
                     formsFile.c_str(), error.message().c_str());
        fs::remove_all(workDir, error);
        return 1;
    }
    bool done = true;
    for (const SampleTest& test : kTests) {
        done = done && writeSample(workDir, test);
    }
    for (const SampleTest& test : kTests) {
        for (const std::string_view file :
             {kResultantFileName, kControlFileName, kConfigurationName}) {
            if (!done) {
                break;
            }
            const std::string name = FileName(file, test);
            fs::rename(workDir / name, outputDir / name, error);
            done = !error;
            if (!done) {
                std::fprintf(stderr, "vtxsample: cannot write %s: %s\n", (outputDir / name).c_str(),
                             error.message().c_str());
            }
        }
    }
    for (const std::string_view name :
         {kRealTimeSettings, kStoredSettings, kRealTimeNames, kStoredNames}) {
        if (!done) {
            break;
        }
        fs::rename(workDir / name, outputDir / name, error);
        done = !error;
        if (!done) {
            std::fprintf(stderr, "vtxsample: cannot write %s: %s\n", (outputDir / name).c_str(),
                         error.message().c_str());
        }
    }
    fs::remove_all(workDir, error);
    return done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vtxsample FORMS.FR OUTPUT_DIR\n");
        return 2;
    }
    return run(argv[1], argv[2]);
}
