// One control pass over a full Control Operation Table: 24 entries in use of
// every kind the engine decides (on/off and equation control of PIO bits,
// equation control of the DAS-8 outputs, proportional and equation control
// of MAO-8 outputs), in real mode on simulated cards, so that every port
// write of the pass is made. The level update before it is part of the step.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/system.h"
#include "calc/translate.h"
#include "control/output_pass.h"
#include "platform/virtual_machine.h"
#include "sim/sim_cards.h"
#include "support/strings.h"
#include "temp_directory.h"

namespace {

constexpr int kDas8Base = 768;
constexpr int kPioBase = 784;
constexpr int kMetraBusBase = 816;

class ControlPassBench {
  public:
    ControlPassBench()
        : home_(vtx::MakeTempDirectory("vantrix-control")),
          vm_(home_),
          machine_(vm_.machine()),
          system_(machine_, "") {
        system_.global.ProgramDir = "C:\\";
        system_.global.DataDir = "C:\\";
        system_.settings.DemoMode = false;
        system_.settings.ControlKey = "Y";
        installCards();
        nameInputs();
        fillTable();
        system_.run.control = vtx::ControlState::On;
    }
    ~ControlPassBench() {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    ControlPassBench(const ControlPassBench&) = delete;
    ControlPassBench& operator=(const ControlPassBench&) = delete;

    // One cycle later: every proportional step is due.
    void pass() {
        vm_.clock.advance(std::chrono::seconds(1));
        vtx::ControlStep(system_);
    }

    // The entries still under automatic control: an equation that failed
    // would have taken its entry out and made the passes cheaper.
    int automatic() const {
        int count = 0;
        for (int k = 1; k <= system_.control.Count; ++k) {
            count += system_.control.at(k).State == "AUT" ? 1 : 0;
        }
        return count;
    }

  private:
    void installCards() {
        vtx::CardTables& cards = system_.cards;
        system_.settings.Das8.count = 1;
        cards.Das8.recreate(1);
        cards.Das8.at(1).settings.BaseAddress = kDas8Base;
        cards.Pio.recreate(1);
        cards.Pio.at(1).settings.BaseAddress = kPioBase;
        cards.Pio.at(1).settings.ControlWord = "xxx10x01";
        cards.Mao8.recreate(1);
        vtx::Mao8Settings& mao = cards.Mao8.at(1).settings;
        mao.InterfaceCard = 1;
        mao.StartOutput = 1;
        mao.EndOutput = vtx::Mao8Settings::kOutputs;
        for (int output = 1; output <= vtx::Mao8Settings::kOutputs; ++output) {
            mao.RangeLetter.at(output) = output % 2 == 0 ? "V" : "I";
        }
        system_.settings.MetraBus.count = 1;
        system_.settings.MetraBus.baseAddress(1) = kMetraBusBase;
        system_.settings.Mao8Count = 1;
        vtx::SimCardsConfig config;
        config.das8.push_back({kDas8Base, {}});
        config.pio.push_back({kPioBase, {}});
        vtx::SimMetraBusSettings bus;
        bus.mao8.push_back({0, {}});
        config.metraBus.push_back({kMetraBusBase, bus});
        sim_ = vtx::InstallSimCards(vm_.bus, vm_.clock, config);
    }

    // The measured points: DAS-8 inputs 1 and 2.
    void nameInputs() {
        vtx::Das8Card& card = system_.cards.Das8.at(1);
        card.settings.StartChannel = 1;
        card.settings.EndChannel = 2;
        card.settings.Names.at(1) = "ROOM   ";
        card.settings.Names.at(2) = "OVEN   ";
        card.values.at(1).Full = 26.0F;
        card.values.at(2).Full = 140.0F;
    }

    vtx::ControlEntry& entry(int k, std::string_view type, int slot, std::string_view control) {
        vtx::ControlEntry& e = system_.control.at(k);
        e.Name = vtx::PadRight("OUT" + std::to_string(k), vtx::kPointNameLength);
        e.CardType = std::string(type);
        e.CardNumber = "1";
        const std::string channel = std::to_string(slot);
        e.Channel = std::string(2 - channel.size(), ' ') + channel;
        e.PortKind = type == vtx::control::kMao ? "A" : "D";
        e.State = "AUT";
        e.ControlType = std::string(control);
        e.Equation.Blocks.at(1).StartTime = -60;  // block 1 at every moment
        return e;
    }

    void equation(vtx::ControlEntry& e, int slot, std::string_view source) {
        std::string status = "N";
        vtx::TranslateEquation(system_, source, e.Slots.at(slot), status);
    }

    // PIO bits 9..16 on/off, 21..24 by equation; OP1..OP4 by equation;
    // MAO-8 outputs 1..5 by PID, 6..8 by equation.
    void fillTable() {
        int k = 0;
        for (int bit = 9; bit <= 16; ++bit) {
            vtx::ControlEntry& e = entry(++k, vtx::control::kPio, bit, "O");
            e.OnOff.WindowMode = 1;
            e.OnOff.OnValue.at(1) = 27.0F;
            e.OnOff.OffValue.at(1) = 25.0F;
            e.OnOff.AlarmKey = "RX";
            e.OnOff.High = 40.0F;
            e.OnOff.Low = 10.0F;
            equation(e, vtx::control::WindowSlot(1), "ROOM+" + std::to_string(bit % 3));
        }
        for (int bit = 21; bit <= 24; ++bit) {
            equation(entry(++k, vtx::control::kPio, bit, "E"), vtx::control::BlockSlot(1),
                     "ROOM>25");
        }
        for (int op = 9; op <= 12; ++op) {
            equation(entry(++k, vtx::control::kDas, op, "E"), vtx::control::BlockSlot(1),
                     "OVEN<150");
        }
        for (int output = 1; output <= 5; ++output) {
            vtx::ControlEntry& e = entry(++k, vtx::control::kMao, output, "P");
            vtx::ProportionalSettings& pid = e.Proportional;
            pid.Interval = 1;
            pid.Setpoint = 150.0F;
            pid.Gain = 0.2F;
            pid.IntegralGain = 0.001F;
            pid.DerivativeGain = 0.5F;
            pid.Bias = 20;
            equation(e, vtx::control::kMeasuredSlot, "OVEN");
        }
        for (int output = 6; output <= 8; ++output) {
            equation(entry(++k, vtx::control::kMao, output, "E"), vtx::control::BlockSlot(1),
                     "OVEN/20");
        }
        system_.control.Count = k;
    }

    std::filesystem::path home_;
    vtx::VirtualMachine vm_;
    vtx::Machine machine_;
    vtx::System system_;
    vtx::SimCards sim_;
};

void controlPass(benchmark::State& state) {
    ControlPassBench bench;
    // The start-up pass and the pass that ends it.
    bench.pass();
    bench.pass();
    for (auto _ : state) {
        bench.pass();
    }
    state.counters["automatic"] = bench.automatic();
}

}  // namespace

BENCHMARK(controlPass)->Unit(benchmark::kMicrosecond);
