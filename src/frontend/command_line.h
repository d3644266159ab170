#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/export_command.h"

namespace vtx {

enum class BusChoice { Sim, Ports, None };

// What the host command line asks for. The frontend options begin with "--";
// everything else is the program's own command line (switches such as "/HO",
// "/B"), kept as one text in the order given, as DOS passed it.
struct CommandLine {
    std::optional<std::string> home;
    bool headless = false;
    // `--window`: the program in a desktop window instead of this terminal.
    bool window = false;
    std::string script;
    BusChoice bus = BusChoice::Sim;
    std::string programSwitches;
    // `--init DIR`: lay down a new installation in DIR instead of running.
    std::optional<std::string> init;
    // `--help` or `-h`: show the usage instead of running.
    bool help = false;
    // `export ...`: write a table of the installation's stored data instead
    // of running.
    std::optional<ExportRequest> exportRequest;
};

// nullopt with an error text for an unknown option or a missing value. A line
// that asks for help needs no other option to make sense.
std::optional<CommandLine> parseCommandLine(std::span<const std::string_view> args,
                                            std::string& error);

std::string usageText(std::string_view programName);

}  // namespace vtx
