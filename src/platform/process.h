#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vtx {

// Other programs: the user's shell, and the program that takes over from this
// one (screen creation, data transfer).
class Process {
  public:
    virtual ~Process() = default;
    // Runs the user's command interpreter until it exits, with the terminal
    // handed over; returns its exit status, or -1 when it could not start.
    virtual int runShell() = 0;
    // Whether there is a shell to hand the terminal to.
    virtual bool shellAvailable() const = 0;
    // Replaces this program by another executable; returns only on failure.
    virtual bool replaceWith(const std::string& hostPath, const std::vector<std::string>& args) = 0;
    // The host command that starts this program again (program file first),
    // for a program started in its place to hand back; empty when there is
    // none.
    virtual std::vector<std::string> ownCommand() const { return {}; }
};

// Runs real host programs. The frontend gives the terminal away before and
// takes it back after, through the handover hooks. The shell is $SHELL, or
// /bin/sh when that is unset or empty. While it runs, Ctrl+C and Ctrl+\ at
// the terminal reach the shell only, not this program.
class HostProcess : public Process {
  public:
    void setTerminalHandover(std::function<void()> release, std::function<void()> reclaim);
    int runShell() override;
    bool shellAvailable() const override { return true; }
    // `args` follow the program name: the new program's argv is hostPath, args.
    bool replaceWith(const std::string& hostPath, const std::vector<std::string>& args) override;
    void setOwnCommand(std::vector<std::string> command) { ownCommand_ = std::move(command); }
    std::vector<std::string> ownCommand() const override { return ownCommand_; }

  private:
    std::vector<std::string> ownCommand_;
    std::function<void()> release_;
    std::function<void()> reclaim_;
};

// Records what the program asked for; runs nothing. A shell "exits" at once
// with status 0; a replacement is taken as done (true), so that the caller
// goes on as it would once the new program has taken over. It has no shell
// to offer (a headless run) unless told otherwise.
class RecordingProcess : public Process {
  public:
    int runShell() override;
    bool shellAvailable() const override { return hasShell; }
    bool hasShell = false;
    bool replaceWith(const std::string& hostPath, const std::vector<std::string>& args) override;

    int shellRuns = 0;
    std::vector<std::string> replacements;  // host paths
};

// A host program started beside this one, without a shell. argv[0] is looked
// up on PATH when it holds no '/'. The child starts with default signal
// handling and its standard input from `standardInput` (ours when -1).
struct ProgramStart {
    std::vector<std::string> argv;
    int standardInput = -1;
    bool quiet = false;  // its output and error messages are discarded
};
// The child's process id, or -1 (errno says why) when it could not be started.
int startProgram(const ProgramStart& start);
// Waits for a started program; its exit status, or -1 when it did not exit
// normally.
int waitForProgram(int pid);

}  // namespace vtx
