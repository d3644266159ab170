#pragma once

#include <string_view>

#include "platform/machine.h"
#include "support/file_services.h"
#include "support/global_state.h"
#include "support/reporter.h"

namespace vtx {

// The machine and the program-wide services every layer uses: the values
// every part of the program reads, the DOS file services with their shared
// error number, and the reporter. The first part of every running program;
// the parts of the layers above build on it.
struct Services {
    Services(Machine& machine, std::string_view commandLine);
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    Machine& machine;
    GlobalState global;
    FileErrors fileErrors;  // the shared file error number
    FileServices files;
    // Set once by whoever composes the program, before anything reports.
    Reporter* reporter = nullptr;
};

// Reports through the program's reporter (see Reporter), with the same
// answer in ReplyFlag for the routines that read it there.
MessageAnswer ShowMessage(Services& services, std::string_view text, int kind);
[[noreturn]] void EndWithMessage(Services& services, std::string_view text);
[[noreturn]] void EndProgramInOrder(Services& services);

}  // namespace vtx
