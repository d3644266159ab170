// The equation evaluator rewrites the equation's text stage by stage on every
// evaluation. These measure one evaluation and a whole resultant pass, and run
// the same expressions through a compiled-expression parser for comparison.

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/card_tables.h"
#include "app/system.h"
#include "calc/evaluate.h"
#include "calc/resultants.h"
#include "calc/translate.h"
#include "platform/virtual_machine.h"
#include "temp_directory.h"

namespace {

// A source equation in the program's language and the same expression for the
// compiled parser, over the points TIN, TOUT, FLOW and PRESS.
struct Expression {
    std::string_view source;
    std::string_view compiled;
};

// The example of the equation language: a difference, a quotient, a named
// constant and a function of an instant value.
constexpr Expression kExample{"TIN-TOUT/2+@PI*SIN(I.FLOW)", "TIN-TOUT/2+_pi*sin(FLOW)"};
// Ten binary operators over four point references.
constexpr Expression kTenOperators{"TIN*2+TOUT/3-FLOW*1.5+PRESS-4/TIN+7*FLOW",
                                   "TIN*2+TOUT/3-FLOW*1.5+PRESS-4/TIN+7*FLOW"};

constexpr std::array<std::string_view, 4> kPoints = {"TIN    ", "TOUT   ", "FLOW   ", "PRESS  "};
constexpr std::array<float, 4> kValues = {71.5F, 64.25F, 12.0F, 30.5F};

// A test with one DAS-8 card whose first inputs are the four points, on a
// virtual machine over a scratch directory.
class EquationBench {
  public:
    EquationBench()
        : home_(vtx::MakeTempDirectory("vantrix-eq")),
          vm_(home_),
          machine_(vm_.machine()),
          system_(machine_, "") {
        system_.global.ProgramDir = "C:\\";
        system_.settings.Das8.count = 1;
        system_.cards.Das8.recreate(1);
        vtx::Das8Card& card = system_.cards.Das8.at(1);
        card.settings.StartChannel = 1;
        card.settings.EndChannel = static_cast<int>(kPoints.size());
        for (std::size_t i = 0; i < kPoints.size(); ++i) {
            const int slot = static_cast<int>(i) + 1;
            card.settings.Names.at(slot) = std::string(kPoints[i]);
            card.values.at(slot).Full = kValues[i];
            card.values.at(slot).Instant = kValues[i];
        }
        system_.cards.Acquisition.Gaps.Fill(1);
    }
    ~EquationBench() {
        if (!home_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(home_, ignored);
        }
    }
    EquationBench(const EquationBench&) = delete;
    EquationBench& operator=(const EquationBench&) = delete;

    vtx::System& system() { return system_; }

    std::string internal(std::string_view source) {
        std::string text;
        std::string status = "N";
        vtx::TranslateEquation(system_, source, text, status);
        return text;
    }

  private:
    std::filesystem::path home_;
    vtx::VirtualMachine vm_;
    vtx::Machine machine_;
    vtx::System system_;
};

void evaluateEquation(benchmark::State& state, const Expression& expression) {
    EquationBench bench;
    const std::string internal = bench.internal(expression.source);
    vtx::EquationContext context = vtx::ResultantContext(bench.system());
    float value = 0.0F;
    for (auto _ : state) {
        std::string text = internal;
        int status = 0;
        value = vtx::EvaluateEquation(context, text, "Y", status);
        benchmark::DoNotOptimize(value);
    }
    state.counters["value"] = value;
}

// The compiled parser with its variables bound once, as a program would use it.
class CompiledExpression {
  public:
    explicit CompiledExpression(std::string_view text) {
        for (std::size_t i = 0; i < kPoints.size(); ++i) {
            values_[i] = kValues[i];
            std::string name(kPoints[i]);
            name.erase(name.find_last_not_of(' ') + 1);
            parser_.DefineVar(name, &values_[i]);
        }
        parser_.SetExpr(std::string(text));
    }
    double evaluate() { return parser_.Eval(); }

  private:
    mu::Parser parser_;
    std::array<double, kPoints.size()> values_{};
};

void compiledParser(benchmark::State& state, const Expression& expression) {
    CompiledExpression parser(expression.compiled);
    double value = 0.0;
    for (auto _ : state) {
        value = parser.evaluate();
        benchmark::DoNotOptimize(value);
    }
    state.counters["value"] = value;
}

// Sixteen resultants of the ten-operator equation, computed every cycle.
void resultantPass(benchmark::State& state) {
    EquationBench bench;
    vtx::System& system = bench.system();
    const std::string internal = bench.internal(kTenOperators.source);
    for (int k = 1; k <= vtx::ResultantTables::kCount; ++k) {
        vtx::Resultant& resultant = system.resultants.Results.at(k);
        resultant.Name = "RES_" + std::to_string(k);
        resultant.Kind = "I";
        resultant.Internal = internal;
    }
    for (auto _ : state) {
        system.cards.Acquisition.CycleCount = 2;
        vtx::ResultantPass(system);
        benchmark::DoNotOptimize(system.resultants.Results.at(16).Full);
    }
}

void compiledPass(benchmark::State& state) {
    std::vector<std::unique_ptr<CompiledExpression>> parsers;
    for (int k = 1; k <= vtx::ResultantTables::kCount; ++k) {
        parsers.push_back(std::make_unique<CompiledExpression>(kTenOperators.compiled));
    }
    for (auto _ : state) {
        double sum = 0.0;
        for (const auto& parser : parsers) {
            sum += parser->evaluate();
        }
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK_CAPTURE(evaluateEquation, Example, kExample);
BENCHMARK_CAPTURE(compiledParser, Example, kExample);
BENCHMARK_CAPTURE(evaluateEquation, TenOperators, kTenOperators);
BENCHMARK_CAPTURE(compiledParser, TenOperators, kTenOperators);
BENCHMARK(resultantPass);
BENCHMARK(compiledPass);
