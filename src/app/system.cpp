/*
 * Joins the layers into one System and routes their messages, program end and idle time back to it
 * through two small adapters.
 */
#include "app/system.h"

#include "app/background_tick.h"
#include "app/end_program.h"
#include "ui/show_message.h"

namespace vtx {

MessageAnswer ProgramReporter::ShowMessage(std::string_view text, int kind) {
    return ShowMessageBox(system_, text, kind);
}

void ProgramReporter::EndWithMessage(std::string_view text) {
    ShowMessageBox(system_, text, message_kind::kFatal);
    // The qualified name is needed: the member EndProgram would hide the free function.
    vtx::EndProgram(system_);
}

void ProgramReporter::EndProgram() {
    vtx::EndProgram(system_);
}

void TickHook::Idle(TickMode mode, std::string& key) {
    BackgroundTick(system_, mode, key);
}

System::System(Machine& machine_, std::string_view commandLine)
    : Services(machine_, commandLine),
      FormsParts(machine_, commandLine),
      GraphParts(machine_, commandLine),
      PrinterParts(machine_, commandLine) {
    // Both point into this very object, one reason a System cannot be copied.
    reporter = &reporter_;
    idle = &tickHook_;
}

}  // namespace vtx
