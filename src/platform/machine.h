#pragma once

#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/graphics.h"
#include "platform/host_facts.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/port_bus.h"
#include "platform/printer_port.h"
#include "platform/process.h"
#include "platform/speaker.h"
#include "platform/text_screen.h"

namespace vtx {

// The PC the program runs on: everything above this layer reaches the host
// only through these parts. Whoever builds a Machine owns the parts.
struct Machine {
    TextScreen& screen;
    Keyboard& keyboard;
    Mouse& mouse;
    Clock& clock;
    Disk& disk;
    PortBus& bus;
    Printers& printers;
    Graphics& graphics;
    Process& process;
    Speaker& speaker;
    HostFacts facts;
};

}  // namespace vtx
