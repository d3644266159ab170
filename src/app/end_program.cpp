/*
 * Ends the program from wherever it is called: after a short pause the outputs are made safe, then
 * mouse, screen and files follow.
 */
#include "app/end_program.h"

#include "acquisition/card_reset.h"
#include "app/program_end.h"
#include "app/system.h"
#include "support/input_services.h"
#include "support/time_services.h"

namespace vtx {

namespace {

constexpr int kEndPauseTicks = 10;
constexpr std::uint8_t kGreyOnBlack = 0x07;

}  // namespace

void ReturnToPlainTextScreen(Machine& machine) {
    machine.graphics.setMode(GraphicsMode::Text);
    machine.screen.setRows(25);
    machine.screen.clear(kGreyOnBlack);
    machine.screen.setCursor(1, 1);
    machine.screen.setCursorVisible(true);
}

void EndProgram(System& system, int exitStatus) {
    Machine& machine = system.machine;
    PauseTicks(machine.clock, kEndPauseTicks);
    PutOutputsInSafeState(system);
    MouseReset(machine.mouse);
    ReturnToPlainTextScreen(machine);
    system.global.GraphicsScreen = false;
    system.global.ClearOnClose = false;
    machine.disk.closeAll();
    // Thrown rather than exited, so the destructors of the callers' locals run on the way up to
    // the handler.
    throw ProgramEnd{exitStatus};
}

}  // namespace vtx
