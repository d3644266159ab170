/*
 * Builds the System, starts it up and enters the menu; a ProgramEnd thrown at any depth below
 * unwinds to the catch here, and its status becomes the result.
 */
#include "app/program.h"

#include "app/end_program.h"
#include "app/main_menu.h"
#include "app/program_end.h"
#include "app/startup.h"
#include "app/system.h"

namespace vtx {

namespace {

constexpr int kMachineCannotRun = 1;

}  // namespace

int runProgram(Machine& machine, const std::string& commandLine, SimOutputLog* simulatedOutputs) {
    System system(machine, commandLine);
    system.simulatedOutputs = simulatedOutputs;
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
