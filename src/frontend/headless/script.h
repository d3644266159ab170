#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/clock.h"

namespace vtx {

// One key: a key text as the keyboard delivers it.
struct KeyCommand {
    std::string text;
    friend bool operator==(const KeyCommand&, const KeyCommand&) = default;
};

// Characters typed one key each, already in code page 437.
struct TypeCommand {
    std::string cp437;
    friend bool operator==(const TypeCommand&, const TypeCommand&) = default;
};

// Seconds of virtual time that pass with no key.
struct WaitCommand {
    int seconds = 0;
    friend bool operator==(const WaitCommand&, const WaitCommand&) = default;
};

// Sets the program's date and time.
struct ClockCommand {
    DateTime when;
    friend bool operator==(const ClockCommand&, const ClockCommand&) = default;
};

// What the screen must show at a 1-based row and column, as UTF-8.
struct ExpectCommand {
    int row = 1;
    int col = 1;
    std::string text;
    friend bool operator==(const ExpectCommand&, const ExpectCommand&) = default;
};

// Writes the text screen to a host file named relative to the working directory.
struct ScreenCommand {
    std::string file;
    friend bool operator==(const ScreenCommand&, const ScreenCommand&) = default;
};

// Writes what the display shows, text or graphics, to a host file named
// relative to the working directory, as a PNG picture.
struct PictureCommand {
    std::string file;
    friend bool operator==(const PictureCommand&, const PictureCommand&) = default;
};

// A mouse button event at a 1-based text cell; button is Mouse::kLeft or kRight.
// Writes what the simulated cards' outputs were given so far (one write a
// line, see SimOutputLog::text) to a host file named relative to the working
// directory. The file of the last such command is written again, whole, once
// the program has ended, so that it holds what the orderly end wrote too.
struct OutputsCommand {
    std::string file;
    friend bool operator==(const OutputsCommand&, const OutputsCommand&) = default;
};

struct MouseCommand {
    int row = 1;
    int col = 1;
    int button = 0;
    bool press = true;
    friend bool operator==(const MouseCommand&, const MouseCommand&) = default;
};

struct QuitCommand {
    friend bool operator==(const QuitCommand&, const QuitCommand&) = default;
};

using Command =
    std::variant<KeyCommand, TypeCommand, WaitCommand, ClockCommand, ExpectCommand, ScreenCommand,
                 PictureCommand, OutputsCommand, MouseCommand, QuitCommand>;

struct ScriptCommand {
    int line = 0;  // in the script text, from 1, for reports
    Command command;
};

struct Script {
    std::vector<ScriptCommand> commands;
};

// The commands of a headless script. On a mistake: nullopt, and error names
// the line number and shows the line.
std::optional<Script> parseScript(std::string_view text, std::string& error);

// The commands of the script in a host file. nullopt with an error naming the
// file when it is a directory, cannot be read, or holds a mistake.
std::optional<Script> loadScript(const std::filesystem::path& file, std::string& error);

}  // namespace vtx
