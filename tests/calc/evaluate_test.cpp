/*
 * Takes expressions through the whole chain: point names become value references, the text is
 * normalised into an internal form, and that form is evaluated if its status is good. A table of
 * edge cases checks values, failure marks and statuses, and the tests after it look at the
 * internal form, the messages, the evaluation modes and the values fed in for points. The
 * fixture's evaluator state and its list of shown messages last for a whole test, so one run can
 * influence the next.
 */
#include "calc/evaluate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acquisition/card_tables.h"
#include "calc/equation.h"
#include "calc/resultants.h"
#include "calc/translate.h"

namespace vtx {
namespace {

// A fixed day number keeps @TODAY repeatable: "@TODAY+1" normalises to "5000+1".
constexpr int kToday = 5000;

// DAS-8 card 1 with the points T1, T2, T3 and T on its inputs 1..4.
CardTables FourPointCard() {
    CardTables cards;
    cards.Das8.recreate(1);
    Das8Settings& settings = cards.Das8.at(1).settings;
    settings.StartChannel = 1;
    settings.EndChannel = 4;
    const char* names[] = {"T1", "T2", "T3", "T"};
    for (int slot = 1; slot <= 4; ++slot) {
        settings.Names.at(slot) = names[slot - 1];
    }
    return cards;
}

struct Shown {
    std::string text;
    int kind;
};

class EquationTest : public ::testing::Test {
  protected:
    CardTables cards = FourPointCard();
    ResultantTables resultants;
    EvaluatorState state{"", 0, kToday};
    std::vector<Shown> shown;
    // Built from state, which therefore has to be declared first. A point reads as ten times its
    // slot, so T1 to T3 are 10, 20 and 30 and T is 40. Messages are collected in shown instead of
    // reaching a screen.
    EquationContext context{state,
                            [](const ValueReference& r) { return static_cast<float>(r.slot * 10); },
                            [this](std::string_view text, int kind) {
                                shown.push_back({std::string(text), kind});
                            },
                            1};

    struct Outcome {
        NormalisedEquation normalised;
        std::string text;  // as the evaluation left it
        float value = 0;
    };

    // Substitutes, normalises and, if that succeeded, evaluates. An equation that fails
    // normalisation is not evaluated and keeps the value 0.
    Outcome run(const std::string& expression, std::string_view mode) {
        Outcome outcome{
            NormaliseEquation(SubstitutePointNames(cards, resultants, expression), kToday), {}, 0};
        // The evaluation works on this copy and may change it, for instance by putting a failure
        // mark in front, while normalised.text stays as normalisation left it.
        outcome.text = outcome.normalised.text;
        if (outcome.normalised.status == equation_status::kGood) {
            int status = 0;
            outcome.value = EvaluateEquation(context, outcome.text, mode, status);
        }
        return outcome;
    }
};

// What a row expects: a value (within tolerance), a failure mark, or a
// normalisation status.
struct EdgeCase {
    std::string expression;
    // Points count as 1 in mode "N": T1/(T2+T3) gives 1/(1+1) = 0.5 there, where the fixture's
    // values would give 10/50, and T1/(T2-T3) becomes a division by zero.
    std::string mode;  // "N" checks, "Y" evaluates
    float value;
    float tolerance;
    char mark;   // '%' or '&' before the text, 0 for none
    int status;  // normalisation status
};

// With a tolerance of 0, EXPECT_NEAR accepts nothing but the equal value.
constexpr float kExact = 0;

// The first rows fix the order of operations. Powers go from left to right, so 2^3^2 is 8^2 = 64.
// A sign belongs to its number before the power is taken, so -8^2 is 64 and 2--3^2 is 2-9 = -7.
// Integer division rounds its operands first: 7.6\\2 is 8\\2 = 4. True is -1, and "=" is worked
// out before ">": in 3>2=0 the 2=0 gives 0 and 3>0 gives -1.
const std::vector<EdgeCase> kEdgeCases{
    {"5-3*2", "Y", -1, kExact, 0, 0},
    {"2^3^2", "Y", 64, kExact, 0, 0},
    {"2--3", "Y", 5, kExact, 0, 0},
    {"2--3^2", "Y", -7, kExact, 0, 0},
    {"-2^0.5", "Y", 0, kExact, 0, 0},
    {"(-8)^2", "Y", 64, kExact, 0, 0},
    {"-8^2", "Y", 64, kExact, 0, 0},
    {"7\\2", "Y", 3, kExact, 0, 0},
    {"7.6\\2", "Y", 4, kExact, 0, 0},
    {"1/0", "Y", 0, kExact, '&', 0},
    {"7\\0", "Y", 0, kExact, '&', 0},
    {"3>2", "Y", -1, kExact, 0, 0},
    {"3>2=0", "Y", -1, kExact, 0, 0},
    {"LOG(100)", "Y", 2, kExact, 0, 0},
    {"LN(0)", "Y", 0, kExact, '&', 0},
    {"SQR(-1)", "Y", 0, kExact, '&', 0},
    {"ARCTANH(0.5)", "Y", 0.5493f, 0.00005f, 0, 0},
    {"5!", "Y", 120, kExact, 0, 0},
    {"171!", "Y", 0, kExact, '&', 0},
    {"12345!", "Y", 0, kExact, '%', 0},
    {"@PI", "Y", 3.1415927f, kExact, 0, 0},
    {"2@PIX", "N", 0, kExact, '%', equation_status::kConstantOperator},
    {"SIN 0.5", "N", 0, kExact, '%', equation_status::kFunctionParentheses},
    {"(1+2", "N", 0, kExact, '%', equation_status::kParentheses},
    {"@HX{1,2,3}", "N", 0, kExact, '%', equation_status::kUnknownFunction},
    {"ARCSIN(0.5)+SIN(0.5)", "Y", 1.0030f, 0.00005f, 0, 0},
    {"T1/(T2-T3)", "N", 0, kExact, '&', 0},
    {"T1/(T2+T3)", "N", 0.5f, kExact, 0, 0},
    {"1E30*1E10", "Y", 0, kExact, 0, 0},
    {"1E30*1E10", "N", 0, kExact, 0, 0},
    {"1.2345E+10", "Y", 1.2345E+10f, kExact, 0, 0},
    {"1E39", "Y", 0, kExact, '%', 0},
    {"1.5E+10", "Y", 0, kExact, '%', 0},
    {"@HI{70,50,30}", "Y", 25.27f, 0.01f, 0, 0},
    {"@HS{25,50,101}", "Y", 50.22f, 0.01f, 0, 0},
    {"@HS{25,150,101}", "Y", 20, kExact, 0, 0},
    {"@HI{T+1,50,30}", "N", 0, kExact, '%', 0},
    {"SIN(1)+SIN(1)+SIN(1)+SIN(1)+SIN(1)+SIN(1)+SIN(1)+SIN(1)+SIN(1)+SIN(1)", "N", 0, kExact, '%',
     0},
    {"", "Y", 0, kExact, 0, 0},
};

TEST_F(EquationTest, EdgeCasesGiveTheirResults) {
    for (const EdgeCase& row : kEdgeCases) {
        SCOPED_TRACE("expression \"" + row.expression + "\" in mode " + row.mode);
        const Outcome outcome = run(row.expression, row.mode);
        EXPECT_EQ(outcome.normalised.status, row.status);
        // A rejected equation was not evaluated, so its mark is looked for in the normalised text,
        // and the value is not compared.
        if (row.status != equation_status::kGood) {
            EXPECT_EQ(outcome.normalised.text.front(), '%');
            continue;
        }
        // Reduces the first character to a mark or 0. There is always a first character, since
        // even an empty expression normalises to a zero with its trailer.
        EXPECT_EQ(
            outcome.text.front() == '%' || outcome.text.front() == '&' ? outcome.text.front() : 0,
            row.mark)
            << outcome.text;
        EXPECT_NEAR(outcome.value, row.value, row.tolerance) << outcome.text;
    }
}

// The internal form is the expression, five blanks, four Y/N flags and a digit. A bare number such
// as 0 sets the first flag, a sum the third, and the digit is 2 for the two functions ARCSIN and
// SIN.
TEST_F(EquationTest, InternalFormHoldsConstantDigitsAndTrailer) {
    EXPECT_EQ(run("@PI", "Y").normalised.text, "3.14159265358979323846     NNNN0");
    EXPECT_EQ(run("ARCSIN(0.5)+SIN(0.5)", "N").normalised.text, "ARCSIN(0.5)+SIN(0.5)     NNYN2");
    std::string empty;
    int status = 0;
    // This empty text has not been normalised; the evaluation itself replaces it with the form of
    // zero.
    EXPECT_EQ(EvaluateEquation(context, empty, "Y", status), 0);
    EXPECT_EQ(empty, "0     YNNN0");
    EXPECT_EQ(run("0", "Y").normalised.text, "0     YNNN0");
    EXPECT_EQ(run("3@AND1", "Y").normalised.text, "3@ANd1     NNNN0");
}

// The product 1E40 lies above the limit in both modes and gives 0 without a mark on the text, so
// the message is what tells the user. Its wording and its kind depend on the mode.
TEST_F(EquationTest, RangeFailuresSpeakForTheirMode) {
    // With the counter at 1 the first failure already shows its message.
    state.messageCounter = 1;
    run("1E30*1E10", "Y");
    run("1E30*1E10", "N");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "A value is above the maximum 1E+38. Resetting to 0.");
    EXPECT_EQ(shown[0].kind, 201);
    EXPECT_EQ(shown[1].text, "Constant numbers evaluated to a value above the maximum 1E+38. ");
    EXPECT_EQ(shown[1].kind, 0);
}

TEST_F(EquationTest, EnthalpyFailureIsReportedAndReplaced) {
    state.messageCounter = 1;
    // A humidity of 150 % has no enthalpy, so the fixed 22 takes its place. The table holds the SI
    // counterpart, where @HS{25,150,101} gives 20.
    EXPECT_EQ(run("@HI{70,150,30}", "Y").value, 22);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "An enthalpy calculation is in error. Resetting to 22 Btu/#. ");
}

// Mode "YF" stops after the first number: T2 is 20 and the "+1" is not added. Mode "Y" computes
// the whole sum.
TEST_F(EquationTest, ValuesOnlyModeReadsTheFirstNumber) {
    const Outcome outcome = run("T2+1", "YF");
    EXPECT_EQ(outcome.value, 20);
    EXPECT_EQ(run("T2+1", "Y").value, 21);
}

// With 10, 20 and 30 for T1 to T3, the first line is 30-20 = 10. T1>5 is true (-1) and T2<5 false
// (0), so @AND gives 0 and @OR gives -1. Quoted texts compare by their characters.
TEST_F(EquationTest, PointValuesEnterEveryStage) {
    EXPECT_EQ(run("T3-T1*2", "Y").value, 10);
    EXPECT_EQ(run("(T1>5)@AND(T2<5)", "Y").value, 0);
    EXPECT_EQ(run("(T1>5)@OR(T2<5)", "Y").value, -1);
    EXPECT_EQ(run("\"AB\"<\"AC\"", "Y").value, -1);
}

TEST_F(EquationTest, NegativeValuesKeepTheirSign) {
    // Points now read as -1, -2 and -3. In 2-T3 the minus sign meets a negative value, and the
    // result must be 2+3 = 5.
    context.readValue = [](const ValueReference& r) { return -static_cast<float>(r.slot); };
    EXPECT_EQ(run("T1+T2", "Y").value, -3);
    EXPECT_EQ(run("2-T3", "Y").value, 5);
    EXPECT_EQ(run("1>T1+1", "Y").value, -1);
    EXPECT_EQ(run("T2*T3", "Y").value, 6);
}

// A value such as 1.5E+20 carries a plus sign that must not be taken for an addition. T1*2-T1
// leaves T1, and (T1+T1)/T2 is 3E+20/3E+20 = 1.
TEST_F(EquationTest, LargeValuesTravelInExponentForm) {
    context.readValue = [](const ValueReference& r) {
        return 1.5E+20f * static_cast<float>(r.slot);
    };
    EXPECT_FLOAT_EQ(run("T1*2-T1", "Y").value, 1.5E+20f);
    EXPECT_FLOAT_EQ(run("(T1+T1)/T2", "Y").value, 1);
    EXPECT_FLOAT_EQ(run("T1^0.5", "Y").value, 1.2247449E+10f);
}

// Calls NormaliseEquation directly, so the cases can hold broken references such as
// "[DASVAL!(1,2)" that name substitution would not write.
TEST_F(EquationTest, NormalisationRejectsBrokenStructure) {
    const std::vector<std::pair<std::string, int>> cases{
        {"[FOO(1,2)]+1", equation_status::kValueReference},
        {"[DASVAL!(1,2)+1", equation_status::kValueReference},
        {"HI!{1,2,3", equation_status::kBraces},
        {"X{1,2,3}", equation_status::kUnknownFunction},
        {"@E(2)", equation_status::kConstantOperator},
        {"SIN(1)+COSH(1)", equation_status::kGood},
    };
    for (const auto& [text, status] : cases) {
        EXPECT_EQ(NormaliseEquation(text, kToday).status, status) << text;
    }
    EXPECT_EQ(NormaliseEquation("@TODAY+1", kToday).text, "5000+1     NNYN0");
}

}  // namespace
}  // namespace vtx
