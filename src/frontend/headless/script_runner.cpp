/*
 * Plays a parsed script to the program through the keyboard's poll hook, so the script advances
 * only when the program polls for a key. At each poll answerPoll first serves a running wait, then
 * characters still to be typed, and then runs commands until one ends the poll. A run overload
 * returns a PollEnd to end the poll, with or without a key, and nullopt to go on at once. Failed
 * checks and writes go to the report and clear passed_, but the script continues. attach comes
 * before the program starts and finish after it has ended.
 */
#include "frontend/headless/script_runner.h"

#include <algorithm>
#include <fstream>
#include <variant>

#include "frontend/screen_picture.h"
#include "platform/cp437.h"

namespace vtx {

namespace {

using std::chrono::milliseconds;

// Even a poll that may not wait lets a millisecond pass, so a loop polling
// with no timeout still moves the clock and cannot spin for ever.
constexpr milliseconds kShortestPoll{1};

// Cells of one row as the screen shows them, in UTF-8.
std::string shownText(const TextScreen& screen, int row, int col, int count) {
    std::string text;
    for (int c = col; c < col + count; ++c) {
        appendUtf8(text, cp437ToUnicode(screen.cell(row, c).ch));
    }
    return text;
}

std::string shownRow(const TextScreen& screen, int row) {
    std::string text = shownText(screen, row, 1, screen.columns());
    // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
    // is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Every character of an expectation takes one cell.
int cellsOf(const std::string& utf8) {
    return static_cast<int>(utf8ToCp437(utf8).size());
}

}  // namespace

// The machine, the report and the log are kept by reference or pointer and must outlive the
// runner. outputs may be null.
ScriptRunner::ScriptRunner(Script script, VirtualMachine& vm, std::ostream& report,
                           const SimOutputLog* outputs)
    : script_(std::move(script)), vm_(vm), report_(report), outputs_(outputs) {}

// The hook holds this, so it must be removed before the runner is gone, or the next poll would
// call into a dead object.
ScriptRunner::~ScriptRunner() {
    if (attached_) {
        vm_.keyboard.setPollHook(nullptr);
    }
}

void ScriptRunner::attach() {
    // The clock lines a script opens with set the machine's clock before the
    // program starts: start-up, and monitoring a switch turns on before the
    // first key, already run at the script's date and time.
    while (next_ < script_.commands.size()) {
        const auto* clock = std::get_if<ClockCommand>(&script_.commands[next_].command);
        if (clock == nullptr) {
            break;
        }
        vm_.clock.set(clock->when);
        ++next_;
    }
    vm_.keyboard.setPollHook([this](milliseconds timeout) { return answerPoll(timeout); });
    attached_ = true;
}

// With type "ab" followed by wait 1, the first two polls return a and b. The third finds nothing
// to type, runs the wait and, at a timeout of 300 ms, spends it over four polls of 300, 300, 300
// and 100 ms.
std::optional<std::string> ScriptRunner::answerPoll(milliseconds timeout) {
    while (!vm_.keyboard.endRequested()) {
        if (waitLeft_ > milliseconds{0}) {
            waitOnePoll(timeout);
            return std::nullopt;
        }
        if (std::optional<std::string> key = nextTypedKey()) {
            return key;
        }
        // Running out of commands ends the program just as quit does.
        if (next_ >= script_.commands.size()) {
            end();
            break;
        }
        const ScriptCommand& command = script_.commands[next_++];
        if (std::optional<PollEnd> pollEnd = execute(command)) {
            return std::move(pollEnd->key);
        }
    }
    // The program is ending; its polls still let time pass as idle ones do.
    vm_.clock.advance(std::max(timeout, kShortestPoll));
    return std::nullopt;
}

// The type held by the variant selects the run overload, so a command type without one does not
// compile.
std::optional<ScriptRunner::PollEnd> ScriptRunner::execute(const ScriptCommand& command) {
    return std::visit([&](const auto& what) { return run(command.line, what); }, command.command);
}

std::optional<ScriptRunner::PollEnd> ScriptRunner::run(int, const KeyCommand& key) {
    return PollEnd{key.text};
}

std::optional<ScriptRunner::PollEnd> ScriptRunner::run(int, const TypeCommand& type) {
    // Nothing unsent is overwritten, since answerPoll hands out every pending character before it
    // runs the next command. An empty text produces no key.
    typing_ = type.cp437;
    typed_ = 0;
    return std::nullopt;
}

std::optional<ScriptRunner::PollEnd> ScriptRunner::run(int, const WaitCommand& wait) {
    waitLeft_ = std::chrono::seconds{wait.seconds};
    return std::nullopt;
}

std::optional<ScriptRunner::PollEnd> ScriptRunner::run(int, const ClockCommand& clock) {
    vm_.clock.set(clock.when);
    return std::nullopt;
}

std::optional<ScriptRunner::PollEnd> ScriptRunner::run(int line, const ExpectCommand& expect) {
    // The poll goes on afterwards, so checks on successive lines see the same screen: the program
    // does not run between them.
    checkExpectation(line, expect);
    return std::nullopt;
}

std::optional<ScriptRunner::PollEnd> ScriptRunner::run(int line, const ScreenCommand& screen) {
    writeScreen(line, screen);
    return std::nullopt;
}

std::optional<ScriptRunner::PollEnd> ScriptRunner::run(int line, const PictureCommand& picture) {
    writePicture(line, picture);
    return std::nullopt;
}

std::optional<ScriptRunner::PollEnd> ScriptRunner::run(int line, const OutputsCommand& outputs) {
    // Without a log an empty file is still written.
    writeFile(line, outputs.file, outputs_ != nullptr ? outputs_->text() : std::string());
    lastOutputs_ = outputs;
    lastOutputsLine_ = line;
    return std::nullopt;
}

void ScriptRunner::finish() {
    if (lastOutputs_) {
        // Hands run a reference to the very value it assigns to lastOutputs_; that self-assignment
        // leaves it unchanged. A failure here clears passed_ too, so the result is not final
        // before this call.
        run(lastOutputsLine_, *lastOutputs_);
    }
}

// The program sees the button state at this poll, with no key.
std::optional<ScriptRunner::PollEnd> ScriptRunner::run(int, const MouseCommand& mouse) {
    if (mouse.press) {
        vm_.mouse.press(mouse.button, mouse.row, mouse.col);
    } else {
        vm_.mouse.release(mouse.button, mouse.row, mouse.col);
    }
    return PollEnd{};
}

std::optional<ScriptRunner::PollEnd> ScriptRunner::run(int, const QuitCommand&) {
    end();
    return std::nullopt;
}

std::optional<std::string> ScriptRunner::nextTypedKey() {
    if (typed_ >= typing_.size()) {
        return std::nullopt;
    }
    return std::string(1, typing_[typed_++]);
}

void ScriptRunner::waitOnePoll(milliseconds timeout) {
    // A step is at least a millisecond but no more than what is left, so waitLeft_ reaches exactly
    // zero and the clock does not overshoot the wait.
    const milliseconds step = std::min(waitLeft_, std::max(timeout, kShortestPoll));
    vm_.clock.advance(step);
    waitLeft_ -= step;
}

void ScriptRunner::checkExpectation(int line, const ExpectCommand& expect) {
    const TextScreen& screen = vm_.screen;
    // The parser admits rows up to 50, but the current mode may have fewer, so the row is tested
    // before its cells are read.
    if (!screen.contains(expect.row, expect.col)) {
        passed_ = false;
        report_ << "line " << line << ": expected \"" << expect.text << "\" at row " << expect.row
                << ", column " << expect.col << "\n  the screen has only " << screen.rows()
                << " rows\n";
        return;
    }
    if (shownText(screen, expect.row, expect.col, cellsOf(expect.text)) == expect.text) {
        return;
    }
    passed_ = false;
    report_ << "line " << line << ": expected \"" << expect.text << "\" at row " << expect.row
            << ", column " << expect.col << "\n  row " << expect.row << " shows \""
            << shownRow(screen, expect.row) << "\"\n";
}

void ScriptRunner::writeScreen(int line, const ScreenCommand& command) {
    std::ofstream out(command.file, std::ios::binary | std::ios::trunc);
    for (int row = 1; row <= vm_.screen.rows() && out; ++row) {
        out << shownText(vm_.screen, row, 1, vm_.screen.columns()) << '\n';
    }
    // Closing flushes the buffer, so a write that fails only then is still seen by the test below.
    out.close();
    if (!out) {
        passed_ = false;
        report_ << "line " << line << ": cannot write the screen to " << command.file << '\n';
    }
}

void ScriptRunner::writePicture(int line, const PictureCommand& command) {
    std::string error;
    if (!WritePng(command.file, PictureOfScreen(vm_.screen, vm_.graphics), error)) {
        passed_ = false;
        report_ << "line " << line << ": cannot write the picture to " << command.file << ": "
                << error << '\n';
    }
}

void ScriptRunner::writeFile(int line, const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        passed_ = false;
        report_ << "line " << line << ": cannot write " << file << '\n';
    }
}

void ScriptRunner::end() {
    // Drops what is still to be typed or waited for, so nothing of the script is left pending once
    // the end is requested.
    typing_.clear();
    typed_ = 0;
    waitLeft_ = milliseconds{0};
    vm_.keyboard.requestEnd();
}

}  // namespace vtx
