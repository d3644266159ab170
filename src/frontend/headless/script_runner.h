#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "frontend/headless/script.h"
#include "platform/virtual_machine.h"
#include "sim/output_log.h"

namespace vtx {

// Plays a script into a program running on a VirtualMachine. Commands run in
// order, each when the program next polls the keyboard, so an expectation
// sees the screen the operator would see then. One poll takes one key, one
// mouse event or one step of a wait; the other commands run on the way to it.
// The end of the script, or quit, asks the program to end in order.
class ScriptRunner {
  public:
    // `outputs` is the log the program's simulated cards write to, which the
    // outputs command writes out; without one that command has nothing.
    ScriptRunner(Script script, VirtualMachine& vm, std::ostream& report,
                 const SimOutputLog* outputs = nullptr);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Sets the clock from the script's opening clock lines, then installs the
    // runner as the keyboard's poll hook; the runner must then outlive the
    // program's run (it removes the hook when destroyed).
    void attach();

    // After the program's end: the file of the last outputs command written
    // again with everything the simulated cards were given.
    void finish();

    // False once an expectation failed or a screen, picture or outputs file
    // could not be written.
    bool passed() const { return passed_; }

  private:
    // How a command ends the poll it runs in, when it does.
    struct PollEnd {
        std::optional<std::string> key;
    };

    // What one poll gets: a key text, or nullopt for no key.
    std::optional<std::string> answerPoll(std::chrono::milliseconds timeout);
    std::optional<PollEnd> execute(const ScriptCommand& command);
    std::optional<PollEnd> run(int line, const KeyCommand& key);
    std::optional<PollEnd> run(int line, const TypeCommand& type);
    std::optional<PollEnd> run(int line, const WaitCommand& wait);
    std::optional<PollEnd> run(int line, const ClockCommand& clock);
    std::optional<PollEnd> run(int line, const ExpectCommand& expect);
    std::optional<PollEnd> run(int line, const ScreenCommand& screen);
    std::optional<PollEnd> run(int line, const PictureCommand& picture);
    std::optional<PollEnd> run(int line, const OutputsCommand& outputs);
    std::optional<PollEnd> run(int line, const MouseCommand& mouse);
    std::optional<PollEnd> run(int line, const QuitCommand& quit);
    std::optional<std::string> nextTypedKey();
    void waitOnePoll(std::chrono::milliseconds timeout);
    void checkExpectation(int line, const ExpectCommand& expect);
    void writeScreen(int line, const ScreenCommand& screen);
    void writePicture(int line, const PictureCommand& picture);
    void writeFile(int line, const std::string& file, const std::string& text);
    void end();

    Script script_;
    VirtualMachine& vm_;
    std::ostream& report_;
    const SimOutputLog* outputs_;
    bool attached_ = false;
    bool passed_ = true;
    std::size_t next_ = 0;   // the next command of the script
    std::string typing_;     // characters of a type command not yet delivered
    std::size_t typed_ = 0;  // how many of them went out
    std::chrono::milliseconds waitLeft_{0};
    std::optional<OutputsCommand> lastOutputs_;
    int lastOutputsLine_ = 0;
};

}  // namespace vtx
