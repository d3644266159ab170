#include "support/services.h"

#include <cstdlib>

#include "support/strings.h"

namespace vtx {

Services::Services(Machine& machine_, std::string_view commandLine)
    : machine(machine_), files(machine_.disk, fileErrors, machine_.facts) {
    global.CommandLine = UCase(commandLine);
}

MessageAnswer ShowMessage(Services& services, std::string_view text, int kind) {
    return services.reporter->ShowMessage(text, kind);
}

void EndWithMessage(Services& services, std::string_view text) {
    services.reporter->EndWithMessage(text);
    std::abort();  // a reporter never comes back from the end
}

void EndProgramInOrder(Services& services) {
    services.reporter->EndProgram();
    std::abort();  // a reporter never comes back from the end
}

}  // namespace vtx
