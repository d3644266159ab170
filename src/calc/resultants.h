#pragma once

#include <string>
#include <string_view>

#include "acquisition/drivers/card_settings.h"
#include "calc/evaluate.h"
#include "calc/value_reference.h"
#include "formats/field_codec.h"
#include "formats/fields/resin.h"

namespace vtx {

struct CalcParts;

// One computed point: its name, kind letter and equation, and the values its
// kind keeps (single precision, as the data files store them).
struct Resultant {
    std::string Name = kBlankPointName;
    std::string Kind;
    std::string Source;                    // as typed, trimmed
    std::string Internal = "0     YNNN0";  // as SetupR.Dt holds it
    float EquationValue = 0.0F;            // the equation's last value, repeated after a failure
    float Full = 0.0F;                     // after the kind is applied: shown and stored
    float Instant = 0.0F;                  // the latest single contribution
    float Carry = 0.0F;                    // the kind's running state
};

// The resultant input table of the loaded test and the evaluator state its
// equations share with the control equations.
struct ResultantTables {
    static constexpr int kCount = 16;

    int MessageInterval = -1;  // evaluation errors passed over between messages; -1 never
    int Period = 1;            // computed on every Period-th monitoring cycle, >= 1
    // "Y" while resultant calculation is on; "N" after SetupR.Dt could not be read.
    std::string Switch = "Y";
    Numbered<Resultant, kCount> Results;
    EvaluatorState Evaluator;
};

// The field numbers of resultant k in the "ResIn" form: each resultant's
// three fields follow the first one's.
namespace resultant_field {
inline constexpr int kMessageInterval = fields::resin::kMessageInterval;
inline constexpr int kPeriod = fields::resin::kPeriod;
constexpr int Name(int k) {
    return fields::resin::kName1 + 3 * (k - 1);
}
constexpr int Kind(int k) {
    return fields::resin::kKind1 + 3 * (k - 1);
}
constexpr int Equation(int k) {
    return fields::resin::kEquation1 + 3 * (k - 1);
}
}  // namespace resultant_field

// The equation file of the resultants: ProgramDir + "SetupR.Dt" + TestDigit.
std::string ResultantFilePath(const CalcParts& system);

// The current value a reference names, from the point and resultant tables;
// 0 for a card or slot the tables do not hold.
float ReadReferencedValue(const CalcParts& system, const ValueReference& reference);

// An evaluation context over the system's tables whose messages go to
// ShowMessage.
EquationContext ResultantContext(CalcParts& system);

// Reads "ResIn" and SetupR.Dt into the tables. A SetupR.Dt that cannot be
// opened is reported (kind 101) and turns resultant calculation off.
void LoadResultantTable(CalcParts& system);

// One cell of the resultant form just left: an equation cell is translated
// and kept when accepted, a kind or name cell is taken over. True when the
// equation is rejected (the message has been shown).
bool TakeResultantCell(CalcParts& system, int field, const FieldTexts& texts);

// The resultant form accepted: re-reads the interval and period, translates
// every equation and writes SetupR.Dt. Returns the field of the first
// rejected equation (nothing is written then), or 0.
int AcceptResultantTable(CalcParts& system, const FieldTexts& texts);

// Translates every resultant's source equation again, so that its point
// references follow the loaded cards' names; a rejected equation (its
// message shown) keeps its internal form.
void TranslateResultants(CalcParts& system);

// Writes SetupR.Dt from the internal equations of the tables: a new test's
// tables hold sixteen empty equations. False when the file cannot be written.
bool WriteResultantFile(CalcParts& system);

// Checks SetupR.Dt and SetupEq.Dt in the directory against the installed
// cards; a reference to a card not installed is reported (kind 101),
// switches monitoring and controls off and clears the resultant values.
// True when both files (those present) pass.
bool CheckEquationFiles(CalcParts& system, std::string_view directory);

// Applies resultant k's kind to a new equation value; with reset, clears the
// full and instant values of all sixteen (the carry values stay).
void ResultantKindStep(CalcParts& system, int k, bool reset, float value);

// The resultant step of the monitoring cycle, after the points are acquired
// and scaled.
void ResultantPass(CalcParts& system);

}  // namespace vtx
