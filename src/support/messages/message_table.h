#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vtx {

// Every module reports through its own numbered table; a message is cited as
// table name and number (ACQUIRE 12, DRIV 19).
enum class MessageModule {
    Acquire,
    Control,
    Display,
    Driv,
    Drvmet,
    Formedit,
    Graph,
    Printer,
    Ptparam,
    Inout,
    Evaluate,
    Screen2
};

// Numbers run from 1 to 127 and texts hold at most 255 code page 437
// characters: the limits of the one-byte marker and length of an entry.
inline constexpr int kMaxMessageNumber = 127;
inline constexpr std::size_t kMaxMessageLength = 255;

struct MessageEntry {
    int number;
    std::string_view text;
};

// The text of a message, byte for byte as the program shows it, or
// "Undefined error" for a number the table does not hold.
std::string MessageText(MessageModule table, int number);

// The table's name as messages cite it: "ACQUIRE", "DRIV", ...
std::string_view MessageModuleName(MessageModule table);

// The entries a table holds, in ascending number order.
std::span<const MessageEntry> MessageEntries(MessageModule table);

}  // namespace vtx
