#pragma once

#include <filesystem>

#include "platform/machine.h"
#include "platform/sim_bus.h"
#include "platform/virtual_keyboard.h"

namespace vtx {

// A whole PC in memory, for tests and headless runs: a virtual clock, a
// scripted keyboard, a mouse, the simulated port bus, printers that print into
// memory, a process runner that only records. The disk is the given host
// directory (drive C:), so a test prepares an installation there with plain
// file operations and inspects what the program wrote.
class VirtualMachine {
  public:
    explicit VirtualMachine(const std::filesystem::path& installDir,
                            const DateTime& start = DateTime{1993, 12, 1, 10, 0, 0, 0});

    Machine machine();

    TextScreen screen;
    VirtualClock clock;
    VirtualKeyboard keyboard;
    Mouse mouse{true};
    Disk disk;
    SimBus bus;
    Printers printers;
    Graphics graphics;
    RecordingProcess process;
    Speaker speaker;
    HostFacts facts;
    MemorySink* printerOutput[Printers::kPorts];  // owned by the ports
};

}  // namespace vtx
