// The vantrix executable: picks the frontend and the machine, then runs the
// program on it.

#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/export_command.h"
#include "app/init.h"
#include "app/program.h"
#include "frontend/command_line.h"
#include "frontend/headless/script.h"
#include "frontend/headless/script_runner.h"
#include "frontend/terminal/terminal.h"
#include "frontend/window/window.h"
#include "platform/host_port_bus.h"
#include "platform/virtual_machine.h"

namespace {

// Exit status when a run cannot begin as asked: a bad command line, a script that does not load,
// no desktop for the window or no installation directory. A frontend that fails to start gives 1
// instead.
constexpr int kUsageStatus = 2;

// The running program file; empty when the host does not say.
std::filesystem::path executablePath() {
    // With an error code the call does not throw when the link cannot be read.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self;
}

// Without --home the installation is the directory of the executable.
std::filesystem::path executableDir() {
    const std::filesystem::path self = executablePath();
    // Falls back to the current directory when the program's own path is unknown.
    return self.empty() ? std::filesystem::current_path() : self.parent_path();
}

std::filesystem::path installDir(const vtx::CommandLine& line) {
    return line.home ? std::filesystem::path(*line.home) : executableDir();
}

// Runs the program on a virtual machine driven by a script. The result is 0 only when the script
// passed and the program itself returned 0; any other outcome of the run is 1.
int runHeadless(const vtx::CommandLine& line, const std::filesystem::path& home) {
    std::string error;
    const std::optional<vtx::Script> script = vtx::loadScript(line.script, error);
    if (!script) {
        std::cerr << "vantrix: " << error << "\n";
        return kUsageStatus;
    }
    vtx::VirtualMachine vm(home);
    // Printouts reach the installation's printers, as in a terminal run, so
    // that a script's printout can be read afterwards.
    vm.printers.configure(home);
    vtx::EmptyBus emptyBus;
    vtx::Machine machine = vm.machine();
    // The virtual machine's parts with only the bus open to choice: None puts in the empty bus,
    // and every other choice, Ports included, keeps the virtual machine's own. No host ports are
    // opened in a headless run.
    vtx::Machine chosen{machine.screen,   machine.keyboard,
                        machine.mouse,    machine.clock,
                        machine.disk,     line.bus == vtx::BusChoice::None ? emptyBus : machine.bus,
                        machine.printers, machine.graphics,
                        machine.process,  machine.speaker,
                        machine.facts};
    // One log is shared by the runner and the program, timed by the virtual clock, so the script
    // can be checked against the outputs the program made.
    vtx::SimOutputLog outputs(vm.clock);
    vtx::ScriptRunner runner(*script, vm, std::cerr, &outputs);
    // The runner has to be attached before the program starts and finished after it ends; its
    // verdict is read only then.
    runner.attach();
    const int status = vtx::runProgram(chosen, line.programSwitches, &outputs);
    runner.finish();
    return runner.passed() && status == 0 ? 0 : 1;
}

std::unique_ptr<vtx::PortBus> hostBus(vtx::BusChoice choice) {
    switch (choice) {
        case vtx::BusChoice::Sim:
            return std::make_unique<vtx::SimBus>();
        case vtx::BusChoice::None:
            return std::make_unique<vtx::EmptyBus>();
        case vtx::BusChoice::Ports:
            return std::make_unique<vtx::HostPortBus>();
    }
    // Reached only by a value outside the enumeration; it gets the empty bus, so the caller never
    // receives a null pointer.
    return std::make_unique<vtx::EmptyBus>();
}

// The host PC the terminal and the window run the program on. `args` start
// the program again, for a program that takes over from it to hand back.
struct HostParts {
    // Every member is already constructed when the body runs, so the printers and the process can
    // be set up here.
    HostParts(vtx::BusChoice choice, const std::filesystem::path& home,
              std::span<const std::string_view> args)
        : bus(hostBus(choice)), disk(home) {
        // The cast gives null for the simulated and empty buses, which need no opening. A failure
        // to open the ports is reported, but the run goes on.
        if (auto* ports = dynamic_cast<vtx::HostPortBus*>(bus.get())) {
            std::string message;
            if (!ports->open(message)) {
                std::cerr << "vantrix: " << message << "\n";
            }
        }
        printers.configure(home);
        // The arguments come without the program name, so the resolved path is put in front. The
        // strings are copies and do not depend on the argument views. Without a known path no
        // command is set.
        if (const std::filesystem::path self = executablePath(); !self.empty()) {
            std::vector<std::string> command{self.string()};
            command.insert(command.end(), args.begin(), args.end());
            process.setOwnCommand(std::move(command));
        }
    }

    // The keyboard comes from outside because the terminal or window is itself the keyboard. The
    // host is measured anew at each call, and this object must outlive the machine built on it.
    vtx::Machine machine(vtx::Keyboard& keyboard) {
        return {screen,  keyboard,          mouse, clock, disk, *bus, printers, graphics, process,
                speaker, vtx::measureHost()};
    }

    // Held by pointer because the kind of bus is chosen at run time.
    std::unique_ptr<vtx::PortBus> bus;
    vtx::TextScreen screen;
    vtx::Mouse mouse{true};
    vtx::HostClock clock;
    vtx::Disk disk;
    vtx::Printers printers;
    vtx::Graphics graphics;
    vtx::HostProcess process;
    vtx::Speaker speaker;
};

int runTerminal(const vtx::CommandLine& line, const std::filesystem::path& home,
                std::span<const std::string_view> args) {
    // Declared before the terminal, which uses its parts, and so destroyed after it.
    HostParts host(line.bus, home, args);
    vtx::Terminal terminal(host.screen, host.mouse, host.graphics, host.speaker);
    std::string error;
    if (!terminal.start(error)) {
        std::cerr << "vantrix: " << error << "\n";
        return 1;
    }
    // Lets the host process take the terminal away from the program and give it back. Both
    // callbacks refer to the local terminal, so they are valid only until this function returns.
    host.process.setTerminalHandover([&] { terminal.release(); }, [&] { terminal.reclaim(); });
    vtx::Machine machine = host.machine(terminal);
    const int status = vtx::runProgram(machine, line.programSwitches);
    // Stopped before returning, so what main prints afterwards comes once the terminal frontend
    // has ended.
    terminal.stop();
    return status;
}

int runWindow(const vtx::CommandLine& line, const std::filesystem::path& home,
              std::span<const std::string_view> args) {
    // Asked before the host parts are built, so a missing desktop ends the run before any port is
    // opened.
    if (!vtx::Window::desktopAvailable()) {
        std::cerr << "vantrix: --window needs a desktop, and neither DISPLAY nor "
                     "WAYLAND_DISPLAY names one\n";
        return kUsageStatus;
    }
    HostParts host(line.bus, home, args);
    vtx::Window window(host.screen, host.mouse, host.graphics, host.speaker);
    std::string error;
    if (!window.start(error)) {
        std::cerr << "vantrix: " << error << "\n";
        return 1;
    }
    vtx::Machine machine = host.machine(window);
    const int status = vtx::runProgram(machine, line.programSwitches);
    window.stop();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit must not kill the program past its orderly end and the
    // safe outputs: the write that meets it fails and is reported as a full
    // drive instead.
    std::signal(SIGXFSZ, SIG_IGN);
    // These views point into argv, which lasts for the whole run; the program name is left out.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<vtx::CommandLine> line = vtx::parseCommandLine(args, error);
    if (!line) {
        std::cerr << "vantrix: " << error << "\n" << vtx::usageText("vantrix");
        return kUsageStatus;
    }
    // Help comes before everything else, then a new installation, then an export; the first one
    // asked for ends the program.
    if (line->help) {
        std::cout << vtx::usageText("vantrix");
        return 0;
    }
    // Handled before the directory check below, since the installation to be made need not exist
    // yet.
    if (line->init) {
        return vtx::InitInstallation(*line->init, executableDir(), std::cout, std::cerr);
    }
    const std::filesystem::path home = installDir(*line);
    if (!std::filesystem::is_directory(home)) {
        std::cerr << "vantrix: the installation directory " << home << " does not exist\n";
        return kUsageStatus;
    }
    if (line->exportRequest) {
        return vtx::RunExport(*line->exportRequest, home, std::cout, std::cerr);
    }
    // Headless wins when a window is asked for as well; the terminal is the choice when neither
    // is.
    const int status = line->headless ? runHeadless(*line, home)
                       : line->window ? runWindow(*line, home, args)
                                      : runTerminal(*line, home, args);
    // Looked at after the run, so a test made during it counts. The message is only a hint and
    // leaves the exit status unchanged.
    if (!vtx::HoldsTest(home)) {
        std::cerr << "vantrix: " << home.string() << " holds no test; vantrix --init "
                  << home.string() << " makes a new installation there\n";
    }
    return status;
}
