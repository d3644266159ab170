/*
 * Compiles the text source of a user's live screen into a picture with bound fields, and merges
 * such screens into a library. The Compiler first scans the source for field runs in the picture
 * and for lines of the field table, then rewrites the text into the form language and hands it to
 * ParseFormSource, keeping the line numbers. The field table is then turned into descriptors that
 * are checked for place and numbering. Errors gather in one list through these steps; a later
 * stage starts only if the earlier one left its input usable.
 */
#include "formats/user_screen_source.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <map>

#include "formats/form_source.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr int kScreenRows = 25;
constexpr int kTagLength = 8;
constexpr int kPointNameLength = 7;
constexpr char kFieldMark = '_';
constexpr std::string_view kPlacedWord = "at";

// A source line with its number from 1, which error messages and the rewritten form source both
// depend on.
struct Line {
    int number = 0;
    std::string text;
};

// Accepts LF and CR LF endings and keeps blank lines, so the numbers match an editor's. A newline
// at the very end adds no empty line: "a\r\nb\n" gives two lines.
std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back({++number, std::string(line)});
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return lines;
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> found;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
            ++at;
        }
        const std::size_t start = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\t') {
            ++at;
        }
        if (at > start) {
            const std::string_view word = text.substr(start, at - start);
            // A "#" that begins a word starts a comment, while one inside a word belongs to it: "1
            // P#2 # note" gives "1" and "P#2".
            if (word.starts_with('#')) {
                break;
            }
            found.emplace_back(word);
        }
    }
    return found;
}

// Takes the number only if it uses up the whole text, so "12a" and values too large for int are
// refused. A minus sign is accepted, which is why callers test the lower limit themselves.
std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The widths of the runs of "_" of one picture line, in code points.
std::vector<int> runWidths(std::string_view utf8) {
    // "__ a ___" gives 2 and 3.
    std::vector<int> widths;
    int run = 0;
    for (const char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) {
            continue;  // a continuation byte: the same code point
        }
        if (c == kFieldMark) {
            ++run;
        } else if (run > 0) {
            widths.push_back(run);
            run = 0;
        }
    }
    // Closes a run that reaches the end of the line; a run does not continue on the next line.
    if (run > 0) {
        widths.push_back(run);
    }
    return widths;
}

// One line of the field table.
struct FieldEntry {
    // The line serves two purposes: it places error messages, and formSource uses it to find the
    // entry again.
    int line = 0;
    int number = 0;
    std::string point;
    bool placed = false;  // "at ROW COLUMN WIDTH" instead of a run of "_"
    int row = 0;
    int column = 0;
    int width = 0;
};

// The block a line lies in. scan tells art, map and fields apart, whereas formSource copies art
// and map unchanged and so treats both as Other.
enum class Block { None, Art, Map, Fields, Other };

// Carries the state of one compilation. The lists are not cleared, so an object compiles one
// source; the file name and the lookup are held by reference and must outlive it.
class Compiler {
  public:
    Compiler(std::string_view fileName, const PointTagLookup& lookup)
        : fileName_(fileName), lookup_(lookup) {}

    UserScreenParse compile(std::string_view text);

  private:
    // Records the message as "file:line: text" and goes on, so that one pass can report several
    // mistakes.
    void error(int line, std::string_view what) {
        errors_.push_back(std::string(fileName_) + ":" + std::to_string(line) + ": " +
                          std::string(what));
    }
    void scan(std::vector<Line>& lines);
    void keywordLine(Line& line, bool& named);
    std::optional<FieldEntry> readEntry(const Line& line);
    std::string formSource(const std::vector<Line>& lines) const;
    std::optional<FieldDescriptor> descriptorOf(const FieldEntry& entry, const FormSource& form,
                                                int& run);
    std::optional<std::string> tagOf(const FieldEntry& entry);
    void checkPlaces(const std::vector<std::pair<const FieldEntry*, FieldDescriptor>>& fields);
    std::optional<FormDefinition> fieldsOf(const FormSource& form);

    std::string_view fileName_;
    const PointTagLookup& lookup_;
    std::vector<std::string> errors_;
    // Widths of the runs of "_" in reading order, over all art blocks.
    std::vector<int> runs_;
    std::vector<FieldEntry> entries_;
    // How many entries of the field table take a run instead of giving their own place. It decides
    // whether the source becomes a form or a plain screen.
    int runEntries_ = 0;
};

// A user screen's source names a `screen`; it has no `records`, `file` or
// `names`, which belong to the program's forms.
void Compiler::keywordLine(Line& line, bool& named) {
    const std::vector<std::string> found = words(line.text);
    if (found.empty()) {
        return;
    }
    const std::string& word = found.front();
    if (word == "form" || word == "records" || word == "file" || word == "names") {
        error(line.number, "`" + word + "` belongs to the program's forms, not to a user screen");
    } else if (word == "screen" && !named) {
        named = true;
    }
}

// Reads "no point" (2 words) or the placed form (6 words). Whether row and column lie on the
// screen is left to checkPlaces, but the width is tested here so that a field is never empty.
std::optional<FieldEntry> Compiler::readEntry(const Line& line) {
    const std::vector<std::string> found = words(line.text);
    FieldEntry entry;
    entry.line = line.number;
    const std::optional<int> no = found.empty() ? std::nullopt : number(found[0]);
    // The word count has to be settled first, because the messages and reads below index into the
    // words.
    if (found.size() != 2 && found.size() != 6) {
        error(line.number, "a field line is `no point` or `no point at ROW COLUMN WIDTH`");
        return std::nullopt;
    }
    if (!no || *no < 1) {
        error(line.number, "the field number \"" + found[0] + "\" is not a number from 1");
        return std::nullopt;
    }
    entry.number = *no;
    entry.point = found[1];
    if (found.size() == 6) {
        const std::optional<int> row = number(found[3]);
        const std::optional<int> column = number(found[4]);
        const std::optional<int> width = number(found[5]);
        if (found[2] != kPlacedWord || !row || !column || !width || *width < 1) {
            error(line.number, "a placed field is `no point at ROW COLUMN WIDTH`");
            return std::nullopt;
        }
        entry.placed = true;
        entry.row = *row;
        entry.column = *column;
        entry.width = *width;
    }
    return entry;
}

// Collects runs and field entries and notes forbidden keywords, without changing the text. A bad
// field line is reported and dropped, and scanning goes on with the next.
void Compiler::scan(std::vector<Line>& lines) {
    Block block = Block::None;
    bool named = false;
    for (Line& line : lines) {
        const std::string trimmed = TrimBoth(line.text);
        // Tested before the block's own handling, so a picture line that holds nothing but "end"
        // also closes the art block. A block left open runs to the end of the source.
        if (block != Block::None && trimmed == "end") {
            block = Block::None;
            continue;
        }
        switch (block) {
            case Block::Art:
                for (const int width : runWidths(line.text)) {
                    runs_.push_back(width);
                }
                continue;
            case Block::Fields:
                if (!trimmed.empty() && !trimmed.starts_with('#')) {
                    if (std::optional<FieldEntry> entry = readEntry(line)) {
                        runEntries_ += entry->placed ? 0 : 1;
                        entries_.push_back(std::move(*entry));
                    }
                }
                continue;
            case Block::Map:
            case Block::Other:
                continue;
            case Block::None:
                break;
        }
        // Reached only outside a block, so words such as "file" inside a picture are not mistaken
        // for keywords.
        keywordLine(line, named);
        const std::vector<std::string> found = words(line.text);
        const std::string word = found.empty() ? "" : found.front();
        block = word == "art"      ? Block::Art
                : word == "map"    ? Block::Map
                : word == "fields" ? Block::Fields
                                   : Block::None;
    }
}

// The source as the program's form compiler reads it: a form whose field
// table gives each run of "_" a text field of its width, numbered in reading
// order, or a plain screen when no field is marked. Every line keeps its
// number, so that the messages point into the user's source.
std::string Compiler::formSource(const std::vector<Line>& lines) const {
    // One field on a run makes the source a form. With only placed fields, or none, it stays a
    // `screen` and the field table is blanked out.
    const bool form = runEntries_ > 0;
    std::string text;
    Block block = Block::None;
    int run = 0;
    for (const Line& line : lines) {
        const std::vector<std::string> found = words(line.text);
        const std::string word = found.empty() ? "" : found.front();
        std::string out = line.text;
        if (block == Block::None && word == "screen" && form) {
            // Replaces the keyword and keeps the rest of the line; "  screen MAIN" becomes "form
            // MAIN", without its indent.
            out = "form" + line.text.substr(line.text.find("screen") + 6);
        } else if (block == Block::None && word == "fields") {
            block = Block::Fields;
            // Lines that must not reach the form compiler become a bare "#" instead of vanishing,
            // which would shift the numbers of the lines after them.
            out = form ? "fields" : "#";
        } else if (block == Block::Fields) {
            if (TrimBoth(line.text) == "end") {
                block = Block::None;
                out = form ? "end" : "#";
            } else {
                const auto entry = std::ranges::find(entries_, line.number, &FieldEntry::line);
                out = "#";
                // Comments, blank lines and placed fields have no part in the form's table; the
                // placed ones are added later by descriptorOf.
                if (entry != entries_.end() && !entry->placed) {
                    ++run;
                    // Lines pair with runs by their order in the table, not by the user's field
                    // number: with runs of 8 and 12, the first unplaced line gets 8 even if it is
                    // numbered 2. compile has already made the two counts equal, so the fallback
                    // width of 1 just guards the index.
                    const int width = run <= static_cast<int>(runs_.size()) ? runs_[run - 1] : 1;
                    out =
                        std::to_string(run) + " 1 " + std::to_string(width) + " - - - - - - - \"\"";
                }
            }
        } else if (block == Block::None && (word == "art" || word == "map")) {
            block = Block::Other;
        } else if (block == Block::Other && TrimBoth(line.text) == "end") {
            block = Block::None;
        }
        text += out;
        text += '\n';
    }
    return text;
}

// An address is "0" alone or anything that begins with 1 to 8. Names that begin with those digits
// are therefore never looked up, while "9A" still counts as a possible name.
bool isRawTag(std::string_view point) {
    return point == "0" || (!point.empty() && point.front() >= '1' && point.front() <= '8');
}

// One to 7 characters from letters, digits and a few signs; the check comes before the lookup so
// that a typing mistake gets a clearer message than an unknown name.
bool isPointName(std::string_view point) {
    return !point.empty() && point.size() <= static_cast<std::size_t>(kPointNameLength) &&
           std::ranges::all_of(point, [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                      c == '$' || c == '#' || c == '.';
           });
}

// Gives the tag a field is bound to: an address is used as written, a name goes through the
// caller's lookup. Each failure reports its error here, so callers need only pass the empty result
// on.
std::optional<std::string> Compiler::tagOf(const FieldEntry& entry) {
    if (isRawTag(entry.point)) {
        if (entry.point.size() > static_cast<std::size_t>(kTagLength)) {
            error(entry.line, "the address " + entry.point + " is longer than " +
                                  std::to_string(kTagLength) + " characters");
            return std::nullopt;
        }
        return entry.point;
    }
    if (!isPointName(entry.point)) {
        error(entry.line, "\"" + entry.point + "\" is neither a point name nor a point address");
        return std::nullopt;
    }
    // An unset lookup is allowed and makes each point name unknown; addresses still work.
    std::optional<std::string> tag = lookup_ ? lookup_(entry.point) : std::nullopt;
    if (!tag) {
        error(entry.line, "unknown point name " + entry.point);
    }
    return tag;
}

std::optional<FieldDescriptor> Compiler::descriptorOf(const FieldEntry& entry,
                                                      const FormSource& form, int& run) {
    FieldDescriptor field;
    if (entry.placed) {
        // A placed field is built from its own numbers. Both columns are inclusive, so column 10
        // with width 5 ends in column 14.
        field.row = entry.row;
        field.firstColumn = entry.column;
        field.lastColumn = entry.column + entry.width - 1;
        field.storageLength = entry.width;
        field.type = field_type::kText;
    } else {
        field = form.definition.fields[static_cast<std::size_t>(++run)];
    }
    const std::optional<std::string> tag = tagOf(entry);
    if (!tag) {
        return std::nullopt;
    }
    // The tag travels in the descriptor's currency member, filled with blanks to 8 characters.
    field.currency = PadRight(*tag, kTagLength);
    return field;
}

std::string placeText(const FieldDescriptor& field) {
    return "row " + std::to_string(field.row) + ", columns " + std::to_string(field.firstColumn) +
           ".." + std::to_string(field.lastColumn);
}

// Checks the fields against the 80 x 25 screen and against one another. Mistakes are added to the
// list, and all fields are still examined.
void Compiler::checkPlaces(
    const std::vector<std::pair<const FieldEntry*, FieldDescriptor>>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& [entry, field] = fields[i];
        if (field.row < 1 || field.row > kScreenRows || field.firstColumn < 1 ||
            field.lastColumn > TextScreen::kColumns) {
            error(entry->line, "field " + std::to_string(entry->number) + " at " +
                                   placeText(field) + " lies outside the 80 x 25 screen");
        }
        // Looks at earlier fields only, so an overlapping pair is reported once, on the line of
        // the later one.
        for (std::size_t j = 0; j < i; ++j) {
            const auto& [other, earlier] = fields[j];
            // Sharing a single column is enough: 10 to 14 and 14 to 20 on one row overlap, 10 to
            // 14 and 15 to 20 do not.
            if (earlier.row == field.row && earlier.firstColumn <= field.lastColumn &&
                field.firstColumn <= earlier.lastColumn) {
                error(entry->line, "field " + std::to_string(entry->number) + " at " +
                                       placeText(field) + " overlaps field " +
                                       std::to_string(other->number));
            }
        }
    }
}

// Builds the descriptors in table order, since runs are assigned that way, and returns them in the
// order of the user's field numbers. Any error so far, including one from compile, gives nothing.
std::optional<FormDefinition> Compiler::fieldsOf(const FormSource& form) {
    std::vector<std::pair<const FieldEntry*, FieldDescriptor>> fields;
    int run = 0;
    for (const FieldEntry& entry : entries_) {
        if (std::optional<FieldDescriptor> field = descriptorOf(entry, form, run)) {
            fields.emplace_back(&entry, std::move(*field));
        }
    }
    checkPlaces(fields);
    // The map sorts by field number and shows duplicates: the first entry of a number stays, a
    // second is reported.
    std::map<int, FieldDescriptor> numbered;
    for (const auto& [entry, field] : fields) {
        if (!numbered.emplace(entry->number, field).second) {
            error(entry->line, "field " + std::to_string(entry->number) + " is given twice");
        }
    }
    int expected = 1;
    for (const auto& [no, field] : numbered) {
        // The numbers arrive in ascending order, so the first mismatch is the first gap: 1, 2, 4
        // reports 3. The loop stops there, as later numbers would all be off as well.
        if (no != expected++) {
            error(entries_.front().line, "field numbers must run from 1 without gaps; " +
                                             std::to_string(expected - 1) + " is missing");
            break;
        }
    }
    if (!errors_.empty()) {
        return std::nullopt;
    }
    FormDefinition definition;
    // Storage positions count from 1 and follow without gaps in number order: lengths 8 and 12
    // give positions 1 and 9.
    int position = 1;
    for (auto& [no, field] : numbered) {
        field.position = position;
        position += field.storageLength;
        definition.fields.push_back(field);
    }
    return definition;
}

UserScreenParse Compiler::compile(std::string_view text) {
    std::vector<Line> lines = splitLines(text);
    scan(lines);
    // Without a field on a run, "_" is an ordinary character of the picture.
    if (runEntries_ > 0 && runEntries_ != static_cast<int>(runs_.size())) {
        error(1, "the picture marks " + std::to_string(runs_.size()) +
                     " fields with _ and the field table places " + std::to_string(runEntries_) +
                     " there");
    }
    // Stops before the rewrite, since formSource needs a run for each unplaced entry and messages
    // about a half-understood source would mislead.
    if (!errors_.empty()) {
        return {std::nullopt, errors_};
    }
    // Messages of the form compiler are returned as they are; the rewrite kept the line numbers,
    // so they point into the user's text.
    SourceParse parsed = ParseFormSource(formSource(lines), fileName_);
    if (!parsed.source) {
        return {std::nullopt, std::move(parsed.errors)};
    }
    const FormSource& form = *parsed.source;
    // A library screen may reach row 255, but a live one is held to 25. The fields are still
    // checked afterwards, so their errors appear together with this one.
    if (form.bottom() > kScreenRows) {
        error(1, "the picture reaches row " + std::to_string(form.bottom()) +
                     ", below the 25 rows of a live screen");
    }
    std::optional<FormDefinition> fields = fieldsOf(form);
    if (!fields || !errors_.empty()) {
        return {std::nullopt, errors_};
    }
    // The inner braces fill LibraryScreen by member order, so that order must not change without
    // changing this list.
    UserScreen screen{
        {form.name, form.top, form.left, form.bottom(), form.right(), form.cells, kTextMode80x25},
        std::move(*fields)};
    return {std::move(screen), {}};
}

}  // namespace

// Uses a fresh Compiler for each call, so nothing carries over from one source to the next.
UserScreenParse ParseUserScreenSource(std::string_view text, std::string_view fileName,
                                      const PointTagLookup& lookup) {
    return Compiler(fileName, lookup).compile(text);
}

// All or nothing: one listed screen that cannot be decoded gives nullopt, so that a later rewrite
// does not silently lose it. A valid library without screens gives an empty list.
std::optional<std::vector<LibraryScreen>> ReadLibraryScreens(std::string_view bytes) {
    const std::optional<std::vector<std::string>> names = LibraryScreenNames(bytes);
    if (!names) {
        return std::nullopt;
    }
    std::vector<LibraryScreen> screens;
    for (const std::string& name : *names) {
        // Looking up by name finds the first entry of that name, so a repeated name returns the
        // same screen again.
        LibraryLookup found = FindLibraryScreen(bytes, name);
        if (found.result != LibraryResult::Shown) {
            return std::nullopt;
        }
        // Drops those repeats, leaving names unique as ScreenLibraryProblem demands.
        const bool first = std::ranges::none_of(
            screens, [&](const LibraryScreen& s) { return s.name == found.screen.name; });
        if (first) {
            screens.push_back(std::move(found.screen));
        }
    }
    return screens;
}

// Works on its own copy of the list. A replaced screen keeps its place in the library and a new
// one goes to the end.
std::vector<LibraryScreen> ReplaceLibraryScreens(std::vector<LibraryScreen> library,
                                                 const std::vector<LibraryScreen>& added) {
    for (const LibraryScreen& screen : added) {
        // Only the added name is upper-cased for the comparison, so the names in the library must
        // already be in upper case.
        const auto same = std::ranges::find(library, UCase(screen.name), &LibraryScreen::name);
        if (same != library.end()) {
            *same = screen;
        } else {
            library.push_back(screen);
        }
    }
    return library;
}

}  // namespace vtx
