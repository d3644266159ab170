// The screen-creation program, installed in the installation as "SCR.EXE":
// it compiles user screen sources (docs/user-screens.md) against the current
// test into a screen library of the test's screen directory and the field
// files that Display, Real Time, Screen reads.
//
//   SCR.EXE [--home DIR] [--test D] [--library NAME] compile DIR
//   SCR.EXE [--home DIR] [--test D] [--library NAME] list
//   SCR.EXE [--home DIR] [--test D] [--library NAME] [--return PROGRAM ARGS...]
//
// compile: every *.uscreen source of DIR, in name order; nothing is written
// when any is faulty, and the messages name the file and line (exit 1).
// list: the screens of the library with the point address of every field.
// Without a command it asks for a screen, opens its source (in the screen
// directory) in the editor named by $VISUAL or $EDITOR, run without a shell,
// compiles it when the editor ends and shows the errors or the screen; with
// an empty answer it starts PROGRAM ARGS in its place (Setup, Screens passes
// the running program's own command) or ends. The installation is the
// program's own directory unless --home names one; the test is the current
// one of "DtName" unless --test names one; the library is "USER" unless
// --library names one.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/card_loader.h"
#include "acquisition/card_tables.h"
#include "calc/resultants.h"
#include "config/general_information.h"
#include "display/live_screen.h"
#include "display/user_screen_build.h"
#include "formats/form_definition.h"
#include "formats/screen_library.h"
#include "formats/user_screen_source.h"
#include "forms/forms_parts.h"
#include "platform/cp437.h"
#include "platform/process.h"
#include "platform/virtual_machine.h"
#include "support/reporter.h"
#include "support/strings.h"
#include "ui/wait.h"

namespace fs = std::filesystem;

namespace {

constexpr int kUsageStatus = 2;
constexpr std::string_view kSourceExtension = ".uscreen";
constexpr std::string_view kDefaultLibrary = "USER";
constexpr std::string_view kTestIndex = "DtName";
constexpr std::size_t kTestIndexRecord = 8;  // record 10 holds the current test
constexpr std::size_t kCurrentTestOffset = 9 * kTestIndexRecord;

constexpr std::string_view kUsage =
    "usage: SCR.EXE [--home DIR] [--test D] [--library NAME] compile DIR\n"
    "       SCR.EXE [--home DIR] [--test D] [--library NAME] list\n"
    "       SCR.EXE [--home DIR] [--test D] [--library NAME] [--return PROGRAM ARGS...]\n";

// A new screen's source, for the operator to draw on.
constexpr std::string_view kNewSource =
    "# A user screen: the picture between art and end, one line a screen row;\n"
    "# every run of _ is a field, tagged in the field table below with a point\n"
    "# name of the test or a point address such as 1(1,2).\n"
    "screen {NAME}\n"
    "at 1 1\n"
    "art\n"
    "{NAME}\n"
    "\n"
    "  Value  ________\n"
    "end\n"
    "fields\n"
    "# no  point\n"
    "  1   0\n"
    "end\n";

struct Options {
    std::optional<fs::path> home;
    std::string test;
    std::string library = std::string(kDefaultLibrary);
    std::string command;  // "compile", "list" or "" (ask)
    fs::path sources;
    std::vector<std::string> returnCommand;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        const bool valued = i + 1 < argc;
        if (word == "--home" && valued) {
            options.home = argv[++i];
        } else if (word == "--test" && valued) {
            options.test = argv[++i];
        } else if (word == "--library" && valued) {
            options.library = vtx::UCase(argv[++i]);
        } else if (word == "--return" && valued) {
            options.returnCommand.assign(argv + i + 1, argv + argc);
            break;
        } else if (word == "compile" && valued && options.command.empty()) {
            options.command = "compile";
            options.sources = argv[++i];
        } else if (word == "list" && options.command.empty()) {
            options.command = "list";
        } else {
            return std::nullopt;
        }
    }
    const bool digit = options.test.empty() || (options.test.size() == 1 &&
                                                options.test[0] >= '1' && options.test[0] <= '9');
    if (!digit || !vtx::IsUserLibraryName(options.library)) {
        return std::nullopt;
    }
    return options;
}

fs::path executableDir() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

// What the test's loading reports goes to the error stream; a fault that
// leaves nothing to go on with ends the run.
class StreamReporter : public vtx::Reporter {
  public:
    struct Ended {};

    vtx::MessageAnswer ShowMessage(std::string_view text, int) override {
        std::cerr << "SCR: " << vtx::cp437ToUtf8(vtx::TrimBoth(text)) << "\n";
        return {};
    }
    [[noreturn]] void EndWithMessage(std::string_view text) override {
        ShowMessage(text, 0);
        throw Ended{};
    }
    [[noreturn]] void EndProgram() override { throw Ended{}; }
};

class NoTick : public vtx::IdleHook {
  public:
    void Idle(vtx::TickMode, std::string&) override {}
};

// The current test of the installation: record 10 of "DtName", or test 1.
std::string currentTest(const fs::path& home) {
    std::ifstream index(home / kTestIndex, std::ios::binary);
    std::string record(kTestIndexRecord, ' ');
    if (index.seekg(static_cast<std::streamoff>(kCurrentTestOffset)) &&
        index.read(record.data(), static_cast<std::streamsize>(record.size()))) {
        const std::string digits = vtx::TrimBoth(record);
        if (digits.size() == 1 && digits[0] >= '1' && digits[0] <= '9') {
            return digits;
        }
    }
    return "1";
}

// The test's tables as the program loads them, on a machine whose drive C:
// is the installation; no card is touched.
class ScreenCreation {
  public:
    ScreenCreation(const fs::path& home, const std::string& test) : vm_(home) {
        parts_.reporter = &reporter_;
        parts_.idle = &noTick_;
        parts_.global.ProgramDir = "C:\\";
        parts_.global.TestDigit = test;
    }

    bool load() {
        try {
            vtx::LoadGeneralInformation(parts_);
            // Loading the cards in demo mode reads their settings and
            // touches no port.
            parts_.settings.DemoMode = true;
            vtx::SizePointTables(parts_.cards, parts_.settings, vtx::table_size::kCurrent);
            vtx::LoadResultantTable(parts_);
            vtx::LoadEveryCard(parts_);
            return true;
        } catch (const StreamReporter::Ended&) {
            return false;
        }
    }

    vtx::FormsParts& parts() { return parts_; }
    vtx::Disk& disk() { return vm_.machine().disk; }

  private:
    vtx::VirtualMachine vm_;
    vtx::Machine machine_ = vm_.machine();
    vtx::FormsParts parts_{machine_, ""};
    StreamReporter reporter_;
    NoTick noTick_;
};

std::optional<std::string> readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int report(const vtx::UserScreenBuild& build, std::string_view library) {
    for (const std::string& error : build.errors) {
        std::cerr << error << "\n";
    }
    if (!build.errors.empty()) {
        return 1;
    }
    for (const vtx::LibraryScreen& screen : build.screens) {
        std::cout << screen.name << " -> " << library << "\n";
    }
    return 0;
}

int compileDirectory(ScreenCreation& creation, const Options& options) {
    std::error_code error;
    std::vector<fs::path> paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(options.sources, error)) {
        if (entry.is_regular_file() && entry.path().extension() == kSourceExtension) {
            paths.push_back(entry.path());
        }
    }
    if (error) {
        std::cerr << "SCR: " << options.sources.string() << ": " << error.message() << "\n";
        return 1;
    }
    std::ranges::sort(paths);
    std::vector<vtx::UserScreenSourceText> sources;
    for (const fs::path& path : paths) {
        const std::optional<std::string> text = readText(path);
        if (!text) {
            std::cerr << "SCR: " << path.string() << ": cannot be read\n";
            return 1;
        }
        sources.push_back({path.filename().string(), *text});
    }
    const std::string library = vtx::UserLibraryPath(creation.parts(), options.library);
    return report(vtx::BuildUserScreens(creation.parts(), sources, options.library), library);
}

int listLibrary(ScreenCreation& creation, const Options& options) {
    const std::string path = vtx::UserLibraryPath(creation.parts(), options.library);
    const vtx::LibraryListing listing = vtx::ListLibraryScreens(creation.disk(), path);
    if (listing.result != vtx::LibraryListing::kListed) {
        std::cerr << "SCR: " << path << ": "
                  << (listing.result == vtx::LibraryListing::kMissing ? "no such library"
                                                                      : "not a screen library")
                  << "\n";
        return 1;
    }
    for (const std::string& name : listing.names) {
        std::cout << name;
        const std::string fieldFile = vtx::LiveFieldFilePath(creation.parts(), name);
        const std::optional<fs::path> host = creation.disk().resolve(fieldFile);
        const std::optional<std::string> bytes = host ? readText(*host) : std::nullopt;
        const std::optional<vtx::FormDefinition> fields =
            bytes ? vtx::DecodeFormDefinition(*bytes) : std::nullopt;
        if (!fields) {
            std::cout << "  (no field file " << fieldFile << ")\n";
            continue;
        }
        for (int field = 1; field <= fields->count(); ++field) {
            const vtx::FieldDescriptor& d = fields->fields[static_cast<std::size_t>(field)];
            std::cout << "  " << field << "=" << vtx::TrimBoth(d.currency) << "@" << d.row << ","
                      << d.firstColumn;
        }
        std::cout << "\n";
    }
    return 0;
}

// A screen as a terminal shows it: the cells in their colours, a colour
// change only where the attribute changes.
void showScreen(const vtx::LibraryScreen& screen) {
    static constexpr int kAnsiOfPc[] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int width = screen.right - screen.left + 1;
    for (int row = 0; row <= screen.bottom - screen.top; ++row) {
        std::string line;
        int shown = -1;
        for (int column = 0; column < width; ++column) {
            const vtx::Cell& cell = screen.cells[static_cast<std::size_t>(row * width + column)];
            if (cell.attr != shown) {
                const int foreground = cell.attr & 0x0F;
                const int background = (cell.attr >> 4) & 0x07;
                line += "\x1b[" +
                        std::to_string((foreground > 7 ? 90 : 30) + kAnsiOfPc[foreground & 7]) +
                        ";" + std::to_string(40 + kAnsiOfPc[background]) + "m";
                shown = cell.attr;
            }
            line += vtx::cp437ToUtf8(std::string(1, static_cast<char>(cell.ch)));
        }
        std::cout << line << "\x1b[0m\n";
    }
}

// The editor's command words, without a shell.
std::vector<std::string> editorCommand() {
    for (const char* name : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(name);
        std::istringstream words(value != nullptr ? value : "");
        std::vector<std::string> command;
        for (std::string word; words >> word;) {
            command.push_back(word);
        }
        if (!command.empty()) {
            return command;
        }
    }
    return {"vi"};
}

bool edit(const fs::path& source) {
    vtx::ProgramStart start;
    start.argv = editorCommand();
    start.argv.push_back(source.string());
    const int pid = vtx::startProgram(start);
    if (pid < 0) {
        std::cerr << "SCR: cannot start the editor " << start.argv.front() << "\n";
        return false;
    }
    vtx::waitForProgram(pid);
    return true;
}

void editScreen(ScreenCreation& creation, const Options& options, const std::string& name) {
    const std::string dosPath =
        creation.parts().settings.ScreenDir + name + std::string(kSourceExtension);
    const std::optional<fs::path> source = creation.disk().resolve(dosPath);
    if (!source) {
        std::cerr << "SCR: " << dosPath << " cannot be reached\n";
        return;
    }
    if (!fs::exists(*source)) {
        std::string text(kNewSource);
        for (auto at = text.find("{NAME}"); at != std::string::npos; at = text.find("{NAME}")) {
            text.replace(at, 6, name);
        }
        std::ofstream(*source, std::ios::binary) << text;
    }
    if (!edit(*source)) {
        return;
    }
    const std::optional<std::string> text = readText(*source);
    if (!text) {
        std::cerr << "SCR: " << source->string() << ": cannot be read\n";
        return;
    }
    const vtx::UserScreenBuild build = vtx::BuildUserScreens(
        creation.parts(), {{source->filename().string(), *text}}, options.library);
    if (report(build, vtx::UserLibraryPath(creation.parts(), options.library)) == 0) {
        for (const vtx::LibraryScreen& screen : build.screens) {
            showScreen(screen);
        }
    }
}

int converse(ScreenCreation& creation, const Options& options) {
    const std::string path = vtx::UserLibraryPath(creation.parts(), options.library);
    while (true) {
        const vtx::LibraryListing listing = vtx::ListLibraryScreens(creation.disk(), path);
        std::cout << "\nScreens of " << path << ":";
        for (const std::string& name : listing.names) {
            std::cout << " " << name;
        }
        std::cout << "\nScreen to edit (a name of 1 to 8 letters or digits; Enter returns): "
                  << std::flush;
        std::string answer;
        if (!std::getline(std::cin, answer) || vtx::TrimBoth(answer).empty()) {
            break;
        }
        const std::string name = vtx::UCase(vtx::TrimBoth(answer));
        if (!vtx::IsUserLibraryName(name)) {
            std::cout << "A screen name is 1 to 8 letters, digits, _, $ or -.\n";
            continue;
        }
        editScreen(creation, options, name);
    }
    if (!options.returnCommand.empty()) {
        vtx::HostProcess process;
        const std::vector<std::string> args(options.returnCommand.begin() + 1,
                                            options.returnCommand.end());
        process.replaceWith(options.returnCommand.front(), args);
        std::cerr << "SCR: cannot start " << options.returnCommand.front() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return kUsageStatus;
    }
    const fs::path home = options->home ? *options->home : executableDir();
    if (!fs::is_directory(home)) {
        std::cerr << "SCR: the installation directory " << home << " does not exist\n";
        return kUsageStatus;
    }
    ScreenCreation creation(home, options->test.empty() ? currentTest(home) : options->test);
    if (!creation.load()) {
        return 1;
    }
    if (options->command == "compile") {
        return compileDirectory(creation, *options);
    }
    if (options->command == "list") {
        return listLibrary(creation, *options);
    }
    return converse(creation, *options);
}
