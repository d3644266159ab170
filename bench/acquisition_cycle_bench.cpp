// The software time of monitoring on the simulated bus, where a port access
// costs next to nothing: what is measured is the program's own work per
// cycle. The largest configuration the cards allow (four DAS-8 with four
// EXP-16 on the first, four PIO, four CTM-05, four MTHERM-20 and four MAO-8
// boards on a MetraBus interface) should take at most 0.5 ms a cycle, so a
// 1-second acquisition leaves the machine nearly idle, and a virtual day of
// it at most 5 s on a memory drive. On a disk the virtual day adds the
// medium's own time: every record and index entry is forced onto it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/program.h"
#include "bench_support.h"
#include "every_card_installation.h"
#include "platform/virtual_machine.h"
#include "temp_directory.h"

namespace {

using namespace std::chrono_literals;
using vtx::testing::EveryCardSession;
using vtx::testing::kLargestTest;

// Where the virtual day keeps its installation: a memory drive shows the
// program's own work, the temporary directory (usually a disk) adds the
// medium's time.
enum class Medium { Memory, TemporaryDirectory };

std::filesystem::path parentOn(Medium medium) {
    return medium == Medium::Memory ? vtx::bench::MemoryDirectoryParent()
                                    : std::filesystem::temp_directory_path();
}

// A private installation of the largest test beside the sample's program
// files, removed afterwards.
class ScratchInstallation {
  public:
    explicit ScratchInstallation(Medium medium = Medium::TemporaryDirectory)
        : path_(vtx::MakeTempDirectory("vantrix-bench-cards", parentOn(medium))) {
        if (path_.empty()) {
            return;
        }
        vtx::testing::CopyProgramFiles(VANTRIX_SAMPLE_HOME, path_);
        ready_ = vtx::testing::WriteEveryCardInstallation(path_, kLargestTest);
    }
    ~ScratchInstallation() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ScratchInstallation(const ScratchInstallation&) = delete;
    ScratchInstallation& operator=(const ScratchInstallation&) = delete;

    bool ready() const { return ready_; }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    bool ready_ = false;
};

// The write falls due at 86400 only on the midnight wrap, which a run of
// this length never reaches.
constexpr std::int32_t kNoWriteToday = 86400;

// One monitoring cycle per iteration, as the tick starts it a second after
// the last: the control and PIO step, every card read and processed, and,
// unless `writes` is false, the records of every card at every 60th cycle.
void monitoringCycle(benchmark::State& state, bool writes) {
    const ScratchInstallation home;
    if (!home.ready()) {
        state.SkipWithError("cannot write the installation with every card");
        return;
    }
    EveryCardSession session(home.path());
    session.startMonitoring();
    std::int64_t cycles = 0;
    for (auto _ : state) {
        if (!writes) {
            session.system().tick.NextWriteTime = kNoWriteToday;
        }
        session.vm().clock.advance(1s);
        cycles += session.tick() ? 1 : 0;
    }
    state.counters["cycles"] = static_cast<double>(cycles);
    state.counters["messages"] = session.messages();
    if (!session.system().run.monitoring()) {
        state.SkipWithError("monitoring stopped during the run");
    }
}

// The whole program, headless, monitoring the largest test for a virtual
// day at 1-second acquisition with a record every 60 s; every keyboard poll
// lets its timeout pass, as an idle operator's would. The time is the wall
// time of the whole virtual day.
void virtualDay(benchmark::State& state, Medium medium) {
    state.SetLabel("24 h of the largest test at 1 s, installation in " + parentOn(medium).string());
    for (auto _ : state) {
        state.PauseTiming();
        const ScratchInstallation home(medium);
        if (!home.ready()) {
            state.SkipWithError("cannot write the installation with every card");
            break;
        }
        vtx::VirtualMachine vm(home.path());
        const std::int64_t end = vtx::toLocalMillis(vm.clock.now()) + 24 * 3600 * 1000;
        std::int64_t polls = 0;
        vm.keyboard.setPollHook(
            [&](std::chrono::milliseconds timeout) -> std::optional<std::string> {
                ++polls;
                if (vtx::toLocalMillis(vm.clock.now()) >= end) {
                    vm.keyboard.requestEnd();
                }
                vm.clock.advance(timeout);
                return std::nullopt;
            });
        vtx::Machine machine = vm.machine();
        state.ResumeTiming();
        vtx::runProgram(machine, "/HM");
        state.PauseTiming();
        state.counters["polls"] = static_cast<double>(polls);
        const std::filesystem::path records = home.path() / "DATA1" / "ym9312" / "DS9312mo.ds1";
        state.counters["das8_file_bytes"] =
            std::filesystem::exists(records)
                ? static_cast<double>(std::filesystem::file_size(records))
                : 0.0;
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK_CAPTURE(monitoringCycle, LargestWithoutWrites, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(monitoringCycle, LargestWritingEveryMinute, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(virtualDay, OnMemoryDrive, Medium::Memory)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(virtualDay, OnDisk, Medium::TemporaryDirectory)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
