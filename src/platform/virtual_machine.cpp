#include "platform/virtual_machine.h"

namespace vtx {

namespace {

// Plenty of everything: a test lowers a figure to see a start-up check fail.
const HostFacts kVirtualFacts{16'000'000, 1'000'000, 500, "C:\\VANTRIX.EXE", 7};

}  // namespace

VirtualMachine::VirtualMachine(const std::filesystem::path& installDir, const DateTime& start)
    : clock(start), keyboard(clock), disk(installDir), facts(kVirtualFacts) {
    for (int port = 1; port <= Printers::kPorts; ++port) {
        auto sink = std::make_unique<MemorySink>();
        printerOutput[port - 1] = sink.get();
        printers.port(port).attach(std::move(sink));
    }
}

Machine VirtualMachine::machine() {
    return Machine{screen,   keyboard, mouse,   clock,   disk, bus,
                   printers, graphics, process, speaker, facts};
}

}  // namespace vtx
