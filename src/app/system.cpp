#include "app/system.h"

#include "sim/sim_cards.h"
#include "support/strings.h"

namespace vtx {

System::System(Machine& machine_, std::string_view commandLine)
    : machine(machine_), files(machine_.disk, fileErrors, machine_.facts) {
    global.CommandLine = UCase(commandLine);
}

System::~System() = default;

}  // namespace vtx
