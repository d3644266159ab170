// The program's CPU use while it sits idle in a terminal, and in its window
// under a virtual X server where Xvfb is installed. Every wait loop blocks
// (in poll(2), or in SDL's wait for an event) up to the next clock second or
// the cursor's next blink, so an idle program should use next to nothing of
// a core; a loop that spins shows here at once.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "temp_directory.h"
#include "xvfb_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Start-up (reading the installation, the first full draw) is not idling.
constexpr Clock::duration kSettle = 1s;
constexpr Clock::duration kIdle = 10s;
constexpr Clock::duration kEndGrace = 5s;
constexpr unsigned short kRows = 25;
constexpr unsigned short kColumns = 80;

// A private copy of the sample installation, removed afterwards, so the run
// leaves the build's own copy as it was.
class ScratchHome {
  public:
    ScratchHome() : path_(vtx::MakeTempDirectory("vantrix-bench")) {
        if (path_.empty()) {
            return;
        }
        std::error_code error;
        std::filesystem::copy(VANTRIX_SAMPLE_HOME, path_, std::filesystem::copy_options::recursive,
                              error);
        ready_ = !error;
    }
    ~ScratchHome() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    bool ready() const { return ready_; }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    bool ready_ = false;
};

struct Child {
    pid_t pid = -1;
    int terminal = -1;  // the master side of its pseudo-terminal
};

std::optional<Child> startInTerminal(const std::filesystem::path& home) {
    winsize size{kRows, kColumns, 0, 0};
    Child child;
    child.pid = ::forkpty(&child.terminal, nullptr, nullptr, &size);
    if (child.pid < 0) {
        return std::nullopt;
    }
    if (child.pid == 0) {
        ::setenv("TERM", "xterm-256color", 1);
        ::execl(VANTRIX_EXECUTABLE, "vantrix", "--home", home.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

// Reads what the program draws for a while, so that it never blocks on a
// full terminal. False once the terminal has closed.
bool readTerminal(int terminal, Clock::duration duration) {
    const Clock::time_point end = Clock::now() + duration;
    std::array<char, 4096> bytes;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        pollfd output{terminal, POLLIN, 0};
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
        if (::poll(&output, 1, static_cast<int>(wait)) > 0 &&
            ::read(terminal, bytes.data(), bytes.size()) <= 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

// User + system CPU seconds of a process, fields 14 and 15 of its stat line
// (counted after the command name in parentheses, which may hold blanks).
std::optional<double> cpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) {
        return std::nullopt;
    }
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string field;
    constexpr int kFieldsBeforeUserTime = 11;  // state .. majflt
    for (int i = 0; i < kFieldsBeforeUserTime; ++i) {
        fields >> field;
    }
    long long user = 0;
    long long system = 0;
    if (!(fields >> user >> system)) {
        return std::nullopt;
    }
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Asks for the orderly end, gives the program time for it, then kills it.
void endAndReap(const Child& child) {
    ::kill(child.pid, SIGTERM);
    const Clock::time_point end = Clock::now() + kEndGrace;
    int status = 0;
    while (::waitpid(child.pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= end) {
            ::kill(child.pid, SIGKILL);
            ::waitpid(child.pid, &status, 0);
            break;
        }
        readTerminal(child.terminal, 50ms);
    }
    ::close(child.terminal);
}

struct IdleMeasure {
    double cpuPercent = 0;
    double seconds = 0;
};

// The CPU share of a process over the idle time, after it has settled.
// `wait` lets the time pass while the program runs, false once it has ended.
std::optional<IdleMeasure> measureIdle(pid_t pid,
                                       const std::function<bool(Clock::duration)>& wait) {
    if (!wait(kSettle)) {
        return std::nullopt;
    }
    const std::optional<double> before = cpuSeconds(pid);
    const Clock::time_point start = Clock::now();
    const bool stillRunning = wait(kIdle);
    const std::optional<double> after = cpuSeconds(pid);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (!stillRunning || !before || !after) {
        return std::nullopt;
    }
    return IdleMeasure{100.0 * (*after - *before) / elapsed, elapsed};
}

void report(benchmark::State& state, const std::optional<IdleMeasure>& measure) {
    if (!measure) {
        state.SkipWithError("the program ended before the idle time was over");
        return;
    }
    state.SetIterationTime(measure->seconds);
    state.counters["cpu_percent"] = measure->cpuPercent;
}

void IdleProgramCpu(benchmark::State& state) {
    for (auto _ : state) {
        const ScratchHome home;
        if (!home.ready()) {
            state.SkipWithError("cannot copy the sample installation " VANTRIX_SAMPLE_HOME);
            break;
        }
        const std::optional<Child> child = startInTerminal(home.path());
        if (!child) {
            state.SkipWithError("cannot start " VANTRIX_EXECUTABLE " in a pseudo-terminal");
            break;
        }
        const std::optional<IdleMeasure> measure = measureIdle(
            child->pid,
            [&](Clock::duration duration) { return readTerminal(child->terminal, duration); });
        endAndReap(*child);
        report(state, measure);
    }
}

// The window on a virtual X server: a desktop that nobody looks at costs the
// X server's work too, but that is not the program's.
void IdleWindowCpu(benchmark::State& state) {
    if (!vtx::OnPath("Xvfb")) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    for (auto _ : state) {
        const ScratchHome home;
        vtx::XvfbServer server;
        const std::optional<std::string> display = server.start();
        if (!home.ready() || !display) {
            state.SkipWithError("cannot prepare the installation or start Xvfb");
            break;
        }
        ::setenv("DISPLAY", display->c_str(), 1);
        vtx::ChildProcess program;
        const bool started =
            program.spawn({VANTRIX_EXECUTABLE, "--window", "--home", home.path().string()});
        ::unsetenv("DISPLAY");
        if (!started) {
            state.SkipWithError("cannot start " VANTRIX_EXECUTABLE " --window");
            break;
        }
        const std::optional<IdleMeasure> measure = measureIdle(
            program.pid(),
            [&](Clock::duration duration) { return !program.waitFor(duration).has_value(); });
        program.signal(SIGTERM);
        program.waitFor(kEndGrace);
        report(state, measure);
    }
}

}  // namespace

BENCHMARK(IdleProgramCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(IdleWindowCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
