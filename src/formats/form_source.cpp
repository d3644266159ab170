/*
 * Turns the text source of a form or screen into coloured cells plus, for a form, a field
 * definition and names, or else into messages with line numbers. The lines are read by a small
 * state machine of keywords and blocks into a raw record, which is checked as a whole once the
 * lines themselves brought no message. Words, map lines and table columns stay views into the
 * caller's text, which must outlive the parse. The steps share one message collector, and a single
 * message withholds the result. A separate check compares a finished form with the room its
 * section offers.
 */
#include "formats/form_source.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <map>
#include <span>
#include <sstream>

#include "formats/section_table.h"
#include "platform/cp437.h"
#include "support/dates.h"
#include "support/strings.h"

namespace vtx {

namespace {

// How a field type stores and shows its value.
enum class Rule { Text, Scrolling, Letters, Number, Date, Masked, Follows };

// One row per field type a source may use. The rule decides which table columns apply and how they
// are checked, so types with the same rule share their checks; lowest and highest matter for
// Rule::Number alone.
struct TypeRule {
    int type;
    Rule rule;
    int length;  // fixed storage length in bytes; 0: as wide as the field
    int width;   // fixed display width; 0: any
    // The widest range of a number, kept clear of the type's blank value so
    // that a stored value is never read back as "no value".
    double lowest;
    double highest;
};

// Adding a row is enough for readType to accept a type and for TypeList to name it in messages.
// Fixed length and width may differ: a telephone field must be 14 columns wide but stores 10
// bytes.
constexpr TypeRule kTypeRules[] = {
    {field_type::kText, Rule::Text, 0, 0, 0, 0},
    {field_type::kUpperText, Rule::Text, 0, 0, 0, 0},
    {field_type::kInteger, Rule::Number, 2, 0, -32766, 32767},
    {field_type::kSingle, Rule::Number, 4, 0, -3.4e38, 3.4e38},
    {field_type::kDouble, Rule::Number, 8, 0, -1.7e308, 1.7e308},
    {field_type::kDate, Rule::Date, 2, 10, 0, 0},
    {field_type::kTelephone, Rule::Masked, 10, 14, 0, 0},
    {field_type::kThreeTwoFour, Rule::Masked, 9, 11, 0, 0},
    {field_type::kPostalCode, Rule::Masked, 9, 10, 0, 0},
    {field_type::kCurrency, Rule::Number, 8, 0, -1.7e308, 1.7e308},
    {field_type::kFollows, Rule::Follows, 0, 0, 0, 0},
    {field_type::kLetterPair, Rule::Letters, 1, 1, 0, 0},
    {field_type::kBitPattern, Rule::Text, 0, 0, 0, 0},
    {field_type::kScrolling, Rule::Scrolling, 0, 0, 0, 0},
    {field_type::kLong, Rule::Number, 4, 0, -2147483646, 2147483647},
    {field_type::kDayFirstDate, Rule::Date, 2, 10, 0, 0},
    {field_type::kPickList, Rule::Text, 0, 0, 0, 0},
    {field_type::kCapitalised, Rule::Text, 0, 0, 0, 0},
};

// Returns a pointer into the constant table, or nullptr for an unlisted type. Type 0, the skipped
// slot, has no row, so a source cannot declare one.
const TypeRule* FindTypeRule(int type) {
    for (const TypeRule& rule : kTypeRules) {
        if (rule.type == type) {
            return &rule;
        }
    }
    return nullptr;
}

constexpr std::string_view kDateLimitFormat = "mm-dd-yyyy";
// Stands in a table column that does not apply or keeps its default; columns are told apart by
// count, so none may be left out.
constexpr std::string_view kNone = "-";
constexpr int kScreenColumns = 80;
constexpr int kMaxRecords = 9999;
constexpr int kMaxDecimals = 15;
constexpr std::uint8_t kDefaultAttribute = 0x07;
constexpr char kFieldMark = '_';
constexpr int kTextBytes = 8;  // letters and currency texts

// The order is that of the words on a field line and of the indices in namespace column; the three
// must change together. The help text comes last and is left out of kPlainColumns because it is
// quoted and may contain blanks.
constexpr std::array<std::string_view, 11> kColumnNames = {
    "no", "type", "len", "dec", "min", "max", "skip", "letters", "follows", "currency", "help"};
constexpr std::size_t kPlainColumns = kColumnNames.size() - 1;

// A default stream shows six significant digits, so the limits in messages are rounded: 2147483647
// reads 2.14748e+09.
std::string NumberText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Collects messages as file:line: text, so that one run can report many faults. Later steps ask
// empty() to learn whether an earlier one failed, so whatever is added here has to be a real
// error, not a remark.
class Diagnostics {
  public:
    explicit Diagnostics(std::string_view file) : file_(file) {}
    void add(int line, std::string_view text) {
        errors_.push_back(file_ + ":" + std::to_string(line) + ": " + std::string(text));
    }
    bool empty() const { return errors_.empty(); }
    std::vector<std::string> take() { return std::move(errors_); }

  private:
    std::string file_;
    std::vector<std::string> errors_;
};

struct SourceLine {
    int number = 0;
    std::string_view text;
};

// Keeps blank lines, since the numbers and the rows of a picture depend on them. The text
// "a\r\n\r\nb\n" gives 1 "a", 2 "" and 3 "b"; the final line end adds no fourth line.
std::vector<SourceLine> SplitLines(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<SourceLine> lines;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back({++number, line});
        // npos is tested first because npos + 1 wraps to 0, which would remove nothing and repeat
        // the last line without end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimView(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The next blank-separated word, taken off the front of text.
std::string_view TakeWord(std::string_view& text) {
    text = TrimView(text);
    std::size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) {
        ++end;
    }
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

bool IsCommentStart(std::string_view word) {
    return word.starts_with('#');
}

// The words of a keyword line; a word beginning with "#" starts a comment.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::string_view word = TakeWord(text); !word.empty(); word = TakeWord(text)) {
        if (IsCommentStart(word)) {
            break;
        }
        words.push_back(word);
    }
    return words;
}

// from_chars accepts a minus but neither a plus nor leading blanks, and comparing end with the end
// of the text refuses leftovers such as 12x. Empty text and values too large for long also give
// nullopt.
std::optional<long> ParseInteger(std::string_view text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseReal(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The length test makes both digits compulsory and keeps the value within a byte: 1F gives 31,
// while 7 must be written 07.
std::optional<std::uint8_t> ParseAttribute(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.size() != 2 || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

std::string CodePointName(char32_t codePoint) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string name = "U+";
    // Four digits, or six above U+FFFF: shift 12 down to 0 prints U+20AC, shift 20 down to 0
    // prints U+01F600.
    for (int shift = codePoint > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) {
        name += kHex[(codePoint >> shift) & 0xF];
    }
    return name;
}

// One UTF-8 sequence off the front of text; nullopt for a malformed one.
std::optional<char32_t> TakeCodePoint(std::string_view& text) {
    // Text must not be empty. A malformed sequence costs one byte, a good one its whole length, so
    // a caller's loop moves on either way.
    const auto lead = static_cast<std::uint8_t>(text.front());
    // The lead byte tells how many continuation bytes follow; -1 marks a continuation byte
    // (80..BF) where a lead byte should be.
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || text.size() <= static_cast<std::size_t>(extra)) {
        text.remove_prefix(1);
        return std::nullopt;
    }
    // The mask keeps the payload bits of the lead byte: 1F, 0F or 07 for one, two or three further
    // bytes. For C3 A9, C3 & 1F is 3, and 3 << 6 joined with hex 29 gives E9.
    char32_t codePoint = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            text.remove_prefix(1);
            return std::nullopt;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    text.remove_prefix(static_cast<std::size_t>(extra) + 1);
    return codePoint;
}

// The text in code page 437; reports the first character that is not UTF-8
// or has no code page 437 glyph, with its column.
std::optional<std::string> ToCp437(std::string_view utf8, int line, std::string_view what,
                                   Diagnostics& diagnostics) {
    // Each character becomes one byte, so sizes and indices of the result count screen columns;
    // FieldRuns, PictureWidth and the length checks on help and currency rely on this. A nullopt
    // has already been reported, and the caller need not add a message.
    std::string cp437;
    int column = 0;
    while (!utf8.empty()) {
        ++column;
        const std::optional<char32_t> codePoint = TakeCodePoint(utf8);
        const std::optional<std::uint8_t> code =
            codePoint ? unicodeToCp437(*codePoint) : std::nullopt;
        if (!codePoint) {
            diagnostics.add(
                line, std::string(what) + ": column " + std::to_string(column) + " is not UTF-8");
            return std::nullopt;
        }
        if (!code) {
            diagnostics.add(line, std::string(what) + ": " + CodePointName(*codePoint) +
                                      " at column " + std::to_string(column) +
                                      " has no code page 437 glyph");
            return std::nullopt;
        }
        cp437 += static_cast<char>(*code);
    }
    return cp437;
}

bool IsNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '-';
}

bool IsName(std::string_view text, std::size_t maxLength) {
    return !text.empty() && text.size() <= maxLength && std::ranges::all_of(text, IsNameCharacter);
}

// A DOS file name: 1..8 name characters, a ".", 1..3 more.
bool IsDosFileName(std::string_view text) {
    const std::size_t dot = text.find('.');
    return dot != std::string_view::npos && IsName(text.substr(0, dot), 8) &&
           IsName(text.substr(dot + 1), 3);
}

// One line of the fields table, its columns as written.
struct FieldLine {
    int line = 0;
    std::array<std::string_view, kPlainColumns> columns;
    std::string_view help;  // between the quotes, `\"` not yet undone
};

// Everything a source says, before it is checked as a whole.
struct RawSource {
    std::optional<SourceKind> kind;
    int nameLine = 1;
    std::string name;
    int top = 1;
    int left = 1;
    int records = 1;
    bool recordsGiven = false;
    std::string file;
    // 0 means that no such line was read, as for mapLine, fieldsLine and namesLine; line numbers
    // start at 1.
    int artLine = 0;
    std::vector<std::string> art;  // code page 437
    bool colours = false;
    std::uint8_t defaultAttribute = kDefaultAttribute;
    std::map<char, std::uint8_t> legend;
    int mapLine = 0;
    std::vector<SourceLine> map;
    int fieldsLine = 0;
    // In the order written, which has to be the order of the runs in the picture; the field number
    // inside the line may differ from that order.
    std::vector<FieldLine> fields;
    int namesLine = 0;
    std::vector<std::pair<int, std::vector<std::string_view>>> names;  // line, words
};

// read indexes its block names with these values, so the order must match there.
enum class Block { None, Art, Map, Fields, Names };

class SourceReader;

// One row per keyword. admits applies the conditions in these members before keywordLine calls the
// handler, so a handler may index its arguments without checking their number.
struct Keyword {
    std::string_view word;
    void (SourceReader::*handle)(int line, std::span<const std::string_view> arguments);
    int arguments;  // -1: one or more
    bool formOnly;
    bool afterColours;
    bool repeatable;
};

// Reads a source line by line into a RawSource, reporting each line's faults.
class SourceReader {
  public:
    explicit SourceReader(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}

    RawSource read(std::span<const SourceLine> lines);

    // The handlers are public so that the kKeywords table outside the class can take their
    // addresses.
    void name(int line, std::span<const std::string_view> arguments);
    void at(int line, std::span<const std::string_view> arguments);
    void records(int line, std::span<const std::string_view> arguments);
    void file(int line, std::span<const std::string_view> arguments);
    void art(int line, std::span<const std::string_view> arguments);
    void colours(int line, std::span<const std::string_view> arguments);
    void defaultColour(int line, std::span<const std::string_view> arguments);
    void legend(int line, std::span<const std::string_view> arguments);
    void map(int line, std::span<const std::string_view> arguments);
    void fields(int line, std::span<const std::string_view> arguments);
    void names(int line, std::span<const std::string_view> arguments);

  private:
    void keywordLine(const SourceLine& line);
    bool admits(const Keyword& keyword, int line, std::size_t arguments);
    void artLine(const SourceLine& line);
    void fieldLine(const SourceLine& line);

    Diagnostics& diagnostics_;
    RawSource raw_;
    Block block_ = Block::None;
    int blockLine_ = 0;
    std::vector<std::string_view> seen_;
    // form and screen share one handler, which reads this to tell them apart; keywordLine sets it
    // just before the call.
    std::string_view currentWord_;
};

// Only legend may be repeated, as its entries add up; a second line of another keyword is refused.
constexpr Keyword kKeywords[] = {
    {"form", &SourceReader::name, 1, false, false, false},
    {"screen", &SourceReader::name, 1, false, false, false},
    {"at", &SourceReader::at, 2, false, false, false},
    {"records", &SourceReader::records, 1, true, false, false},
    {"file", &SourceReader::file, 1, true, false, false},
    {"art", &SourceReader::art, 0, false, false, false},
    {"colours", &SourceReader::colours, 0, false, false, false},
    {"default", &SourceReader::defaultColour, 1, false, true, false},
    {"legend", &SourceReader::legend, -1, false, true, true},
    {"map", &SourceReader::map, 0, false, true, false},
    {"fields", &SourceReader::fields, 0, true, false, false},
    {"names", &SourceReader::names, 0, true, false, false},
};

constexpr std::string_view kBlockEnd = "end";

// The whole line must be the word, blanks aside. Since read tests this before it takes a picture
// row, a picture cannot contain a row that reads just end.
bool IsBlockEnd(std::string_view text) {
    return TrimView(text) == kBlockEnd;
}

bool IsSkippable(std::string_view text) {
    const std::string_view trimmed = TrimView(text);
    return trimmed.empty() || trimmed.starts_with('#');
}

// Routes each line by the open block. The order of the tests matters: end closes a block first,
// then art and map rows are taken as they are, because there a blank line is a row and "#" may be
// part of the drawing. Blank and comment lines are dropped for the other blocks and for keywords.
RawSource SourceReader::read(std::span<const SourceLine> lines) {
    for (const SourceLine& line : lines) {
        if (block_ != Block::None && IsBlockEnd(line.text)) {
            block_ = Block::None;
        } else if (block_ == Block::Art) {
            artLine(line);
        } else if (block_ == Block::Map) {
            raw_.map.push_back(line);
        } else if (IsSkippable(line.text)) {
            continue;
        } else if (block_ == Block::Fields) {
            fieldLine(line);
        } else if (block_ == Block::Names) {
            raw_.names.emplace_back(line.number, Words(line.text));
        } else {
            keywordLine(line);
        }
    }
    // A block still open has swallowed the rest of the source as its own lines, so the message
    // points to the line that opened it.
    if (block_ != Block::None) {
        constexpr std::string_view kBlockNames[] = {"", "art", "map", "fields", "names"};
        diagnostics_.add(blockLine_, "`" + std::string(kBlockNames[static_cast<int>(block_)]) +
                                         "` is not closed by `end`");
    }
    if (!raw_.kind) {
        diagnostics_.add(lines.empty() ? 1 : lines.back().number,
                         "there is no `form NAME` or `screen NAME` line");
    }
    return std::move(raw_);
}

void SourceReader::keywordLine(const SourceLine& line) {
    const std::vector<std::string_view> words = Words(line.text);
    const std::string_view word = words.front();
    const auto keyword = std::ranges::find(kKeywords, word, &Keyword::word);
    if (word == kBlockEnd) {
        diagnostics_.add(line.number, "`end` outside a block");
        return;
    }
    if (keyword == std::end(kKeywords)) {
        diagnostics_.add(line.number, "unknown keyword `" + std::string(word) + "`");
        return;
    }
    if (!admits(*keyword, line.number, words.size() - 1)) {
        return;
    }
    currentWord_ = word;
    (this->*keyword->handle)(line.number, std::span(words).subspan(1));
}

// Whether the keyword may stand here: after the kind line, in a form when it
// is a form's, after `colours` when it is a colour's, once unless repeatable,
// with the right number of arguments.
bool SourceReader::admits(const Keyword& keyword, int line, std::size_t arguments) {
    const std::string word = "`" + std::string(keyword.word) + "`";
    const bool isKind = keyword.handle == &SourceReader::name;
    if (!raw_.kind && !isKind) {
        diagnostics_.add(line, "the source must begin with `form NAME` or `screen NAME`");
        // Assuming a form lets the reading go on: this message appears once, and keywords that
        // belong to forms are not refused as well. A form or screen line that follows later is
        // then reported as a second naming.
        raw_.kind = SourceKind::Form;
    }
    if (isKind && raw_.kind) {
        diagnostics_.add(line, word + " after the source was already named");
        return false;
    }
    if (!keyword.repeatable && std::ranges::find(seen_, keyword.word) != seen_.end()) {
        diagnostics_.add(line, word + " appears twice");
        return false;
    }
    // Recorded before the remaining tests, so a keyword refused for its place or arguments counts
    // as used, and another line with it is reported as appearing twice unless it is repeatable.
    seen_.push_back(keyword.word);
    if (keyword.formOnly && raw_.kind == SourceKind::Screen) {
        diagnostics_.add(line, word + " belongs to forms, not screens");
        return false;
    }
    if (keyword.afterColours && !raw_.colours) {
        diagnostics_.add(line, word + " needs a `colours` line before it");
        return false;
    }
    const bool countFits = keyword.arguments < 0
                               ? arguments >= 1
                               : arguments == static_cast<std::size_t>(keyword.arguments);
    if (!countFits) {
        diagnostics_.add(
            line, word +
                      (keyword.arguments < 0 ? " needs at least 1"
                                             : " takes " + std::to_string(keyword.arguments)) +
                      " argument(s), not " + std::to_string(arguments));
        return false;
    }
    return true;
}

void SourceReader::name(int line, std::span<const std::string_view> arguments) {
    // Set before the name is checked, so a faulty name gives one message and not a further one
    // about a missing form or screen line.
    raw_.kind = currentWord_ == "form" ? SourceKind::Form : SourceKind::Screen;
    raw_.nameLine = line;
    if (!IsName(arguments[0], kSourceNameLength)) {
        diagnostics_.add(line, "name " + Quoted(arguments[0]) + " must be 1 to " +
                                   std::to_string(kSourceNameLength) +
                                   " letters, digits, `_`, `$` or `-`");
        return;
    }
    raw_.name = UCase(arguments[0]);
}

// Checks the top left corner alone; whether the picture fits from there is left to CheckPlace,
// since its size is not known yet. Without this line the picture stays at row 1, column 1.
void SourceReader::at(int line, std::span<const std::string_view> arguments) {
    const std::optional<long> row = ParseInteger(arguments[0]);
    const std::optional<long> column = ParseInteger(arguments[1]);
    if (!row || !column || *row < 1 || *row > kScreenSourceRows || *column < 1 ||
        *column > kScreenColumns) {
        diagnostics_.add(line, "`at` needs a row 1.." + std::to_string(kScreenSourceRows) +
                                   " and a column 1.." + std::to_string(kScreenColumns));
        return;
    }
    raw_.top = static_cast<int>(*row);
    raw_.left = static_cast<int>(*column);
}

void SourceReader::records(int line, std::span<const std::string_view> arguments) {
    const std::optional<long> count = ParseInteger(arguments[0]);
    if (!count || *count < 1 || *count > kMaxRecords) {
        diagnostics_.add(line, "`records` needs a count 1.." + std::to_string(kMaxRecords));
        return;
    }
    raw_.records = static_cast<int>(*count);
    // Tells a written `records 1` from the default of 1, because Assemble and SectionFitErrors
    // object to the line itself where it has no meaning.
    raw_.recordsGiven = true;
}

void SourceReader::file(int line, std::span<const std::string_view> arguments) {
    if (!IsDosFileName(arguments[0])) {
        diagnostics_.add(line, "form file " + Quoted(arguments[0]) +
                                   " must be a DOS file name with an extension, e.g. DASOFF.FR");
        return;
    }
    raw_.file = UCase(arguments[0]);
}

void SourceReader::art(int line, std::span<const std::string_view>) {
    raw_.artLine = line;
    block_ = Block::Art;
    blockLine_ = line;
}

void SourceReader::colours(int, std::span<const std::string_view>) {
    raw_.colours = true;
}

void SourceReader::defaultColour(int line, std::span<const std::string_view> arguments) {
    const std::optional<std::uint8_t> attribute = ParseAttribute(arguments[0]);
    if (!attribute) {
        diagnostics_.add(
            line, "`default` needs an attribute of two hex digits, not " + Quoted(arguments[0]));
        return;
    }
    raw_.defaultAttribute = *attribute;
}

// A legend entry "c=HH": one printable character other than "=" and "#"
// (which would start a comment), two hex digits.
void SourceReader::legend(int line, std::span<const std::string_view> arguments) {
    for (const std::string_view entry : arguments) {
        const char key = entry.empty() ? ' ' : entry.front();
        // A blank is excluded because it means the default colour in the map. Comparing with ' '
        // and 127 also refuses bytes of a multi-byte character, whether char is signed or not.
        const bool keyFits = key > ' ' && key < 127 && key != '=' && key != '#';
        // The size is tested before entry[1] is read. For a=1F the digits are the last two
        // characters; a=F and a=01F fail on length.
        const std::optional<std::uint8_t> attribute =
            entry.size() == 4 && entry[1] == '=' ? ParseAttribute(entry.substr(2)) : std::nullopt;
        if (!keyFits || !attribute) {
            diagnostics_.add(line, "legend entry " + Quoted(entry) +
                                       " must be one character, \"=\" and two hex digits (a=1F)");
        } else if (!raw_.legend.emplace(key, *attribute).second) {
            diagnostics_.add(line,
                             "legend character " + Quoted(std::string(1, key)) + " is given twice");
        }
    }
}

void SourceReader::map(int line, std::span<const std::string_view>) {
    raw_.mapLine = line;
    block_ = Block::Map;
    blockLine_ = line;
}

void SourceReader::fields(int line, std::span<const std::string_view>) {
    raw_.fieldsLine = line;
    block_ = Block::Fields;
    blockLine_ = line;
}

// no name choice choice ...: the names the code gives fields.
void SourceReader::names(int line, std::span<const std::string_view>) {
    raw_.namesLine = line;
    block_ = Block::Names;
    blockLine_ = line;
}

void SourceReader::artLine(const SourceLine& line) {
    const std::optional<std::string> cells = ToCp437(line.text, line.number, "art", diagnostics_);
    raw_.art.push_back(cells.value_or(std::string()));
}

// no type len dec min max skip letters follows currency "help"
void SourceReader::fieldLine(const SourceLine& line) {
    FieldLine field;
    field.line = line.number;
    std::string_view rest = line.text;
    for (std::size_t column = 0; column < kPlainColumns; ++column) {
        field.columns[column] = TakeWord(rest);
        // A word that opens a quote is the help text come too early, so the column named in the
        // message was left out. Without this test the help text would be cut at its blanks and
        // read as columns.
        if (field.columns[column].empty() || field.columns[column].starts_with('"')) {
            diagnostics_.add(line.number,
                             "a field line has the columns no type len dec min max skip "
                             "letters follows currency \"help\"; column " +
                                 std::string(kColumnNames[column]) + " is missing");
            return;
        }
    }
    rest = TrimView(rest);
    // Starts behind the opening quote and stops at the next quote without a backslash before it.
    // For "" the scan stops at once with close 1 and the help is empty; a text with no closing
    // quote runs to the end and is refused below.
    std::size_t close = 1;
    while (close < rest.size() && (rest[close] != '"' || rest[close - 1] == '\\')) {
        ++close;
    }
    if (!rest.starts_with('"') || close >= rest.size()) {
        diagnostics_.add(line.number, "the help text must follow in double quotes (\"\" for none)");
        return;
    }
    const std::string_view after = TrimView(rest.substr(close + 1));
    if (!after.empty() && !IsCommentStart(after)) {
        diagnostics_.add(line.number, "text after the help text: " + Quoted(after));
        return;
    }
    field.help = rest.substr(1, close - 1);
    raw_.fields.push_back(field);
}

struct Run {
    int row = 0;
    int firstColumn = 0;
    int lastColumn = 0;
};

// Finds the runs of the field mark row by row and from left to right, the order in which
// BuildDefinition pairs them with table lines. With top 5, left 10 and a first row "Name: ____",
// the run covers indices 6 to 9 and becomes row 5, columns 16 to 19. Marks that touch form one
// run, so two neighbouring fields need another character between them.
std::vector<Run> FieldRuns(const std::vector<std::string>& art, int top, int left) {
    std::vector<Run> runs;
    for (std::size_t r = 0; r < art.size(); ++r) {
        const std::string& line = art[r];
        for (std::size_t c = line.find(kFieldMark); c != std::string::npos;
             c = line.find(kFieldMark, c)) {
            const std::size_t end = line.find_first_not_of(kFieldMark, c);
            const std::size_t last = (end == std::string::npos ? line.size() : end) - 1;
            runs.push_back({top + static_cast<int>(r), left + static_cast<int>(c),
                            left + static_cast<int>(last)});
            c = last + 1;
        }
    }
    return runs;
}

// Checks one field line against its run and makes its descriptor.
class FieldBuilder {
  public:
    // Keeps references to the line and the collector, so both must outlive the builder. The place
    // comes from the picture; the table does not repeat it.
    FieldBuilder(const FieldLine& line, const Run& run, Diagnostics& diagnostics)
        : line_(line), diagnostics_(diagnostics) {
        field_.row = run.row;
        field_.firstColumn = run.firstColumn;
        field_.lastColumn = run.lastColumn;
    }

    // The field number and descriptor; nullopt after reporting what is wrong.
    std::optional<std::pair<int, FieldDescriptor>> build();

  private:
    std::string_view column(int index) const {
        return line_.columns[static_cast<std::size_t>(index)];
    }
    void report(std::string_view text);
    void reportColumn(int index, std::string_view text);
    std::optional<int> integerColumn(int index, long lowest, long highest);
    bool readType();
    void readStorageLength();
    void readDecimals();
    void readLimits();
    std::optional<double> readLimit(int index, double noLimit);
    void readSkip();
    void readLetters();
    void readCurrency();
    void readHelp();
    void requireNone(int index, std::string_view owner);

    const FieldLine& line_;
    Diagnostics& diagnostics_;
    FieldDescriptor field_;
    const TypeRule* rule_ = nullptr;  // for type 11, the rule it follows
    std::string label_ = "field";
    // Makes build withhold the field; set by report, and by hand where ToCp437 has done the
    // reporting.
    bool bad_ = false;
};

namespace column {
constexpr int kNumber = 0;
constexpr int kType = 1;
constexpr int kLength = 2;
constexpr int kDecimals = 3;
constexpr int kMinimum = 4;
constexpr int kMaximum = 5;
constexpr int kSkip = 6;
constexpr int kLetters = 7;
constexpr int kFollows = 8;
constexpr int kCurrency = 9;
}  // namespace column

void FieldBuilder::report(std::string_view text) {
    diagnostics_.add(line_.line, label_ + ": " + std::string(text));
    bad_ = true;
}

// Gives messages such as: field 3: len "5": contradicts type 6 (2 bytes).
void FieldBuilder::reportColumn(int index, std::string_view text) {
    report(std::string(kColumnNames[static_cast<std::size_t>(index)]) + " " +
           Quoted(column(index)) + ": " + std::string(text));
}

// The callers pass bounds of at most 32767, so the cast to int loses nothing, and the value fits
// the 16-bit descriptor members.
std::optional<int> FieldBuilder::integerColumn(int index, long lowest, long highest) {
    const std::optional<long> value = ParseInteger(column(index));
    if (!value || *value < lowest || *value > highest) {
        reportColumn(index, "must be a whole number " + std::to_string(lowest) + ".." +
                                std::to_string(highest));
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<std::pair<int, FieldDescriptor>> FieldBuilder::build() {
    const std::optional<int> number = integerColumn(column::kNumber, 1, 32767);
    if (number) {
        label_ = "field " + std::to_string(*number);
    }
    // The readers in this branch use rule_, which may be null after a failed readType. readSkip
    // and readHelp do without it and run regardless, so that one pass reports as many faults as it
    // can.
    if (readType()) {
        readStorageLength();
        readDecimals();
        readLimits();
        readLetters();
        readCurrency();
    }
    readSkip();
    readHelp();
    if (bad_ || !number) {
        return std::nullopt;
    }
    return std::pair{*number, field_};
}

std::string TypeList() {
    std::string list;
    for (const TypeRule& rule : kTypeRules) {
        list += (list.empty() ? "" : " ") + std::to_string(rule.type);
    }
    return list;
}

bool FieldBuilder::readType() {
    const std::optional<long> type = ParseInteger(column(column::kType));
    rule_ = type ? FindTypeRule(static_cast<int>(*type)) : nullptr;
    if (!rule_) {
        reportColumn(column::kType, "is not a field type (" + TypeList() + ")");
        return false;
    }
    field_.type = rule_->type;
    if (rule_->rule != Rule::Follows) {
        requireNone(column::kFollows, "type 11");
        return true;
    }
    const std::optional<long> follows = ParseInteger(column(column::kFollows));
    // From here on rule_ is that of the followed type, so the other columns are checked against
    // it. Type 11 following 6 needs 10 columns, 2 bytes and dates as limits, while field_.type
    // stays 11 and followsType becomes 6. Following another 11 is refused, since that row has no
    // rule to check by.
    rule_ = follows ? FindTypeRule(static_cast<int>(*follows)) : nullptr;
    if (!rule_ || rule_->rule == Rule::Follows) {
        reportColumn(column::kFollows, "type 11 needs the type it follows (not 11)");
        return false;
    }
    field_.followsType = rule_->type;
    return true;
}

// Compares the written length with the type and with the run in the picture. A date needs a run of
// 10 and length 2; a text field over a run of 12 must say 12; a scrolling field over the same run
// may say 12 or more. A wrong width and a wrong length are reported separately.
void FieldBuilder::readStorageLength() {
    const std::optional<int> length = integerColumn(column::kLength, 1, 32767);
    if (!length) {
        return;
    }
    field_.storageLength = *length;
    const std::string type = "type " + std::to_string(rule_->type);
    const int width = field_.width();
    if (rule_->width != 0 && width != rule_->width) {
        report("display width " + std::to_string(width) + " contradicts " + type + " (" +
               std::to_string(rule_->width) + " columns)");
    }
    if (rule_->length != 0 && *length != rule_->length) {
        reportColumn(column::kLength,
                     "contradicts " + type + " (" + std::to_string(rule_->length) + " bytes)");
    } else if (rule_->rule == Rule::Text && *length != width) {
        reportColumn(column::kLength, "a " + type + " field stores as many bytes as it is wide (" +
                                          std::to_string(width) + ")");
    } else if (rule_->rule == Rule::Scrolling && *length < width) {
        reportColumn(column::kLength,
                     "a scrolling field stores at least its width (" + std::to_string(width) + ")");
    }
}

// Decimal places leave room in the picture for a digit and the point.
void FieldBuilder::readDecimals() {
    if (column(column::kDecimals) == kNone) {
        return;
    }
    if (rule_->rule != Rule::Number) {
        reportColumn(column::kDecimals, "only numbers have decimal places; write -");
        return;
    }
    // A run of 6 allows 4 places, as in 9.9999; a run of 20 would allow 18 but is held to 15. max
    // keeps a run of 1 at 0 instead of -1.
    const int most = std::min(kMaxDecimals, std::max(0, field_.width() - 2));
    if (const std::optional<int> decimals = integerColumn(column::kDecimals, 0, most)) {
        field_.decimals = *decimals;
    }
}

// Numbers and dates end up with real limits even when the columns hold a dash: an integer with two
// dashes gets -32766 and 32767. For other rules both members stay 0.
void FieldBuilder::readLimits() {
    if (rule_->rule == Rule::Number) {
        const auto minimum = readLimit(column::kMinimum, rule_->lowest);
        const auto maximum = readLimit(column::kMaximum, rule_->highest);
        if (minimum && maximum && *minimum > *maximum) {
            report("min is above max");
        }
        field_.minimum = minimum.value_or(0);
        field_.maximum = maximum.value_or(0);
    } else if (rule_->rule == Rule::Date) {
        // Date limits are stored as day numbers, so they compare like other numbers; a dash means
        // this first or last day.
        const auto minimum = readLimit(column::kMinimum, DateToDay("01-01-1900"));
        const auto maximum = readLimit(column::kMaximum, DateToDay("12-31-2065"));
        if (minimum && maximum && *minimum > *maximum) {
            report("min is after max");
        }
        field_.minimum = minimum.value_or(0);
        field_.maximum = maximum.value_or(0);
    } else {
        requireNone(column::kMinimum, "numbers and dates");
        requireNone(column::kMaximum, "numbers and dates");
    }
}

std::optional<double> FieldBuilder::readLimit(int index, double noLimit) {
    const std::string_view text = column(index);
    if (text == kNone) {
        return noLimit;
    }
    if (rule_->rule == Rule::Date) {
        const int day = DateToDay(text);
        if (day == kInvalidDay) {
            reportColumn(index, "is not a date " + std::string(kDateLimitFormat));
            return std::nullopt;
        }
        return day;
    }
    // The bounds are included. A min of 40000 for type 3 lies above 32767 and is refused.
    const std::optional<double> value = ParseReal(text);
    if (!value || *value < rule_->lowest || *value > rule_->highest) {
        reportColumn(index, "must be a number the type holds (" + NumberText(rule_->lowest) +
                                " .. " + NumberText(rule_->highest) + ")");
        return std::nullopt;
    }
    return value;
}

void FieldBuilder::readSkip() {
    const std::string_view text = column(column::kSkip);
    if (text != "S" && text != kNone) {
        reportColumn(column::kSkip, "must be S (passed over) or -");
    }
    field_.skip = text == "S";
}

// The two letters stand at positions 1 and 3 of the 8-character text.
void FieldBuilder::readLetters() {
    if (rule_->rule != Rule::Letters) {
        requireNone(column::kLetters, "type 14");
        return;
    }
    // Upper case comes first, so yY counts as the same letter twice and is refused.
    const std::string letters = UCase(column(column::kLetters));
    const auto printable = [](char c) { return c > ' ' && c < 127; };
    if (letters.size() != 2 || letters[0] == letters[1] ||
        !std::ranges::all_of(letters, printable)) {
        reportColumn(column::kLetters, "type 14 needs two different letters, e.g. YN");
        return;
    }
    // yn becomes "Y,N" followed by five blanks; the comma fills position 2.
    field_.letters = PadRight(std::string{letters[0], ',', letters[1]}, kTextBytes);
}

void FieldBuilder::readCurrency() {
    const std::string_view text = column(column::kCurrency);
    // Tests the rule's type and not field_.type, so a type 11 field that follows type 10 may have
    // a currency text as well.
    if (rule_->type != field_type::kCurrency) {
        requireNone(column::kCurrency, "type 10");
        return;
    }
    if (text == kNone) {
        return;
    }
    // Length is measured after conversion: a pound sign takes two bytes in UTF-8 but one in code
    // page 437.
    const std::optional<std::string> currency =
        ToCp437(text, line_.line, label_ + ": currency", diagnostics_);
    if (!currency) {
        bad_ = true;
    } else if (currency->size() > static_cast<std::size_t>(kTextBytes)) {
        reportColumn(column::kCurrency, "is longer than 8 characters");
    } else {
        field_.currency = PadRight(*currency, kTextBytes);
    }
}

void FieldBuilder::readHelp() {
    std::string utf8;
    for (std::size_t i = 0; i < line_.help.size(); ++i) {
        const bool escapedQuote =
            line_.help[i] == '\\' && i + 1 < line_.help.size() && line_.help[i + 1] == '"';
        // For \" the index steps over the backslash first, so just the quote is copied; a
        // backslash before another character stays.
        utf8 += line_.help[escapedQuote ? ++i : i];
    }
    const std::optional<std::string> help =
        ToCp437(utf8, line_.line, label_ + ": help", diagnostics_);
    if (!help) {
        bad_ = true;
    } else if (help->size() > static_cast<std::size_t>(kMaxHelpLength)) {
        // The same limit as in DecodeHelp, which refuses a longer line.
        report("help has " + std::to_string(help->size()) + " characters, at most " +
               std::to_string(kMaxHelpLength));
    } else {
        field_.help = *help;
    }
}

// A value that would have no effect is reported instead of being dropped in silence; the columns
// concerned must hold a dash.
void FieldBuilder::requireNone(int index, std::string_view owner) {
    if (column(index) != kNone) {
        reportColumn(index, "belongs to " + std::string(owner) + " only; write -");
    }
}

// Puts the fields in number order, after checking the numbers run 1..n.
std::optional<FormDefinition> OrderFields(std::vector<std::pair<int, FieldDescriptor>> fields,
                                          const std::vector<FieldLine>& lines,
                                          Diagnostics& diagnostics) {
    // fields[i] must come from lines[i], as the messages take their line from there;
    // BuildDefinition calls this only when no field failed, which keeps the two lists in step.
    const int count = static_cast<int>(lines.size());
    // The line that claimed each number, 0 while it is free; entry 0 is unused because
    // integerColumn has kept the numbers at 1 or more.
    std::vector<int> lineOf(static_cast<std::size_t>(count) + 1, 0);
    bool bad = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const int number = fields[i].first;
        if (number > count) {
            diagnostics.add(lines[i].line, "field " + std::to_string(number) +
                                               ": the table has only " + std::to_string(count) +
                                               " fields, so the numbers run 1.." +
                                               std::to_string(count));
            bad = true;
        } else if (lineOf[static_cast<std::size_t>(number)] != 0) {
            diagnostics.add(lines[i].line,
                            "field " + std::to_string(number) + " is numbered twice (line " +
                                std::to_string(lineOf[static_cast<std::size_t>(number)]) + ")");
            bad = true;
        } else {
            lineOf[static_cast<std::size_t>(number)] = lines[i].line;
        }
    }
    for (int number = 1; number <= count && !bad; ++number) {
        if (lineOf[static_cast<std::size_t>(number)] == 0) {
            diagnostics.add(lines.front().line,
                            "field " + std::to_string(number) + " is missing from the numbers");
            bad = true;
        }
    }
    if (bad) {
        return std::nullopt;
    }
    // Sorting must come before the positions, which add up in number order. Lengths 12, 2 and 8
    // give positions 1, 13 and 15, the same sums DecodeFormDefinition makes. A new FormDefinition
    // already holds the unused entry 0, so the first push_back becomes field 1.
    std::ranges::sort(fields, {}, &std::pair<int, FieldDescriptor>::first);
    FormDefinition definition;
    int position = 1;
    for (auto& [number, field] : fields) {
        field.position = position;
        position += field.storageLength;
        definition.fields.push_back(std::move(field));
    }
    return definition;
}

std::optional<FormDefinition> BuildDefinition(const RawSource& raw, Diagnostics& diagnostics) {
    const std::vector<Run> runs = FieldRuns(raw.art, raw.top, raw.left);
    const int reportLine = raw.fieldsLine != 0 ? raw.fieldsLine : raw.nameLine;
    if (runs.empty()) {
        diagnostics.add(raw.artLine, "a form needs at least one field (a run of `_`)");
        return std::nullopt;
    }
    // Run i is described by table line i, so unequal counts would attach lines to the wrong runs.
    if (runs.size() != raw.fields.size()) {
        diagnostics.add(reportLine, "the picture has " + std::to_string(runs.size()) +
                                        " fields (runs of `_`) but the fields table has " +
                                        std::to_string(raw.fields.size()) + " lines");
        return std::nullopt;
    }
    std::vector<std::pair<int, FieldDescriptor>> fields;
    bool bad = false;
    // Goes through the whole table even after a failure, so that the faults of later lines are
    // reported in the same run.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        auto field = FieldBuilder(raw.fields[i], runs[i], diagnostics).build();
        bad = bad || !field;
        if (field) {
            fields.push_back(std::move(*field));
        }
    }
    if (bad) {
        return std::nullopt;
    }
    return OrderFields(std::move(fields), raw.fields, diagnostics);
}

int PictureWidth(const std::vector<std::string>& art) {
    std::size_t width = 0;
    for (const std::string& line : art) {
        width = std::max(width, line.size());
    }
    return static_cast<int>(width);
}

bool CheckPlace(const RawSource& raw, int width, Diagnostics& diagnostics) {
    const int rows = raw.kind == SourceKind::Form ? kFormRows : kScreenSourceRows;
    const int height = static_cast<int>(raw.art.size());
    // Both ends are included, hence the - 1: a top of 20 and 6 rows end at row 25, and left 70
    // with width 12 ends at column 81, one too far.
    const int bottom = raw.top + height - 1;
    const int right = raw.left + width - 1;
    if (bottom > rows || right > kScreenColumns) {
        diagnostics.add(raw.artLine, "the picture at rows " + std::to_string(raw.top) + ".." +
                                         std::to_string(bottom) + ", columns " +
                                         std::to_string(raw.left) + ".." + std::to_string(right) +
                                         " lies outside the " + std::to_string(kScreenColumns) +
                                         " x " + std::to_string(rows) + " screen");
        return false;
    }
    return true;
}

// The attribute of every cell: the legend's for a map character, the default
// for a blank or a cell the map does not reach.
std::optional<std::vector<std::uint8_t>> Colours(const RawSource& raw, int width,
                                                 Diagnostics& diagnostics) {
    // The result is laid out row by row, so cell (r, c) lies at r * width + c; with width 40, row
    // 2 and column 5, counted from 0, meet at index 85. Without a map the default fills the
    // picture.
    const std::size_t height = raw.art.size();
    std::vector<std::uint8_t> attributes(height * static_cast<std::size_t>(width),
                                         raw.defaultAttribute);
    bool bad = false;
    for (std::size_t r = 0; r < raw.map.size(); ++r) {
        const SourceLine& line = raw.map[r];
        if (r >= height) {
            if (!TrimView(line.text).empty()) {
                diagnostics.add(line.number, "the map has more lines than the picture");
                return std::nullopt;
            }
            continue;
        }
        // c counts bytes, which equals columns as far as the scan gets: legend keys are ASCII, so
        // the first byte of a longer character is reported and ends the line.
        for (std::size_t c = 0; c < line.text.size(); ++c) {
            const char key = line.text[c];
            if (key == ' ') {
                continue;
            }
            const auto entry = raw.legend.find(key);
            const std::string where = " at column " + std::to_string(c + 1);
            if (c >= static_cast<std::size_t>(width)) {
                diagnostics.add(line.number, "map character" + where + " is right of the picture");
                bad = true;
                break;
            }
            if (entry == raw.legend.end()) {
                diagnostics.add(line.number, "map character " + Quoted(std::string(1, key)) +
                                                 where + " is not in the legend");
                bad = true;
                break;
            }
            attributes[r * static_cast<std::size_t>(width) + c] = entry->second;
        }
    }
    if (bad) {
        return std::nullopt;
    }
    return attributes;
}

std::vector<Cell> Cells(const RawSource& raw, int width, const std::vector<std::uint8_t>& colours) {
    std::vector<Cell> cells;
    cells.reserve(colours.size());
    for (const std::string& line : raw.art) {
        // Padding makes the number of cells equal to height times width, so that cells.size(), the
        // index of the cell about to be added, picks the matching colour.
        const std::string padded = PadRight(line, width);
        for (const char c : padded) {
            // The mark has done its work in FieldRuns, so a form gets a blank there; a screen
            // keeps the underscore.
            const bool field = raw.kind == SourceKind::Form && c == kFieldMark;
            cells.push_back({static_cast<std::uint8_t>(field ? ' ' : c), colours[cells.size()]});
        }
    }
    return cells;
}

bool IsCodeName(std::string_view text) {
    // The casts matter because isupper and isalnum are undefined for negative char values.
    return !text.empty() && std::isupper(static_cast<unsigned char>(text.front())) &&
           std::ranges::all_of(text,
                               [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Each name stands for one field the form has, and no two are alike.
std::vector<FieldName> FieldNames(const RawSource& raw, const FormDefinition& definition,
                                  Diagnostics& diagnostics) {
    // A line such as 3 Status Open Closed names field 3 Status with the choices Open and Closed.
    // Fields may go unnamed. A faulty line is reported and passed over, and the message then makes
    // Assemble return nothing.
    std::vector<FieldName> names;
    for (const auto& entry : raw.names) {
        // Named, not bound, so that the lambda below may use them.
        const int line = entry.first;
        const std::vector<std::string_view>& words = entry.second;
        const std::optional<long> field = words.empty() ? std::nullopt : ParseInteger(words[0]);
        if (!field || *field < 1 || *field > definition.count()) {
            diagnostics.add(line, "a names line starts with a field number of the form (1.." +
                                      std::to_string(definition.count()) + ")");
            continue;
        }
        if (words.size() < 2 || !IsCodeName(words[1])) {
            diagnostics.add(line, "field " + std::to_string(*field) +
                                      " needs a name of letters and digits, first a capital");
            continue;
        }
        const bool taken = std::ranges::any_of(names, [&](const FieldName& given) {
            return given.field == *field || given.name == words[1];
        });
        if (taken) {
            diagnostics.add(line, "field " + std::to_string(*field) + " or the name " +
                                      Quoted(words[1]) + " is named twice");
            continue;
        }
        FieldName name{static_cast<int>(*field), std::string(words[1]), {}};
        for (std::size_t i = 2; i < words.size() && !IsCommentStart(words[i]); ++i) {
            name.choices.emplace_back(words[i]);
        }
        names.push_back(std::move(name));
    }
    return names;
}

std::optional<FormSource> Assemble(const RawSource& raw, Diagnostics& diagnostics) {
    if (raw.artLine == 0 || raw.art.empty()) {
        diagnostics.add(raw.artLine != 0 ? raw.artLine : raw.nameLine,
                        "the source needs a picture: `art`, its lines, `end`");
        return std::nullopt;
    }
    if (raw.kind == SourceKind::Form && raw.recordsGiven && !raw.file.empty()) {
        diagnostics.add(raw.nameLine, "a form in its own file has no `records`");
    }
    const int width = PictureWidth(raw.art);
    const bool placed = CheckPlace(raw, width, diagnostics);
    const auto colours = Colours(raw, width, diagnostics);
    std::optional<FormDefinition> definition;
    std::vector<FieldName> names;
    // Fields are built only for a picture that lies on the screen, as their columns come from its
    // place. Names need the definition, since their numbers are checked against its count.
    if (raw.kind == SourceKind::Form && placed) {
        definition = BuildDefinition(raw, diagnostics);
        if (definition) {
            names = FieldNames(raw, *definition, diagnostics);
        }
    }
    // Covers messages from the steps above that return no failure of their own, such as
    // FieldNames.
    if (!diagnostics.empty() || !colours) {
        return std::nullopt;
    }
    FormSource source;
    source.name = raw.name;
    // kind has a value here, because read reports a source without one and ParseFormSource then
    // does not call this.
    source.kind = *raw.kind;
    source.top = raw.top;
    source.left = raw.left;
    source.height = static_cast<int>(raw.art.size());
    source.width = width;
    source.records = raw.records;
    source.recordsGiven = raw.recordsGiven;
    source.file = raw.file;
    source.cells = Cells(raw, width, *colours);
    source.definition = definition.value_or(FormDefinition{});
    source.names = std::move(names);
    return source;
}

std::string Bytes(long count) {
    return std::to_string(count) + " bytes";
}

}  // namespace

SourceParse ParseFormSource(std::string_view text, std::string_view fileName) {
    // fileName serves as the prefix of the messages; nothing is opened here. The text has to stay
    // alive until the return, as raw refers into it.
    Diagnostics diagnostics(fileName);
    const std::vector<SourceLine> lines = SplitLines(text);
    const RawSource raw = SourceReader(diagnostics).read(lines);
    // A source whose lines are faulty is not checked as a whole, which would
    // only repeat the faults in other words.
    SourceParse parse;
    if (diagnostics.empty()) {
        parse.source = Assemble(raw, diagnostics);
    }
    parse.errors = diagnostics.take();
    if (!parse.errors.empty()) {
        parse.source.reset();
    }
    return parse;
}

std::vector<std::string> SectionFitErrors(const FormSource& form, std::string_view fileName) {
    if (form.kind != SourceKind::Form || !form.file.empty()) {
        return {};
    }
    const std::string prefix = std::string(fileName) + ": ";
    const SectionPlace* section = FindSection(form.name);
    if (!section || !section->form) {
        return {prefix + "there is no section " + form.name +
                " in \"Forms.Fr\"; a form kept elsewhere names its `file`"};
    }
    std::vector<std::string> errors;
    // Measures the real encoding, help included: three fields without help take 64 + 3 * 64 = 256
    // bytes, and the help text Name on one of them would add 1 + 6 + 2 + 2 = 11 more.
    const long definitionBytes = static_cast<long>(EncodeFormDefinition(form.definition).size());
    const long formBytes = static_cast<long>(section->form->blocks()) * kBlockBytes;
    if (definitionBytes > formBytes) {
        errors.push_back(prefix + "the definition takes " + Bytes(definitionBytes) + ", section " +
                         form.name + " of \"Forms.Fr\" holds " + Bytes(formBytes));
    }
    if (section->records.empty() && form.recordsGiven) {
        errors.push_back(prefix + "section " + form.name +
                         " has no place in \"Data.Dt#\", so it stores no `records`");
    }
    // The cast makes the product a long. 20 records of 22 bytes need 440 bytes, and each instance
    // must hold them by itself; the instances are not added up.
    const long recordBytes = static_cast<long>(form.records) * form.definition.recordLength();
    for (std::size_t i = 0; i < section->records.size(); ++i) {
        const long capacity = static_cast<long>(section->records[i].blocks()) * kBlockBytes;
        if (recordBytes > capacity) {
            errors.push_back(prefix + std::to_string(form.records) + " record(s) of " +
                             Bytes(form.definition.recordLength()) + " take " + Bytes(recordBytes) +
                             ", section " + form.name + " (instance " + std::to_string(i + 1) +
                             ") of \"Data.Dt#\" holds " + Bytes(capacity));
        }
    }
    return errors;
}

}  // namespace vtx
