/*
 * Computes the sixteen resultants: loads their table, keeps it in step with the input form and the
 * equation file, and evaluates it during monitoring. On a due cycle ResultantPass evaluates the
 * equations in order, and ResultantKindStep turns the value of an equation into a sum, average,
 * extreme, time total, rate or plain copy. Carry holds what a kind needs from one pass to the
 * next. A pass evaluates the stored Internal text without translating it, so an edited equation
 * takes effect only once it has been translated. ReplyFlag and the message counter are shared
 * state, which is why the steps clear, test and restore the flag in a fixed order.
 */
#include "calc/resultants.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <vector>

#include "acquisition/card_tables.h"
#include "acquisition/run_switch.h"
#include "calc/calc_parts.h"
#include "calc/equation_file.h"
#include "calc/message_interval.h"
#include "calc/translate.h"
#include "config/config_store.h"
#include "support/dates.h"
#include "support/number_text.h"
#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

// Notices the operator may answer with Esc while monitoring goes on.

constexpr std::string_view kZeroEquation = "0     YNNN0";
// Lies below the single-precision maximum of about 3.4E+38, so a double within this limit can be
// cast to float without overflow.
constexpr double kLargestValue = 1E+38;

// SetupEq.Dt holds the control equations: 6 groups of 24.
constexpr int kControlEquationLines = 6 * 24;

// Which card type the symbols 1..16 read, for the check of equation files.
constexpr int kSymbolCardType[] = {
    card_type::kDas8,  card_type::kDas8,  card_type::kDas8,     card_type::kDas8,
    card_type::kDas8,  card_type::kDas8,  card_type::kDas8,     card_type::kExp16,
    card_type::kExp16, card_type::kPio,   card_type::kPio,      card_type::kPio,
    card_type::kCtm05, card_type::kCtm05, card_type::kMtherm20, card_type::kMtherm20,
};

std::string missingFileMessage(std::string_view path) {
    return "The File " + std::string(path) +
           " may be corrupted or nonexistant. Resultant calculations will be turned off.";
}

constexpr std::string_view kNotInstalled =
    "There are point names in the resultant equations that are not in the installed cards. "
    "Please check equations before proceeding.";
constexpr std::string_view kCalculationError = "There is an error in the resultant calculations.";

std::string makeupMessage(std::string_view source) {
    return "There is an error in the equation makeup of " + std::string(source) +
           " of the Resultant Values.";
}

std::string valueMessage(std::string_view source) {
    const std::string named = source.empty() ? "a null equation" : std::string(source);
    return "There is an error in the value of " + named + " of the Resultant Values." +
           " Resetting to previous value.";
}

std::string overflowMessage(int k) {
    return "Numeric overflow in the resultant #" + StrInt(k) + " calculation." +
           " Resetting this value to zero.";
}

std::string divideMessage(int k) {
    return "Divide by zero error in resultant #" + StrInt(k) + " ." +
           " Resetting calculation to zero.";
}

Resultant& resultant(CalcParts& system, int k) {
    return system.resultants.Results.at(k);
}

// A number past the end gives the empty text, and so does a negative one, which the cast turns
// into a very large index. The empty text is static, so the returned reference stays valid after
// the call.
const std::string& field(const FieldTexts& texts, int number) {
    static const std::string kEmpty;
    const auto index = static_cast<std::size_t>(number);
    return index < texts.size() ? texts[index] : kEmpty;
}

// A blank interval becomes -1, which MessageDue takes as "show none". The period is raised to at
// least 1 because ResultantPass and the kind steps divide by it.
void readIntervalAndPeriod(ResultantTables& tables, const FieldTexts& texts) {
    const std::string interval = TrimBoth(field(texts, resultant_field::kMessageInterval));
    tables.MessageInterval = interval.empty() ? -1 : static_cast<int>(DigitsToLong(interval));
    tables.Period = std::max(
        1, static_cast<int>(DigitsToLong(TrimBoth(field(texts, resultant_field::kPeriod)))));
}

// Zero stands for a day not yet set. Once filled in, the day number is kept, so later calls do not
// read the clock again.
void ensureToday(CalcParts& system) {
    EvaluatorState& state = system.resultants.Evaluator;
    if (state.today == 0) {
        state.today = DayNumber(system.machine.clock.now());
    }
}

}  // namespace

// The lines are written in the order of k, the order in which LoadResultantTable assigns them
// back.
bool WriteResultantFile(CalcParts& system) {
    std::vector<std::string> equations;
    for (int k = 1; k <= ResultantTables::kCount; ++k) {
        equations.push_back(resultant(system, k).Internal);
    }
    return WriteEquationLines(system, ResultantFilePath(system), equations);
}

namespace {

// The number the text holds at the start, as many digits as stand there.
int leadingNumber(std::string_view text) {
    int number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

// True when a reference in the line names a card the test has not installed.
bool namesMissingCard(const CalcParts& system, std::string_view line) {
    // Visits every "[" in the line. A reference without a closing "]" is read to the end of the
    // line instead of being passed over.
    for (std::size_t open = line.find('['); open != std::string_view::npos;
         open = line.find('[', open + 1)) {
        const std::size_t close = line.find(']', open);
        const std::string_view inner =
            line.substr(open + 1, close == std::string_view::npos ? close : close - open - 1);
        const int symbol = FindValueSymbol(inner).symbol;
        const std::size_t paren = inner.find('(');
        // References outside the card symbols, such as those to resultants, belong to no card and
        // are skipped, as are those without indices. The test also keeps the index into
        // kSymbolCardType in range.
        if (symbol < 1 || symbol > static_cast<int>(std::size(kSymbolCardType)) ||
            paren == std::string_view::npos) {
            continue;
        }
        const int card = leadingNumber(inner.substr(paren + 1));
        const int type = kSymbolCardType[symbol - 1];
        // Cards are numbered from 1, so with two installed, "(3,5)" gives card 3 > 2 and the line
        // is reported. Only the card is checked here, not the slot.
        if (card > InstalledCardCount(system.settings, type)) {
            return true;
        }
    }
    return false;
}

bool fileNamesMissingCard(CalcParts& system, std::string_view path, int count) {
    const std::optional<std::vector<std::string>> lines = ReadEquationLines(system, path, count);
    // A file that cannot be read counts as naming no missing card, so its absence does not fail
    // the check.
    if (!lines) {
        return false;
    }
    return std::any_of(lines->begin(), lines->end(),
                       [&](const std::string& line) { return namesMissingCard(system, line); });
}

// An intermediate of a kind step: within +-1E+38, or the step is abandoned
// with its message and the value cleared.
std::optional<double> guarded(CalcParts& system, int k, double value) {
    Resultant& r = resultant(system, k);
    // NaN has to be tested first, since it would pass both range comparisons below. It leaves Full
    // and Carry as they were, and its message goes through the shared counter.
    if (std::isnan(value)) {
        ResultantTables& tables = system.resultants;
        if (MessageDue(tables.Evaluator.messageCounter, tables.MessageInterval)) {
            ShowMessage(system, kCalculationError, message_kind::kCycleNotice);
        }
        return std::nullopt;
    }
    // An overflow clears the running state as well, so the kind starts again from zero on the next
    // pass. Its message is shown each time, without the counter.
    if (value > kLargestValue || value < -kLargestValue) {
        r.Full = 0.0F;
        r.Carry = 0.0F;
        ShowMessage(system, overflowMessage(k), message_kind::kCycleNotice);
        return std::nullopt;
    }
    return value;
}

// What a kind step reads of the monitoring cycle.
struct CycleFacts {
    int period;
    int cycle;
    bool first;
    double seconds;  // covered by one resultant period
};

// Takes the facts once for the whole step, so all parts of a kind work with the same cycle, period
// and time span.
CycleFacts cycleFacts(const CalcParts& system) {
    const AcquisitionState& state = system.cards.Acquisition;
    const int period = system.resultants.Period;
    return {period, state.CycleCount, state.FirstCycle, state.Gaps.SecondsOverNewest(period)};
}

// Adds e to the sum in Carry and shows the result in Full. The sum is formed in double precision
// and checked before it is narrowed to float.
void runningSum(CalcParts& system, int k, const CycleFacts& f, float e) {
    Resultant& r = resultant(system, k);
    if (f.first) {
        r.Carry = 0.0F;
        if (f.cycle == 0) {
            r.Full = 0.0F;
            return;
        }
        // A first cycle that comes before a whole period has passed shows e but leaves Carry at
        // zero, so the value is not counted. With period 5 and a first cycle of 1, the sum begins
        // with the value of cycle 5.
        if (f.period > f.cycle) {
            r.Full = e;
            return;
        }
    }
    const std::optional<double> sum = guarded(system, k, double{r.Carry} + e);
    if (sum) {
        r.Full = static_cast<float>(*sum);
        r.Carry = r.Full;
    }
}

// Carry holds the sum of the values, and cycle / period is how many of them were added. With
// period 5, a value of 20 at cycle 5 and 30 at cycle 10 leave 50 in Carry, and the mean is 50 * 5
// / 10 = 25.
void runningAverage(CalcParts& system, int k, const CycleFacts& f, float e) {
    Resultant& r = resultant(system, k);
    if (f.first && f.cycle != f.period) {
        r.Carry = 0.0F;
        r.Full = e;
        return;
    }
    // The first whole period starts the sum afresh, so the provisional value of the first cycle is
    // not part of the average.
    if (f.cycle == f.period) {
        r.Carry = 0.0F;
        r.Full = e;
    }
    const std::optional<double> sum = guarded(system, k, double{r.Carry} + e);
    if (!sum) {
        return;
    }
    r.Carry = static_cast<float>(*sum);
    // The cycle is the divisor of the mean; at cycle 0 only the sum is updated.
    if (f.cycle != 0) {
        const std::optional<double> mean = guarded(system, k, double{r.Carry} * f.period / f.cycle);
        if (mean) {
            r.Full = static_cast<float>(*mean);
        }
    }
}

// Integrates e over time by adding e times the seconds of the period: a value of 2 over 30 seconds
// adds 60. That product replaces the equation value in Instant.
void timeTotal(CalcParts& system, int k, const CycleFacts& f, float e) {
    Resultant& r = resultant(system, k);
    if (f.first) {
        r.Carry = 0.0F;
    }
    const std::optional<double> amount = guarded(system, k, double{e} * f.seconds);
    if (!amount) {
        return;
    }
    r.Instant = static_cast<float>(*amount);
    // Before a whole period has passed, the amount is shown but not carried, so the total later
    // begins without it.
    if (f.first && f.period > f.cycle) {
        r.Full = r.Instant;
        return;
    }
    const std::optional<double> total = guarded(system, k, double{r.Carry} + r.Instant);
    if (total) {
        r.Full = static_cast<float>(*total);
        r.Carry = r.Full;
    }
}

// Gives the mean change per second. Carry is the previous equation value, from which the next
// change is measured, and Instant the latest change.
void rate(CalcParts& system, int k, const CycleFacts& f, float e) {
    Resultant& r = resultant(system, k);
    // One value alone has no change yet, so it only becomes the starting point and the rate reads
    // 0.
    if (f.cycle == f.period || f.first) {
        r.Carry = e;
        r.Full = 0.0F;
        return;
    }
    if (f.seconds == 0.0) {
        ShowMessage(system, divideMessage(k), message_kind::kCycleNotice);
        r.Full = 0.0F;
        return;
    }
    const std::optional<double> change = guarded(system, k, (double{e} - r.Carry) / f.seconds);
    if (!change) {
        return;
    }
    r.Instant = static_cast<float>(*change);
    r.Carry = e;
    // After n periods there are n - 1 changes, and Full is the mean of the first n - 2. With Full
    // at 4 and a new change of 6 in the third period, the mean becomes (4 * 1 + 6) / 2 = 5. In the
    // second period Full has weight 0, so its starting zero does not count.
    const int periods = f.cycle / f.period;
    const std::optional<double> mean =
        periods > 1
            ? guarded(system, k, (double{r.Full} * (periods - 2) + r.Instant) / (periods - 1))
            : std::optional<double>(r.Instant);
    if (mean) {
        r.Full = static_cast<float>(*mean);
    }
}

void extreme(Resultant& r, const CycleFacts& f, float e, bool maximum) {
    if (maximum ? e > r.Full : e < r.Full) {
        r.Full = e;
    }
    // The first value is taken whatever it is. Full starts from zero, so without this a maximum of
    // negative values would stay at 0.
    if (f.first) {
        r.Full = e;
    }
}

// EquationValue is left alone too, so the value repeated after a failed evaluation outlives the
// reset.
void resetValues(ResultantTables& tables) {
    for (int k = 1; k <= ResultantTables::kCount; ++k) {
        tables.Results.at(k).Full = 0.0F;
        tables.Results.at(k).Instant = 0.0F;
    }
}

// Clears the values along with switching off, so no results of the stopped run remain in the
// table.
void stopMonitoring(CalcParts& system) {
    SwitchEverythingOff(system);
    resetValues(system.resultants);
}

enum class PassStep { Continue, End };

// Evaluates one equation and applies its kind. End means that monitoring has been switched off and
// the remaining resultants must not be evaluated.
PassStep evaluateResultant(CalcParts& system, int k) {
    GlobalState& global = system.global;
    Resultant& r = resultant(system, k);
    // The evaluator reports a failure by marking the text it is given, so it works on a copy and
    // the stored equation stays usable for the next pass.
    std::string text = r.Internal;
    int status = 0;
    // Cleared so that a "Y" found afterwards comes from this resultant and not from an earlier
    // step.
    global.ReplyFlag.clear();
    EquationContext context = ResultantContext(system);
    float e = EvaluateEquation(context, text, "Y", status);
    if (EvaluationMarked(text, kMalformedMark) || global.ReplyFlag == "Y") {
        // A "Y" already set ends monitoring without a second message. Otherwise the makeup message
        // is shown and the flag set here, so that it also stands after the pass has ended.
        if (global.ReplyFlag != "Y") {
            ShowMessage(system, makeupMessage(r.Source), message_kind::kHaltable);
            global.ReplyFlag = "Y";
        }
        stopMonitoring(system);
        return PassStep::End;
    }
    if (EvaluationMarked(text, kUncomputableMark)) {
        ResultantTables& tables = system.resultants;
        if (MessageDue(tables.Evaluator.messageCounter, tables.MessageInterval)) {
            // Abandoning here switches off but keeps the resultant values, unlike the two paths
            // through stopMonitoring.
            if (ShowMessage(system, valueMessage(r.Source), message_kind::kCycleNotice).abandon) {
                SwitchEverythingOff(system);
                return PassStep::End;
            }
        }
        // The failed value is replaced by the last good one, or by 0 if there was none, and still
        // goes through the kind. A sum therefore counts the old value once more, whether or not a
        // message was due.
        e = r.EquationValue;
    }
    r.EquationValue = e;
    ResultantKindStep(system, k, false, e);
    // The kind step can show messages of its own, so the flag is tested again before going on.
    if (global.ReplyFlag == "Y") {
        stopMonitoring(system);
        return PassStep::End;
    }
    return PassStep::Continue;
}

}  // namespace

std::string ResultantFilePath(const CalcParts& system) {
    return system.global.ProgramDir + "SetupR.Dt" + system.global.TestDigit;
}

// Looks a value up without changing anything, so equations can call it freely during a pass. Das8
// analog, digital and counter points share one row of slots, which is why their symbols lead to
// the same lookup.
float ReadReferencedValue(const CalcParts& system, const ValueReference& reference) {
    const CardTables& cards = system.cards;
    const int card = reference.card;
    const int slot = reference.slot;
    auto fromRows = [&](const auto& rows, bool instant) {
        using Card = std::decay_t<decltype(rows.at(1))>;
        // Card and slot come from equation text and may name something that is not there, so both
        // are checked before the rows are indexed.
        if (!rows.has(card) || slot < 1 || slot > Card::kSlots) {
            return 0.0F;
        }
        const PointValues& values = rows.at(card).values.at(slot);
        return instant ? values.Instant : values.Full;
    };
    switch (reference.symbol) {
        case value_symbol::kDasValue:
        case value_symbol::kDasIoValue:
        case value_symbol::kDasCounterValue:
            return fromRows(cards.Das8, false);
        case value_symbol::kDasInstant:
        case value_symbol::kDasIoInstant:
        case value_symbol::kDasCounterInstant:
            return fromRows(cards.Das8, true);
        case value_symbol::kDasIoState: {
            // Digital bits count from 1 at the first output slot, so that slot is bit 1 and the
            // next one bit 2.
            const int bit = slot - das8_slot::kFirstOutput + 1;
            if (!cards.Das8.has(card) || bit < 1 || bit > das8_slot::kDigitalBits) {
                return 0.0F;
            }
            return static_cast<float>(cards.Das8.at(card).settings.DigitalState.at(bit));
        }
        case value_symbol::kExpValue:
            return fromRows(cards.Exp16, false);
        case value_symbol::kExpInstant:
            return fromRows(cards.Exp16, true);
        case value_symbol::kPioValue:
        // The on/off state of a Pio bit is read from its full value, so both symbols give the same
        // number.
        case value_symbol::kPioState:
            return fromRows(cards.Pio, false);
        case value_symbol::kPioInstant:
            return fromRows(cards.Pio, true);
        case value_symbol::kCtmValue:
            return fromRows(cards.Ctm05, false);
        case value_symbol::kCtmInstant:
            return fromRows(cards.Ctm05, true);
        case value_symbol::kMthermValue:
            return fromRows(cards.Mtherm20, false);
        case value_symbol::kMthermInstant:
            return fromRows(cards.Mtherm20, true);
        // The time covered by one resultant period; the card and slot of the reference are not
        // used.
        case value_symbol::kElapsedTime:
            return static_cast<float>(
                cards.Acquisition.Gaps.SecondsOverNewest(system.resultants.Period));
        case value_symbol::kResultantValue:
        case value_symbol::kResultantInstant: {
            if (slot < 1 || slot > ResultantTables::kCount) {
                return 0.0F;
            }
            // Reads the table as it stands, so within a pass a reference to a lower-numbered
            // resultant gives its new value, and one to a higher number the value from the pass
            // before.
            const Resultant& r = system.resultants.Results.at(slot);
            return reference.symbol == value_symbol::kResultantValue ? r.Full : r.Instant;
        }
        default:
            return 0.0F;
    }
}

// The callbacks hold a reference to system, so the context must not outlive it.
EquationContext ResultantContext(CalcParts& system) {
    ensureToday(system);
    ResultantTables& tables = system.resultants;
    return EquationContext{
        tables.Evaluator,
        [&system](const ValueReference& reference) {
            return ReadReferencedValue(system, reference);
        },
        [&system](std::string_view text, int kind) { ShowMessage(system, text, kind); },
        tables.MessageInterval};
}

void LoadResultantTable(CalcParts& system) {
    ensureToday(system);
    ResultantTables& tables = system.resultants;
    FieldTexts texts;
    // A section that cannot be loaded leaves the tables and the switch as they were.
    if (!LoadSection(system, "ResIn", texts, "", "Y")) {
        return;
    }
    readIntervalAndPeriod(tables, texts);
    for (int k = 1; k <= ResultantTables::kCount; ++k) {
        Resultant& r = tables.Results.at(k);
        r.Name = PadRight(field(texts, resultant_field::Name(k)), kPointNameLength);
        r.Kind = TrimBoth(field(texts, resultant_field::Kind(k)));
        r.Source = TrimBoth(field(texts, resultant_field::Equation(k)));
    }
    const std::string path = ResultantFilePath(system);
    const std::optional<std::vector<std::string>> lines =
        ReadEquationLines(system, path, ResultantTables::kCount);
    // Names, kinds and sources have already been taken over at this point; only the internal
    // equations keep their former text.
    if (!lines) {
        ShowMessage(system, missingFileMessage(path), message_kind::kNotice);
        tables.Switch = "N";
        return;
    }
    tables.Switch = "Y";
    for (int k = 1; k <= ResultantTables::kCount; ++k) {
        const auto index = static_cast<std::size_t>(k - 1);
        // A file with fewer than sixteen lines is filled up with zero equations, so no equation of
        // a previous test remains.
        tables.Results.at(k).Internal =
            index < lines->size() ? (*lines)[index] : std::string(kZeroEquation);
    }
}

bool TakeResultantCell(CalcParts& system, int number, const FieldTexts& texts) {
    if (number < resultant_field::Name(1) || number > resultant_field::Equation(16)) {
        return false;
    }
    // The division groups the fields in threes: 3, 4 and 5 give k = 1, and 6 gives k = 2. It is
    // right only while the form's name, kind and equation fields start at 3, 4 and 5.
    const int k = number / 3;
    Resultant& r = resultant(system, k);
    const std::string& text = field(texts, number);
    if (number == resultant_field::Name(k)) {
        r.Name = PadRight(TrimBoth(text), kPointNameLength);
        return false;
    }
    if (number == resultant_field::Kind(k)) {
        r.Kind = TrimBoth(text);
        return false;
    }
    // What remains is an equation cell. It is translated into a local text, so a rejected equation
    // leaves both Source and Internal as they were.
    std::string internal;
    std::string status = "N";
    TranslateEquation(system, text, internal, status);
    if (status == "R") {
        return true;
    }
    r.Source = TrimBoth(text);
    r.Internal = internal;
    return false;
}

int AcceptResultantTable(CalcParts& system, const FieldTexts& texts) {
    ResultantTables& tables = system.resultants;
    readIntervalAndPeriod(tables, texts);
    for (int k = 1; k <= ResultantTables::kCount; ++k) {
        const int number = resultant_field::Equation(k);
        // A rejection stops the loop at once. Equations before it are already in the tables, but
        // the file still holds the former set.
        if (TakeResultantCell(system, number, texts)) {
            return number;
        }
        tables.Results.at(k).Name =
            PadRight(TrimBoth(field(texts, resultant_field::Name(k))), kPointNameLength);
        tables.Results.at(k).Kind = TrimBoth(field(texts, resultant_field::Kind(k)));
    }
    // The count of failures made by the former equations does not carry over to the new ones.
    tables.Evaluator.messageCounter = 0;
    WriteResultantFile(system);
    return 0;
}

void TranslateResultants(CalcParts& system) {
    for (int k = 1; k <= ResultantTables::kCount; ++k) {
        Resultant& r = resultant(system, k);
        // Without a source there is nothing to translate, and the internal form read from the file
        // stays in force.
        if (r.Source.empty()) {
            continue;
        }
        std::string internal;
        std::string status = "N";
        TranslateEquation(system, r.Source, internal, status);
        if (status != "R") {
            r.Internal = internal;
        }
    }
}

bool CheckEquationFiles(CalcParts& system, std::string_view directory) {
    const std::string digit = system.global.TestDigit;
    const std::string dir(directory);
    // The directory is joined to the file name as it is, so it must end with its separator. Both
    // files are checked before anything is reported, which gives one message even when both fail.
    const bool resultantsMarked =
        fileNamesMissingCard(system, dir + "SetupR.Dt" + digit, ResultantTables::kCount);
    const bool controlsMarked =
        fileNamesMissingCard(system, dir + "SetupEq.Dt" + digit, kControlEquationLines);
    if (!resultantsMarked && !controlsMarked) {
        return true;
    }
    ShowMessage(system, kNotInstalled, message_kind::kNotice);
    SwitchEverythingOff(system);
    // With reset set, the resultant number and the value are ignored.
    ResultantKindStep(system, 1, true, 0.0F);
    return false;
}

void ResultantKindStep(CalcParts& system, int k, bool reset, float value) {
    if (reset) {
        resetValues(system.resultants);
        return;
    }
    const CycleFacts facts = cycleFacts(system);
    Resultant& r = resultant(system, k);
    // Set before the kind is applied, because the default case copies it. Time total and rate
    // later overwrite it with their own contribution.
    r.Instant = value;
    // Only the first letter counts. An empty kind becomes a space and so falls to the default,
    // which shows the equation value unchanged.
    const char kind = r.Kind.empty() ? ' ' : r.Kind.front();
    switch (kind) {
        case 'S':
            runningSum(system, k, facts, value);
            break;
        case 'A':
            runningAverage(system, k, facts, value);
            break;
        case 'X':
            extreme(r, facts, value, true);
            break;
        case 'N':
            extreme(r, facts, value, false);
            break;
        case 'T':
            timeTotal(system, k, facts, value);
            break;
        case 'R':
            rate(system, k, facts, value);
            break;
        default:
            r.Full = r.Instant;
            break;
    }
}

void ResultantPass(CalcParts& system) {
    ResultantTables& tables = system.resultants;
    const AcquisitionState& state = system.cards.Acquisition;
    const int cycle = state.CycleCount;
    // Cycle 0 is computed even while the switch is off.
    if (tables.Switch != "Y" && cycle != 0) {
        return;
    }
    // A new run starts from cleared values before any equation can read them.
    if (cycle <= 1) {
        resetValues(tables);
    }
    // With period 5, the pass runs on cycles 5, 10 and so on, and also on the first cycle, so that
    // values can be shown before a whole period has passed.
    if (cycle % tables.Period != 0 && !state.FirstCycle) {
        return;
    }
    const std::string reply = system.global.ReplyFlag;
    for (int k = 1; k <= ResultantTables::kCount; ++k) {
        if (evaluateResultant(system, k) == PassStep::End) {
            // The saved reply is not put back here, so the caller sees the flag as the ended step
            // left it.
            return;
        }
    }
    system.global.ReplyFlag = reply;
}

}  // namespace vtx
