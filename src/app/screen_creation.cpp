/*
 * Hands the machine over to the separate screen-creation program. After the operator agrees,
 * LaunchScreenCreation stops monitoring and controls, checks that the program can be found, puts
 * the outputs in their safe state, writes the marker file and then replaces the running process.
 * The order matters, as nothing of this program acts on the outputs once the other has taken over.
 */
#include "app/screen_creation.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/card_reset.h"
#include "app/end_program.h"
#include "app/monitor_switch.h"
#include "app/system.h"
#include "support/messages/message_table.h"

namespace vtx {

namespace {

constexpr std::string_view kProgramFile = "SCR.EXE";
constexpr std::string_view kMarkerFile = "Tns";
constexpr std::string_view kMarkerText = "Transfer";

std::string acquire(int number) {
    return MessageText(MessageModule::Acquire, number);
}

bool confirmed(System& system) {
    // Text 12 is asked only while something is running and text 14 in each case; a no to either
    // stops the launch.
    if (system.run.anyRunning() &&
        !ShowMessage(system, acquire(12), message_kind::kQuestion).yes()) {
        return false;
    }
    return ShowMessage(system, acquire(14), message_kind::kQuestion).yes();
}

// The marker that makes the next start skip the title; a failure is
// reported and the launch goes on.
void writeMarker(System& system) {
    FileServices& files = system.files;
    const std::string marker = system.global.ProgramDir + std::string(kMarkerFile);
    if (files.FileExists(marker)) {
        // An old marker goes first, so the text is written into a new, empty file.
        files.DeleteFile(marker);
    }
    // A handle of -1 covers both a failed create and a failed open; nothing is then written or
    // closed.
    const int handle = files.CreateEmptyFile(marker) ? files.OpenFile(marker) : -1;
    const bool written = handle >= 0 && files.WriteText(handle, kMarkerText);
    if (handle >= 0) {
        files.CloseFile(handle);
    }
    if (!written) {
        ShowMessage(system, acquire(16), message_kind::kNotice);
    }
}

// The screen-creation program's arguments: the installation, the test, and
// the command that started this program, for it to start again.
std::vector<std::string> argumentsFor(System& system, const std::string& installation) {
    std::vector<std::string> args{"--home", installation, "--test", system.global.TestDigit};
    const std::vector<std::string> command = system.machine.process.ownCommand();
    if (!command.empty()) {
        // This has to stay last, since the command that follows it can be of any length. An empty
        // command leaves out the option too.
        args.emplace_back("--return");
        args.insert(args.end(), command.begin(), command.end());
    }
    return args;
}

}  // namespace

void LaunchScreenCreation(System& system) {
    if (!confirmed(system)) {
        return;
    }
    // Nothing below switches them on again, even when the launch does not succeed.
    SwitchMonitorControl(system, Switch::Off, Switch::Off);
    const std::string program = system.global.ProgramDir + std::string(kProgramFile);
    Disk& disk = system.machine.disk;
    const std::optional<std::filesystem::path> host = disk.resolve(program);
    const std::optional<std::filesystem::path> installation =
        disk.resolve(system.global.ProgramDir);
    // The new process needs real host paths, so a path that cannot be resolved counts like a
    // missing program.
    if (!system.files.FileExists(program) || !host || !installation) {
        ShowMessage(system, acquire(17), message_kind::kNotice);
        return;
    }
    PutOutputsInSafeState(system);
    ShowMessage(system, acquire(15), message_kind::kFlash);
    writeMarker(system);
    system.machine.screen.setCursor(1, 1);
    if (system.machine.process.replaceWith(host->string(),
                                           argumentsFor(system, installation->string()))) {
        // Taken over: this program's run is over.
        EndProgram(system);
    }
    // The launch failed and this program goes on, so the marker must not remain for a later,
    // ordinary start.
    system.files.DeleteFile(system.global.ProgramDir + std::string(kMarkerFile));
    ShowMessage(system, "The Screen creation program could not be started.", message_kind::kNotice);
}

}  // namespace vtx
