/*
 * Turns the host's arguments into a CommandLine, or into an error text and no result. A leading
 * "export" hands the rest of the line to the export parser; otherwise one pass collects the
 * options and the program's own switches, and the tests after it refuse combinations that do not
 * go together. Those tests wait until the pass is over, so the order of the options does not
 * matter to them. The usage text is written by hand and has to be kept in step with the parser.
 */
#include "frontend/command_line.h"

#include "frontend/export_line.h"

namespace vtx {

namespace {

// Names match exactly, in lower case; "SIM" gives nullopt.
std::optional<BusChoice> busByName(std::string_view name) {
    if (name == "sim") {
        return BusChoice::Sim;
    }
    if (name == "ports") {
        return BusChoice::Ports;
    }
    if (name == "none") {
        return BusChoice::None;
    }
    return std::nullopt;
}

}  // namespace

std::optional<CommandLine> parseCommandLine(std::span<const std::string_view> args,
                                            std::string& error) {
    CommandLine line;
    // Only the first argument can start an export. Its parser fills in home and the error text
    // itself, and a failed request gives nullopt here.
    if (!args.empty() && args.front() == "export") {
        line.exportRequest = parseExportLine(args.subspan(1), line.home, error);
        return line.exportRequest ? std::optional<CommandLine>(line) : std::nullopt;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool takesValue =
            arg == "--home" || arg == "--script" || arg == "--bus" || arg == "--init";
        // This one test covers every option with a value, so the ++i in the branches below cannot
        // run past the end. The value is taken as it stands, even when it begins with a dash:
        // "--home --window" makes "--window" the directory.
        if (takesValue && i + 1 >= args.size()) {
            error = "option " + std::string(arg) + " needs a value";
            return std::nullopt;
        }
        if (arg == "--home") {
            line.home = std::string(args[++i]);
        } else if (arg == "--init") {
            line.init = std::string(args[++i]);
        } else if (arg == "--script") {
            line.script = std::string(args[++i]);
        } else if (arg == "--bus") {
            const std::optional<BusChoice> bus = busByName(args[++i]);
            if (!bus) {
                // The index has already moved on, so args[i] is the bus name that was refused and
                // not "--bus".
                error = "unknown bus \"" + std::string(args[i]) + "\" (sim, ports or none)";
                return std::nullopt;
            }
            line.bus = *bus;
        } else if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--window") {
            line.window = true;
        } else if (arg == "--help" || arg == "-h") {
            // Has to come after all known options, as it catches whatever else begins with a dash.
            line.help = true;
        } else if (arg.starts_with("-")) {
            error = "unknown option " + std::string(arg);
            // Reached only by "export" as an argument of its own; as the value of an option, such
            // as "--home export", it has already been consumed.
            return std::nullopt;
        } else if (arg == "export") {
            error = "export comes first on the line: vantrix export [--home DIR] ...";
            return std::nullopt;
        } else {
            // Switches are joined by single blanks in the order given, even with options between
            // them: "/HO --window /B" gives "/HO /B".
            if (!line.programSwitches.empty()) {
                line.programSwitches += ' ';
            }
            line.programSwitches += arg;
        }
    }
    // Help skips the combination tests below, but not the errors of the pass above: "--help --bus"
    // still fails for its missing value.
    if (line.help) {
        return line;
    }
    // The option and its directory are two arguments, so any other count means that something else
    // was given, a program switch included.
    if (line.init && args.size() != 2) {
        error = "--init DIR takes no other options";
        return std::nullopt;
    }
    if (line.headless && line.window) {
        error = "--window and --headless are two different ways to run; choose one";
        return std::nullopt;
    }
    // An empty script name counts as none, here and in the next test. Together the two tests let a
    // script and a headless run appear only as a pair.
    if (line.headless && line.script.empty()) {
        error = "--headless needs --script FILE";
        return std::nullopt;
    }
    if (!line.headless && !line.script.empty()) {
        error = "--script is for --headless runs";
        return std::nullopt;
    }
    // Only an explicit "--bus ports" can fail here, since the bus is Sim unless the line says
    // otherwise.
    if (line.headless && line.bus == BusChoice::Ports) {
        error = "a headless run uses simulated cards (--bus sim or none)";
        return std::nullopt;
    }
    return line;
}

// The program name is repeated for each form of the call and passed on for the export lines. A new
// option needs an entry here as well as a branch in parseCommandLine; descriptions start after
// twenty characters.
std::string usageText(std::string_view programName) {
    std::string text = "usage: ";
    text += programName;
    text +=
        " [--home DIR] [--window | --headless --script FILE] [--bus sim|ports|none]\n"
        "       [/SWITCH ...]\n"
        "       ";
    text += programName;
    text +=
        " --init DIR\n"
        "       ";
    text += programName;
    text += " --help\n";
    text += exportUsageText(programName);
    text +=
        "  --home DIR        the installation (program) directory; default: the\n"
        "                    directory of this executable\n"
        "  --window          run in a desktop window of its own (needs DISPLAY or\n"
        "                    WAYLAND_DISPLAY) instead of this terminal\n"
        "  --headless        run on the virtual machine, driven by a script\n"
        "  --script FILE     the script of a headless run\n"
        "  --bus sim         simulated cards (default)\n"
        "  --bus ports       the real I/O ports of this PC (needs root or CAP_SYS_RAWIO)\n"
        "  --bus none        an empty bus: no cards answer\n"
        "  /SWITCH           the program's own switches, e.g. /HO /B /NBP /HM /HC\n"
        "  --init DIR        lay down a new installation in DIR (the program files\n"
        "                    and one blank test \"Initial\") and end; DIR must not\n"
        "                    hold a test yet\n"
        "  --help, -h        show this text and end\n"
        "\n"
        "export writes a table of stored data as CSV (RFC 4180, UTF-8) and ends,\n"
        "writing nothing into the installation (--points loads the test as a start\n"
        "of the program does):\n"
        "  --test N          the test 1..9; default: the current test\n"
        "  --card TYPE       the records of a card: das-8, exp-16, pio-12, ctm-05,\n"
        "                    mtherm-20 (or 1..5); --number N the card (default 1)\n"
        "  --resultants      the records of the resultants\n"
        "  --alarms          the alarm log\n"
        "  --points          the point listing of every installed card\n"
        "  --from WHEN       records from WHEN on: yyyy-mm-dd[Thh:mm[:ss]], a blank\n"
        "                    for the T as well\n"
        "  --to WHEN         records up to WHEN (a date alone: to its end)\n"
        "  --units           a row of units under the point names\n"
        "  --markers empty   the markers NA and EXP as empty cells (default)\n"
        "  --markers text    the markers as their text\n"
        "  --output FILE     the file written (-o FILE); default or \"-\": standard\n"
        "                    output. Skipped records and progress go to standard error\n";
    return text;
}

}  // namespace vtx
