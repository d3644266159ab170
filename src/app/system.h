#pragma once

#include <string_view>

#include "forms/forms_parts.h"
#include "graphs/graph_parts.h"
#include "platform/machine.h"
#include "printing/printer_parts.h"
#include "support/reporter.h"
#include "ui/wait.h"

namespace vtx {

class System;

// The message box as the program's reporter; a fatal message ends the
// program in order.
class ProgramReporter : public Reporter {
  public:
    explicit ProgramReporter(System& system) : system_(system) {}
    MessageAnswer ShowMessage(std::string_view text, int kind) override;
    [[noreturn]] void EndWithMessage(std::string_view text) override;
    [[noreturn]] void EndProgram() override;

  private:
    System& system_;
};

// The background tick beside every wait for a key.
class TickHook : public IdleHook {
  public:
    explicit TickHook(System& system) : system_(system) {}
    void Idle(TickMode mode, std::string& key) override;

  private:
    System& system_;
};

// Everything a running program holds, composed once from the parts of the
// layers. Created at start-up, destroyed at the orderly end; a test builds as
// many as it likes on virtual machines.
class System : public FormsParts, public GraphParts, public PrinterParts {
  public:
    System(Machine& machine, std::string_view commandLine);
    System(const System&) = delete;
    System& operator=(const System&) = delete;

  private:
    ProgramReporter reporter_{*this};
    TickHook tickHook_{*this};
};

}  // namespace vtx
