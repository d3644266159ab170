/*
 * Reads a headless script, one command a line, into a list of typed commands that keep their line
 * numbers. loadScript fetches the text of a host file and passes it to parseScript, which strips
 * line ends and comments, skips what is then empty and gives the rest to parseCommand. That sends
 * a line starting with '<' to parseKey and looks up the first word of any other in a table of
 * parsers, which share one LineReader that moves from left to right. The first mistake ends the
 * parse: a parser sets reason and returns nullopt, and the callers add the line and the file.
 */
#include "frontend/headless/script.h"

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/cp437.h"
#include "platform/mouse.h"
#include "platform/text_screen.h"
#include "support/keys.h"

namespace vtx {

namespace {

// The tallest text mode has 50 rows; whether a row exists is up to the mode
// the program has set when the line runs.
constexpr int kMaxRows = 50;
// The messages of readCell and parseExpect spell out the limits as 50 and 80, so they must change
// along with these constants.
constexpr int kColumns = TextScreen::kColumns;

// The years a PC's DOS clock can hold.
constexpr int kFirstClockYear = 1980;
constexpr int kLastClockYear = 2099;

constexpr std::string_view kBlanks = " \t";

// Once a first non-blank is found, the search from the back finds one too, so the length cannot
// wrap: in " a b " they are at 1 and 3, which gives 3 characters.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A script line taken apart from left to right.
class LineReader {
  public:
    // Holds a view, not a copy, so the line must outlive the reader and the words taken from it.
    explicit LineReader(std::string_view text) : rest_(text) {}

    bool atEnd() const { return trimmed(rest_).empty(); }

    // The next run of non-blank characters; "" at the end of the line.
    std::string_view word() {
        skipBlanks();
        // With no blank left find_first_of gives npos, which std::min turns into the length of the
        // rest, so the last word of a line needs no special case.
        const std::size_t end = std::min(rest_.find_first_of(kBlanks), rest_.size());
        const std::string_view found = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return found;
    }

    // Blanks inside the rest are kept, and the reader is at its end afterwards.
    std::string_view restOfLine() {
        const std::string_view found = trimmed(rest_);
        rest_ = {};
        return found;
    }

    // A text in double quotes, where \" stands for a quote and \\ for a
    // backslash; any other backslash is itself.
    std::optional<std::string> quoted(std::string& reason) {
        skipBlanks();
        if (rest_.empty() || rest_.front() != '"') {
            reason = "a text in double quotes is missing";
            return std::nullopt;
        }
        std::string text;
        for (std::size_t i = 1; i < rest_.size(); ++i) {
            const char c = rest_[i];
            if (c == '"') {
                // Goes on behind the closing quote, so that atEnd can notice anything written
                // after the text.
                rest_.remove_prefix(i + 1);
                return text;
            }
            const bool escape =
                c == '\\' && i + 1 < rest_.size() && (rest_[i + 1] == '"' || rest_[i + 1] == '\\');
            if (escape) {
                ++i;
            }
            text += rest_[i];
        }
        reason = "the text has no closing double quote";
        return std::nullopt;
    }

  private:
    void skipBlanks() {
        rest_.remove_prefix(std::min(rest_.find_first_not_of(kBlanks), rest_.size()));
    }

    std::string_view rest_;
};

// The test for digits comes first because from_chars would accept a minus sign. What can still
// fail after it is a number too large for int, which also gives nullopt.
std::optional<int> decimal(std::string_view digits) {
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (fault != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> numberInRange(std::string_view word, int low, int high) {
    const std::optional<int> value = decimal(word);
    if (!value || *value < low || *value > high) {
        return std::nullopt;
    }
    return value;
}

// UTF-8 lead bytes: which bits mark the length, how many continuation bytes
// follow, and the smallest code point that length may carry (shorter forms
// are overlong and invalid).
struct Utf8Lead {
    unsigned char mask;
    unsigned char marker;
    std::size_t continuations;
    char32_t smallest;
};
constexpr std::array<Utf8Lead, 4> kUtf8Leads = {{
    {0x80, 0x00, 0, 0x0},
    {0xE0, 0xC0, 1, 0x80},
    {0xF0, 0xE0, 2, 0x800},
    {0xF8, 0xF0, 3, 0x10000},
}};

// At most one entry fits a byte: 0xC3 masked with 0xE0 is 0xC0, the two-byte form. A continuation
// byte such as 0xA9 fits none, so a character cannot start with it.
const Utf8Lead* leadOf(unsigned char byte) {
    for (const Utf8Lead& lead : kUtf8Leads) {
        if ((byte & lead.mask) == lead.marker) {
            return &lead;
        }
    }
    return nullptr;
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

std::optional<std::u32string> decodeUtf8(std::string_view text) {
    std::u32string decoded;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto first = static_cast<unsigned char>(text[i]);
        const Utf8Lead* lead = leadOf(first);
        if (lead == nullptr) {
            return std::nullopt;
        }
        const std::size_t continuations = lead->continuations;
        // The last byte of the character is at i + continuations, so a text cut off inside a
        // character is refused before that byte is read.
        if (i + continuations >= text.size()) {
            return std::nullopt;
        }
        // The inverted mask keeps the payload bits of the lead byte, and each continuation adds
        // six more. For 0xC3 0xA9 the lead gives 3, and 3 << 6 | 0x29 is 0xE9.
        char32_t codePoint = first & static_cast<unsigned char>(~lead->mask);
        for (std::size_t k = 1; k <= continuations; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (!isContinuation(next)) {
                return std::nullopt;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        // The bytes 0xC0 0x80 would decode to 0, below the 0x80 that two bytes must reach, and are
        // refused here as overlong.
        if (codePoint < lead->smallest || codePoint > 0x10FFFF || surrogate) {
            return std::nullopt;
        }
        decoded += codePoint;
        i += continuations + 1;
    }
    return decoded;
}

// The code page 437 form of a UTF-8 text, one byte per character shown.
std::optional<std::string> cp437Of(std::string_view utf8, std::string& reason) {
    const std::optional<std::u32string> decoded = decodeUtf8(utf8);
    if (!decoded) {
        reason = "the text is not valid UTF-8";
        return std::nullopt;
    }
    std::string cp437;
    for (const char32_t codePoint : *decoded) {
        const std::optional<std::uint8_t> code = unicodeToCp437(codePoint);
        if (!code) {
            reason = "the text holds a character the PC screen cannot show";
            return std::nullopt;
        }
        cp437 += static_cast<char>(*code);
    }
    return cp437;
}

// Takes the whole trimmed line instead of a LineReader, and relies on parseCommand for the leading
// '<'. Text after the key fails here too, since the last character must be '>'.
std::optional<Command> parseKey(std::string_view line, std::string& reason) {
    if (line.size() < 3 || line.back() != '>') {
        reason = "a key is written as <Name>";
        return std::nullopt;
    }
    std::optional<std::string> text = key::keyByName(line.substr(1, line.size() - 2));
    if (!text) {
        reason = "unknown key name";
        return std::nullopt;
    }
    return KeyCommand{std::move(*text)};
}

std::optional<Command> parseType(LineReader& reader, std::string& reason) {
    const std::optional<std::string> text = reader.quoted(reason);
    if (!text) {
        return std::nullopt;
    }
    std::optional<std::string> cp437 = cp437Of(*text, reason);
    if (!cp437) {
        return std::nullopt;
    }
    return TypeCommand{std::move(*cp437)};
}

// "5" and "5s" mean the same. A lone "s" leaves an empty amount, which decimal refuses.
std::optional<Command> parseWait(LineReader& reader, std::string& reason) {
    std::string_view amount = reader.word();
    if (amount.ends_with('s')) {
        amount.remove_suffix(1);
    }
    const std::optional<int> seconds = decimal(amount);
    if (!seconds) {
        reason = "wait needs a whole number of seconds";
        return std::nullopt;
    }
    return WaitCommand{*seconds};
}

// Digits at a fixed place of a date or time text.
std::optional<int> fieldAt(std::string_view text, std::size_t at, std::size_t length) {
    return at + length <= text.size() ? decimal(text.substr(at, length)) : std::nullopt;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Slot 0 only fills the place before January, so the month indexes the table directly. The month
// must be within 1 to 12 when this is called.
int daysInMonth(int year, int month) {
    constexpr std::array<int, 13> kDays = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month)];
}

std::optional<DateTime> dateTimeOf(std::string_view date, std::string_view time) {
    const bool shaped = date.size() == 10 && date[4] == '-' && date[7] == '-' && time.size() == 8 &&
                        time[2] == ':' && time[5] == ':';
    if (!shaped) {
        return std::nullopt;
    }
    const std::optional<int> fields[] = {fieldAt(date, 0, 4), fieldAt(date, 5, 2),
                                         fieldAt(date, 8, 2), fieldAt(time, 0, 2),
                                         fieldAt(time, 3, 2), fieldAt(time, 6, 2)};
    for (const std::optional<int>& field : fields) {
        if (!field) {
            return std::nullopt;
        }
    }
    const DateTime when{*fields[0], *fields[1], *fields[2], *fields[3], *fields[4], *fields[5], 0};
    // The order matters: the month is tested before daysInMonth uses it as an index. Hour, minute
    // and second need no lower bound because decimal accepts no sign. 2023-02-29 fails here, and
    // 2024-02-29 passes.
    const bool valid = when.year >= kFirstClockYear && when.year <= kLastClockYear &&
                       when.month >= 1 && when.month <= 12 && when.day >= 1 &&
                       when.day <= daysInMonth(when.year, when.month) && when.hour <= 23 &&
                       when.minute <= 59 && when.second <= 59;
    return valid ? std::optional<DateTime>(when) : std::nullopt;
}

std::optional<Command> parseClock(LineReader& reader, std::string& reason) {
    const std::string_view date = reader.word();
    const std::string_view time = reader.word();
    const std::optional<DateTime> when = dateTimeOf(date, time);
    if (!when) {
        reason = "clock needs a valid YYYY-MM-DD HH:MM:SS from 1980 to 2099";
        return std::nullopt;
    }
    return ClockCommand{*when};
}

// Row and column of a screen cell, 1-based.
bool readCell(LineReader& reader, int& row, int& col, std::string& reason) {
    // Row and column are read in two statements because each word() moves the reader on; within
    // one expression the order could be lost.
    const std::optional<int> r = numberInRange(reader.word(), 1, kMaxRows);
    const std::optional<int> c = numberInRange(reader.word(), 1, kColumns);
    if (!r || !c) {
        reason = "a row from 1 to 50 and a column from 1 to 80 are needed";
        return false;
    }
    row = *r;
    col = *c;
    return true;
}

std::optional<Command> parseExpect(LineReader& reader, std::string& reason) {
    ExpectCommand expect;
    if (!readCell(reader, expect.row, expect.col, reason)) {
        return std::nullopt;
    }
    std::optional<std::string> text = reader.quoted(reason);
    if (!text) {
        return std::nullopt;
    }
    const std::optional<std::string> shown = cp437Of(*text, reason);
    if (!shown) {
        return std::nullopt;
    }
    // One byte of shown is one cell, so its size is the width on the screen, which the UTF-8
    // length would overstate. Three characters at column 78 end at 77 + 3 = 80 and fit; a fourth
    // does not.
    if (expect.col - 1 + static_cast<int>(shown->size()) > kColumns) {
        reason = "the text runs past column 80";
        return std::nullopt;
    }
    // The UTF-8 text is stored, not the converted one, because the runner compares and reports in
    // UTF-8.
    expect.text = std::move(*text);
    return expect;
}

// A command that names the host file it writes.
template <typename FileCommand>
std::optional<Command> parseFileCommand(LineReader& reader, std::string& reason,
                                        std::string_view word) {
    // The name is all that remains of the line, so it may contain blanks and needs no quotes;
    // quotes written around it would become part of it.
    const std::string_view file = reader.restOfLine();
    if (file.empty()) {
        reason = std::string(word) + " needs a file name";
        return std::nullopt;
    }
    return FileCommand{std::string(file)};
}

std::optional<Command> parseScreen(LineReader& reader, std::string& reason) {
    return parseFileCommand<ScreenCommand>(reader, reason, "screen");
}

std::optional<Command> parsePicture(LineReader& reader, std::string& reason) {
    return parseFileCommand<PictureCommand>(reader, reason, "picture");
}

std::optional<Command> parseOutputs(LineReader& reader, std::string& reason) {
    return parseFileCommand<OutputsCommand>(reader, reason, "outputs");
}

std::optional<Command> parseMouse(LineReader& reader, std::string& reason) {
    MouseCommand mouse;
    if (!readCell(reader, mouse.row, mouse.col, reason)) {
        return std::nullopt;
    }
    const std::string_view button = reader.word();
    const std::string_view action = reader.word();
    const bool buttonKnown = button == "left" || button == "right";
    const bool actionKnown = action == "press" || action == "release";
    // Both words are known after this test, so below "not left" can only mean right and "not
    // press" can only mean release.
    if (!buttonKnown || !actionKnown) {
        reason = "mouse needs left or right, then press or release";
        return std::nullopt;
    }
    mouse.button = button == "left" ? Mouse::kLeft : Mouse::kRight;
    mouse.press = action == "press";
    return mouse;
}

std::optional<Command> parseQuit(LineReader&, std::string&) {
    return QuitCommand{};
}

using CommandParser = std::optional<Command> (*)(LineReader&, std::string&);

struct CommandSyntax {
    std::string_view word;
    CommandParser parse;
};

// Words must match exactly, including case. A new command needs an entry here, a type in the
// Command variant and a run overload in ScriptRunner.
constexpr std::array<CommandSyntax, 9> kCommands = {{
    {"type", parseType},
    {"wait", parseWait},
    {"clock", parseClock},
    {"expect", parseExpect},
    {"screen", parseScreen},
    {"picture", parsePicture},
    {"outputs", parseOutputs},
    {"mouse", parseMouse},
    {"quit", parseQuit},
}};

// The line must not be empty, since front() is read at once; parseScript skips empty lines before
// the call.
std::optional<Command> parseCommand(std::string_view line, std::string& reason) {
    if (line.front() == '<') {
        return parseKey(line, reason);
    }
    LineReader reader(line);
    const std::string_view word = reader.word();
    for (const CommandSyntax& syntax : kCommands) {
        if (syntax.word != word) {
            continue;
        }
        std::optional<Command> command = syntax.parse(reader, reason);
        // Left-over text is looked at only after a successful parse, so that a parser's own reason
        // is not replaced. It also spares each parser the test.
        if (command && !reader.atEnd()) {
            reason = "unexpected text after the command";
            return std::nullopt;
        }
        return command;
    }
    reason = "unknown command";
    return std::nullopt;
}

// Has to run before trimmed, because '\r' is not among kBlanks and would otherwise stay at the end
// of the line and shield the blanks before it.
std::string_view withoutCarriageReturn(std::string_view line) {
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return line;
}

// The line up to its comment: a '#' outside the double quotes of a text
// starts one. Inside a text a backslash takes the next character with it, so
// an escaped quote does not end the text.
std::string_view withoutComment(std::string_view line) {
    bool inText = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // In type "a\"#b" # note the escaped quote is skipped, so the first '#' still lies inside
        // the text and the cut comes at the second.
        if (inText && c == '\\') {
            ++i;
        } else if (c == '"') {
            inText = !inText;
        } else if (c == '#' && !inText) {
            return line.substr(0, i);
        }
    }
    return line;
}

}  // namespace

std::optional<Script> parseScript(std::string_view text, std::string& error) {
    Script script;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trimmed(withoutCarriageReturn(text.substr(0, end)));
        // A last line without a newline has end equal to the size, and end + 1 would then be more
        // than remove_prefix may take.
        text.remove_prefix(std::min(end + 1, text.size()));
        // Counts blank and comment lines as well, so the number agrees with what an editor shows.
        ++number;
        const std::string_view commandText = trimmed(withoutComment(line));
        if (commandText.empty()) {
            continue;
        }
        std::string reason;
        std::optional<Command> command = parseCommand(commandText, reason);
        if (!command) {
            // Shows the line with its comment, as it was written, while the parser saw it without.
            error = "line " + std::to_string(number) + ": " + reason + ": " + std::string(line);
            return std::nullopt;
        }
        script.commands.push_back({number, std::move(*command)});
    }
    return script;
}

std::optional<Script> loadScript(const std::filesystem::path& file, std::string& error) {
    // A directory opens as a stream that reads nothing, which would run as an
    // empty script that passes.
    std::error_code fault;
    // A failed query gives false instead of throwing, and the attempt to open the file then
    // decides.
    if (std::filesystem::is_directory(file, fault)) {
        error = "the script " + file.string() + " is a directory";
        return std::nullopt;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        error = "cannot read the script " + file.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << stream.rdbuf();
    std::string reason;
    // The temporary string lives until parseScript returns, which is enough because the commands
    // hold their own copies of texts and names.
    std::optional<Script> script = parseScript(text.str(), reason);
    if (!script) {
        error = file.string() + ": " + reason;
    }
    return script;
}

}  // namespace vtx
