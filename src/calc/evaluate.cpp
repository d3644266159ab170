#include "calc/evaluate.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "calc/equation_number.h"
#include "calc/equation_symbols.h"
#include "calc/functions.h"
#include "calc/message_interval.h"
#include "calc/psychrometrics.h"
#include "support/messages/message_table.h"
#include "support/strings.h"

namespace vtx {
namespace {

// Range failures of the final value. Check mode speaks of constants because
// no point has been read there.
constexpr std::string_view kConstantsBelowMinimum =
    "Constant numbers evaluated to a value below the minimum -1E+38. ";
constexpr std::string_view kConstantsAboveMaximum =
    "Constant numbers evaluated to a value above the maximum 1E+38. ";
constexpr std::string_view kValueBelowMinimum =
    "A value is below the minimum -1E+38. Resetting to 0.";
constexpr std::string_view kValueAboveMaximum =
    "A value is above the maximum 1E+38. Resetting to 0.";
constexpr int kEnthalpyErrorMessage = 6;  // EVALUATE 6

constexpr int kCheckMessageKind = 0;
constexpr int kEvaluationMessageKind = 201;  // the operator may answer with Esc

// Every value is held within the single-precision value nearest 1E+38.
constexpr double kLargestValue = static_cast<double>(1E+38f);

// Replacement enthalpies when the moist-air calculation fails.
constexpr float kEnglishEnthalpyFallback = 22;  // Btu/lb
constexpr float kSiEnthalpyFallback = 20;       // kJ/kg

constexpr int kMostAdditiveRounds = 500;
constexpr int kMostFactorialDigits = 4;
constexpr int kLargestFactorial = 170;  // 171! exceeds the double range

constexpr std::string_view kComparisonCharacters = "<>=";

enum class Step { Next, Finish, Malformed, Uncomputable };

struct Mode {
    bool evaluates = false;   // reads points and computes functions and enthalpies
    bool valuesOnly = false;  // replaces references, then reads one number
    bool noTrailer = false;
    std::string nested;  // the mode of a parenthesised part
};

Mode ReadMode(std::string_view mode) {
    Mode m;
    m.evaluates = mode == "Y" || mode == "YR" || mode == "YF" || mode == "YFR";
    m.valuesOnly = mode == "YF" || mode == "YFR";
    m.noTrailer = !mode.empty() && mode.back() == 'R';
    m.nested = std::string(mode) + (m.noTrailer ? "" : "R");
    return m;
}

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// A comparison operator found in the text; at is npos when there is none.
struct Operator {
    std::size_t at = std::string::npos;
    std::size_t length = 0;

    bool found() const { return at != std::string::npos; }
    bool rightOf(const Operator& other) const {
        return found() && (!other.found() || at > other.at);
    }
};

Operator Later(const Operator& a, const Operator& b) {
    return b.rightOf(a) ? b : a;
}

bool IsComparisonCharacter(std::string_view text, std::size_t at) {
    return at < text.size() && kComparisonCharacters.find(text[at]) != std::string_view::npos;
}

Operator FirstPair(std::string_view text, std::string_view pair) {
    return {text.find(pair), pair.size()};
}

// A single comparison character counts only when it stands alone.
Operator FirstSingle(std::string_view text, char c) {
    for (auto at = text.find(c); at != std::string_view::npos; at = text.find(c, at + 1)) {
        if (!(at > 0 && IsComparisonCharacter(text, at - 1)) &&
            !IsComparisonCharacter(text, at + 1)) {
            return {at, 1};
        }
    }
    return {};
}

// The operator the comparison stage takes next; the order of the choices
// is the precedence among the comparison operators.
Operator NextComparison(std::string_view text) {
    Operator chosen = Later(FirstPair(text, "<>"), FirstPair(text, ">="));
    const Operator lessEqual = Later(FirstPair(text, "<="), FirstPair(text, "=>"));
    if (lessEqual.rightOf(chosen)) {
        return lessEqual;
    }
    const Operator equal = Later(FirstPair(text, "=<"), FirstSingle(text, '='));
    if (equal.rightOf(chosen)) {
        return equal;
    }
    const Operator single = Later(FirstSingle(text, '<'), FirstSingle(text, '>'));
    return single.rightOf(chosen) ? single : chosen;
}

template <typename T>
bool Compare(std::string_view op, const T& a, const T& b) {
    if (op == "<>") {
        return a != b;
    }
    if (op == ">=" || op == "=>") {
        return a >= b;
    }
    if (op == "<=" || op == "=<") {
        return a <= b;
    }
    if (op == "<") {
        return a < b;
    }
    if (op == ">") {
        return a > b;
    }
    return a == b;
}

std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (auto comma = text.find(','); comma != std::string_view::npos;
         comma = text.find(',', from)) {
        parts.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

// In check mode an enthalpy argument must already be a number as the
// number text writes it.
bool IsCheckedArgument(std::string_view argument) {
    if (!argument.empty() && argument.back() == '.') {
        argument.remove_suffix(1);
    }
    return !argument.empty() && argument == SpliceText(ReadNumber(argument));
}

bool IsSign(char c) {
    return c == '+' || c == '-';
}

// An exponent passes only where the number text puts it: "E" (as written by
// the operator) as the fourth character from the end and past the first
// four; "D" (as spliced in for a computed value) after the first character,
// followed by a sign and the two or three digits of a double's exponent.
bool IsExponentInPlace(std::string_view text, std::size_t at) {
    const std::string_view rest = text.substr(at + 1);
    if (rest.empty() || !IsSign(rest.front())) {
        return false;
    }
    const std::string_view digits = rest.substr(1);
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    if (text[at] == 'E') {
        return digits.size() == 2 && at >= 4;
    }
    return text[at] == 'D' && (digits.size() == 2 || digits.size() == 3);
}

bool IsNumberText(std::string_view text) {
    if (text.empty() || !HasDigit(text)) {
        return false;
    }
    const char first = text.front();
    if (!IsDigit(first) && first != '.' && !IsSign(first)) {
        return false;
    }
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (IsDigit(text[i]) || text[i] == '.') {
            continue;
        }
        return IsExponentInPlace(text, i);
    }
    return true;
}

class Evaluation {
  public:
    Evaluation(EquationContext& context, const Mode& mode, int& status, std::string text)
        : context_(context), mode_(mode), status_(status), text_(std::move(text)) {}

    Step reduce() {
        using Stage = Step (Evaluation::*)();
        static constexpr Stage kStages[] = {
            &Evaluation::replaceValueReferences,
            &Evaluation::stopForValuesOnly,
            &Evaluation::reduceParentheses,
            &Evaluation::applyEnthalpies,
            &Evaluation::applyFunctions,
            &Evaluation::applyFactorials,
            &Evaluation::foldSigns,
            &Evaluation::applyPowers,
            &Evaluation::applyMultiplicative,
            &Evaluation::applyAdditive,
            &Evaluation::applyComparisons,
            &Evaluation::applyLogical,
            &Evaluation::checkLeftover,
        };
        for (const Stage stage : kStages) {
            const Step step = (this->*stage)();
            if (step != Step::Next) {
                return step;
            }
        }
        return Step::Finish;
    }

    float result() {
        const double value = ReadNumber(text_);
        if (value < -kLargestValue) {
            reportRange(mode_.evaluates ? kValueBelowMinimum : kConstantsBelowMinimum);
            return 0;
        }
        if (value > kLargestValue) {
            reportRange(mode_.evaluates ? kValueAboveMaximum : kConstantsAboveMaximum);
            return 0;
        }
        return static_cast<float>(value);
    }

  private:
    bool flag(int position) const {
        const std::string& trailer = context_.state.trailer;
        return static_cast<int>(trailer.size()) >= position && trailer[position - 1] == 'Y';
    }

    int functionCount() const {
        const std::string& trailer = context_.state.trailer;
        if (static_cast<int>(trailer.size()) < kTrailerFunctionCount) {
            return 0;
        }
        const char digit = trailer[kTrailerFunctionCount - 1];
        return IsDigit(digit) ? digit - '0' : 0;
    }

    Step malformed(int status) {
        status_ = status;
        return Step::Malformed;
    }

    void splice(Span span, std::string_view value) {
        text_.replace(span.begin, span.end - span.begin, value);
    }

    void showMessage(std::string_view text, int kind) {
        if (context_.showMessage) {
            context_.showMessage(text, kind);
        }
    }

    void reportThroughInterval(std::string_view text) {
        if (MessageDue(context_.state.messageCounter, context_.messageInterval)) {
            showMessage(text, kEvaluationMessageKind);
        }
    }

    void reportRange(std::string_view text) {
        if (mode_.evaluates) {
            reportThroughInterval(text);
        } else {
            showMessage(text, kCheckMessageKind);
        }
    }

    float readValue(const ValueReference& reference) const {
        return context_.readValue ? context_.readValue(reference) : 0.0f;
    }

    // The operands around a binary operator at [at, at + length); none when
    // either side holds no number.
    std::optional<std::pair<Span, Span>> operands(std::size_t at, std::size_t length) const {
        const Span left{OperandStart(text_, at), at};
        const Span right{at + length, NumberEnd(text_, at + length)};
        if (!HasDigit(textOf(left)) || !HasDigit(textOf(right))) {
            return std::nullopt;
        }
        return std::pair{left, right};
    }

    std::string_view textOf(Span span) const {
        return std::string_view(text_).substr(span.begin, span.end - span.begin);
    }

    double valueOf(Span span) const { return ReadNumber(textOf(span)); }

    // Replaces "a op b" by the value; a value beyond the double range is no value.
    Step spliceResult(Span left, Span right, double value) {
        if (!std::isfinite(value)) {
            return Step::Uncomputable;
        }
        splice({left.begin, right.end}, SpliceText(value));
        return Step::Next;
    }

    Step replaceValueReferences() {
        for (auto open = text_.find('['); open != std::string::npos; open = text_.find('[')) {
            const auto close = text_.find(']', open);
            if (close == std::string::npos) {
                return Step::Malformed;
            }
            const auto reference = ReadValueReference(textOf({open + 1, close}));
            if (!reference) {
                return Step::Malformed;
            }
            const float value = mode_.evaluates ? readValue(*reference) : 1.0f;
            if (!std::isfinite(value)) {
                return Step::Uncomputable;
            }
            splice({open, close + 1}, SpliceText(value));
        }
        return Step::Next;
    }

    Step stopForValuesOnly() {
        if (mode_.valuesOnly) {
            return Step::Finish;
        }
        return !text_.empty() && text_.front() == kMalformedMark ? Step::Malformed : Step::Next;
    }

    Step reduceParentheses() {
        for (auto open = text_.find('('); open != std::string::npos; open = text_.find('(')) {
            const int closing = ClosingParen(text_);
            if (closing == 0) {
                return Step::Malformed;
            }
            const Span whole{open, static_cast<std::size_t>(closing)};
            const std::string inner(textOf({open + 1, whole.end - 1}));
            if (IsPlainNumber(inner)) {
                splice(whole, inner);
                continue;
            }
            std::string nested = inner;
            const float value = EvaluateEquation(context_, nested, mode_.nested, status_);
            if (!nested.empty() && nested.front() == kUncomputableMark) {
                return Step::Uncomputable;
            }
            if (!nested.empty() && nested.front() == kMalformedMark) {
                return Step::Malformed;
            }
            splice(whole, SpliceText(value));
        }
        return IsPlainNumber(text_) ? Step::Finish : Step::Next;
    }

    float enthalpy(std::string_view name, const std::vector<std::string_view>& arguments) {
        const int units = name == kEnthalpySi ? kSiUnits : 1;
        const auto value = MoistAirEnthalpy(static_cast<float>(ReadNumber(arguments[0])),
                                            static_cast<float>(ReadNumber(arguments[1])),
                                            static_cast<float>(ReadNumber(arguments[2])), units);
        if (value) {
            return *value;
        }
        reportThroughInterval(MessageText(MessageModule::Evaluate, kEnthalpyErrorMessage));
        return units == kSiUnits ? kSiEnthalpyFallback : kEnglishEnthalpyFallback;
    }

    Step applyEnthalpies() {
        constexpr std::size_t kNameLength = 3;
        constexpr std::size_t kShortestCall = 9;  // "HI!{1,2,3}" from name to "}"
        for (auto brace = text_.find('{'); brace != std::string::npos && brace >= kNameLength;
             brace = text_.find('{')) {
            const std::size_t start = brace - kNameLength;
            const auto close = text_.find('}', start);
            if (close == std::string::npos || close - start < kShortestCall) {
                return malformed(evaluation_status::kEnthalpyBraces);
            }
            const std::string_view name = textOf({start, brace});
            if (name != kEnthalpyEnglish && name != kEnthalpySi) {
                return malformed(evaluation_status::kEnthalpyBraces);
            }
            const auto arguments = SplitAtCommas(textOf({brace + 1, close}));
            if (arguments.size() != 3) {
                return malformed(evaluation_status::kEnthalpyArgument);
            }
            float value = 1;
            for (const std::string_view argument : arguments) {
                const bool single =
                    mode_.evaluates ? IsOneNumber(argument) : IsCheckedArgument(argument);
                if (!single) {
                    return malformed(evaluation_status::kEnthalpyArgument);
                }
            }
            if (mode_.evaluates) {
                value = enthalpy(name, arguments);
            }
            splice({start, close + 1}, SpliceText(value));
        }
        return Step::Next;
    }

    // The first function, in slot order, whose name occurs in the text.
    std::pair<int, std::size_t> firstFunction() const {
        for (int slot = 1; slot <= kFunctionCount; ++slot) {
            const auto at = text_.find(FunctionName(slot));
            if (at != std::string::npos) {
                return {slot, at};
            }
        }
        return {0, std::string::npos};
    }

    // Parentheses are gone by now, so a call reads "SIN0.5": the argument is
    // the number right after the name.
    Step applyFunctions() {
        const int count = functionCount();
        for (int applied = 0; applied < count; ++applied) {
            const auto [slot, at] = firstFunction();
            if (slot == 0) {
                break;
            }
            const Span argument{at + FunctionName(slot).size(),
                                NumberEnd(text_, at + FunctionName(slot).size())};
            if (!HasDigit(textOf(argument))) {
                return Step::Malformed;
            }
            double value = 1;
            if (mode_.evaluates) {
                const auto computed = ApplyFunction(slot, valueOf(argument));
                if (!computed) {
                    return Step::Uncomputable;
                }
                value = *computed;
            }
            splice({at, argument.end}, SpliceText(value));
        }
        return Step::Next;
    }

    Step applyFactorials() {
        for (auto bang = text_.find('!'); bang != std::string::npos; bang = text_.find('!')) {
            std::size_t start = bang;
            while (start > 0 && IsDigit(text_[start - 1])) {
                --start;
            }
            const std::size_t digits = bang - start;
            if (digits == 0) {
                return Step::Malformed;
            }
            if (digits > kMostFactorialDigits) {
                return malformed(evaluation_status::kFactorialDigits);
            }
            const int n = static_cast<int>(DigitsToLong(textOf({start, bang})));
            if (n > kLargestFactorial) {
                return Step::Uncomputable;
            }
            splice({start, bang + 1}, SpliceText(Factorial(n)));
        }
        return Step::Next;
    }

    // A "--" or "+-" right before the base of a power keeps its second sign
    // with that base: 2--3^2 is 2-(-3)^2.
    bool signBelongsToPowerBase(std::size_t from) const {
        const auto caret = text_.find('^', from);
        return caret != std::string::npos &&
               textOf({from, caret}).find_first_not_of("0123456789.") == std::string_view::npos;
    }

    Step foldSigns() {
        for (std::size_t i = 0; i + 1 < text_.size(); ++i) {
            if (!IsSign(text_[i]) || !IsSign(text_[i + 1])) {
                continue;
            }
            const bool negatesSecond = text_[i + 1] == '-';
            if (negatesSecond && signBelongsToPowerBase(i + 2)) {
                continue;
            }
            text_.replace(i, 2, text_[i] == text_[i + 1] ? "+" : "-");
        }
        return Step::Next;
    }

    // The leftmost power first: 2^3^2 is (2^3)^2.
    Step applyPowers() {
        for (auto caret = text_.find('^'); caret != std::string::npos; caret = text_.find('^')) {
            if (caret == 0) {
                return malformed(evaluation_status::kLeadingPower);
            }
            const auto sides = operands(caret, 1);
            if (!sides) {
                return Step::Malformed;
            }
            double base = valueOf(sides->first);
            const double exponent = valueOf(sides->second);
            if (exponent < 1 && base < 0) {
                base = 0;
            }
            if (const Step step =
                    spliceResult(sides->first, sides->second, std::pow(base, exponent));
                step != Step::Next) {
                return step;
            }
        }
        return Step::Next;
    }

    static std::optional<double> multiply(char op, double a, double b) {
        if (op == '*') {
            return a * b;
        }
        if (op == '/') {
            return b != 0 ? std::optional<double>(a / b) : std::nullopt;
        }
        const auto dividend = ToLong(a);
        const auto divisor = ToLong(b);
        if (!dividend || !divisor || *divisor == 0) {
            return std::nullopt;
        }
        return static_cast<double>(*dividend / *divisor);  // truncates toward zero
    }

    std::size_t firstMultiplicative() const {
        const auto at = std::find_if(text_.begin(), text_.end(),
                                     [](char c) { return c == '*' || c == '/' || c == '\\'; });
        return at == text_.end() ? std::string::npos : static_cast<std::size_t>(at - text_.begin());
    }

    Step applyMultiplicative() {
        if (!flag(kTrailerMultiplicative)) {
            return Step::Next;
        }
        for (auto op = firstMultiplicative(); op != std::string::npos; op = firstMultiplicative()) {
            if (op == 0) {
                return malformed(evaluation_status::kLeadingMultiplicative);
            }
            const auto sides = operands(op, 1);
            if (!sides) {
                return Step::Malformed;
            }
            const auto value = multiply(text_[op], valueOf(sides->first), valueOf(sides->second));
            if (!value) {
                return Step::Uncomputable;
            }
            if (const Step step = spliceResult(sides->first, sides->second, *value);
                step != Step::Next) {
                return step;
            }
        }
        return Step::Next;
    }

    // A sign is binary only right after a number: a sign after an operator,
    // a comparison or an exponent letter belongs to the number after it.
    std::size_t firstBinarySign() const {
        for (std::size_t i = 1; i < text_.size(); ++i) {
            const char before = text_[i - 1];
            if (IsSign(text_[i]) && (IsDigit(before) || before == '.')) {
                return i;
            }
        }
        return std::string::npos;
    }

    Step applyAdditive() {
        if (!flag(kTrailerAdditive)) {
            return Step::Next;
        }
        for (int round = 0; !IsOneNumber(text_); ++round) {
            const std::size_t op = firstBinarySign();
            if (op == std::string::npos) {
                break;
            }
            if (round == kMostAdditiveRounds) {
                return Step::Malformed;
            }
            const auto sides = operands(op, 1);
            if (!sides) {
                return Step::Malformed;
            }
            const double a = valueOf(sides->first);
            const double b = valueOf(sides->second);
            if (const Step step =
                    spliceResult(sides->first, sides->second, text_[op] == '+' ? a + b : a - b);
                step != Step::Next) {
                return step;
            }
        }
        return Step::Next;
    }

    // Quoted texts on both sides of the operator at [at, at + length).
    std::optional<std::pair<Span, Span>> quotedOperands(std::size_t at, std::size_t length) const {
        const std::size_t close = at - 1;
        const auto open = close > 0 ? text_.rfind('"', close - 1) : std::string::npos;
        const std::size_t right = at + length;
        if (open == std::string::npos || right >= text_.size() || text_[right] != '"') {
            return std::nullopt;
        }
        const auto end = text_.find('"', right + 1);
        if (end == std::string::npos) {
            return std::nullopt;
        }
        return std::pair{Span{open, close + 1}, Span{right, end + 1}};
    }

    Step compareTexts(const Operator& op) {
        const auto sides = quotedOperands(op.at, op.length);
        if (!sides) {
            return Step::Malformed;
        }
        const auto inside = [this](Span quoted) {
            return std::string(textOf({quoted.begin + 1, quoted.end - 1}));
        };
        const bool holds = Compare(textOf({op.at, op.at + op.length}), inside(sides->first),
                                   inside(sides->second));
        return spliceResult(sides->first, sides->second, holds ? -1.0 : 0.0);
    }

    Step compareNumbers(const Operator& op) {
        const auto sides = operands(op.at, op.length);
        if (!sides) {
            return Step::Malformed;
        }
        const bool holds = Compare(textOf({op.at, op.at + op.length}), valueOf(sides->first),
                                   valueOf(sides->second));
        return spliceResult(sides->first, sides->second, holds ? -1.0 : 0.0);
    }

    Step applyComparisons() {
        if (!flag(kTrailerComparison)) {
            return Step::Next;
        }
        for (Operator op = NextComparison(text_); op.found(); op = NextComparison(text_)) {
            if (op.at == 0) {
                return malformed(evaluation_status::kLeadingComparison);
            }
            const Step step = text_[op.at - 1] == '"' ? compareTexts(op) : compareNumbers(op);
            if (step != Step::Next) {
                return step;
            }
        }
        return Step::Next;
    }

    Step applyLogical(std::string_view name, long (*combine)(long, long)) {
        for (auto at = text_.find(name); at != std::string::npos; at = text_.find(name)) {
            const auto sides = operands(at, name.size());
            if (!sides) {
                return Step::Malformed;
            }
            const auto a = ToLong(valueOf(sides->first));
            const auto b = ToLong(valueOf(sides->second));
            if (!a || !b) {
                return Step::Uncomputable;
            }
            splice({sides->first.begin, sides->second.end},
                   SpliceText(static_cast<double>(combine(*a, *b))));
        }
        return Step::Next;
    }

    Step applyLogical() {
        const Step step = applyLogical(kInternalAnd, [](long a, long b) { return a & b; });
        return step != Step::Next ? step : applyLogical(kOr, [](long a, long b) { return a | b; });
    }

    Step checkLeftover() { return IsNumberText(text_) ? Step::Finish : Step::Malformed; }

    EquationContext& context_;
    const Mode& mode_;
    int& status_;
    std::string text_;
};

}  // namespace

float EvaluateEquation(EquationContext& context, std::string& text, std::string_view mode,
                       int& status) {
    const Mode m = ReadMode(mode);
    std::string working;
    bool plainNumber = false;
    if (m.noTrailer) {
        working = TrimBoth(text);
    } else {
        if (text.empty()) {
            text = kEmptyEquation;
            return 0;
        }
        if (text.size() < static_cast<std::size_t>(kTrailerLength)) {
            text.insert(0, 1, kMalformedMark);
            return 0;
        }
        const std::size_t split = text.size() - kTrailerLength;
        working = text.substr(0, split);
        context.state.trailer = text.substr(split);
        plainNumber = context.state.trailer[kTrailerPlainNumber - 1] == 'Y';
    }
    Evaluation evaluation(context, m, status, std::move(working));
    const Step step = plainNumber ? Step::Finish : evaluation.reduce();
    if (step == Step::Malformed || step == Step::Uncomputable) {
        text.insert(0, 1, step == Step::Malformed ? kMalformedMark : kUncomputableMark);
        return 0;
    }
    return evaluation.result();
}

}  // namespace vtx
