#include "shell/program.h"

#include "shell/end_program.h"
#include "shell/main_menu.h"
#include "shell/program_end.h"
#include "shell/startup.h"
#include "shell/system.h"

namespace vtx {

namespace {

constexpr int kMachineCannotRun = 1;

}  // namespace

int runProgram(Machine& machine, const std::string& commandLine) {
    System system(machine, commandLine);
    try {
        if (!StartUp(system)) {
            return kMachineCannotRun;
        }
        RunMainMenu(system);
        EndProgram(system);
    } catch (const ProgramEnd& end) {
        return end.status;
    }
}

}  // namespace vtx
