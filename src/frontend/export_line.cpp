/*
 * Turns the words after "export" into an ExportRequest or into one error text. parseExportLine
 * walks the words once, finds each in a table that says whether a value follows, and hands the
 * pair to takeOption, which checks it and fills the request. Rules that span several options,
 * namely one chosen table and a start not later than the end, can be tested only after the walk.
 */
#include "frontend/export_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "support/csv_writer.h"

namespace vtx {

namespace {

struct CardTypeName {
    std::string_view name;  // lower case, without hyphens
    int cardType;
};

// The lookup compares with a name already lowered and stripped of hyphens, so an entry with a
// capital or a hyphen would match nothing. Several spellings may share a type, as pio12, pio and 3
// do.
constexpr std::array<CardTypeName, 11> kCardTypeNames{{
    {"das8", 1},
    {"exp16", 2},
    {"pio12", 3},
    {"pio", 3},
    {"ctm05", 4},
    {"mtherm20", 5},
    {"1", 1},
    {"2", 2},
    {"3", 3},
    {"4", 4},
    {"5", 5},
}};

// Brings the text to the form of the table before searching: "PIO-12" becomes "pio12" and gives 3.
// The cast to unsigned char is needed because std::tolower is undefined for most negative char
// values.
std::optional<int> cardTypeByName(std::string_view text) {
    std::string name;
    for (const char c : text) {
        if (c != '-') {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    const auto* found = std::find_if(kCardTypeNames.begin(), kCardTypeNames.end(),
                                     [&](const CardTypeName& type) { return type.name == name; });
    return found == kCardTypeNames.end() ? std::nullopt : std::optional<int>(found->cardType);
}

// The whole text must be the number: from_chars stops at the first character it cannot use, so for
// "3x" end falls short of the text's end and the result is nullopt. Empty text and a value too
// large for int come back as a fault.
std::optional<int> numberIn(std::string_view text, int low, int high) {
    int number = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (fault != std::errc{} || end != text.data() + text.size() || number < low || number > high) {
        return std::nullopt;
    }
    return number;
}

// "yyyy-mm-dd", with "Thh:mm[:ss]" or " hh:mm[:ss]", as the ISO date-time
// of the bound: a start from the first second of what it names, an end to
// the last. Empty when it is no date and time.
std::string boundOf(std::string_view text, bool end) {
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') {
        return {};
    }
    std::string time(text.size() > 10 ? text.substr(11) : std::string_view());
    if (text.size() > 10 && text[10] != 'T' && text[10] != ' ') {
        return {};
    }
    const std::string_view fill = end ? "23:59:59" : "00:00:00";
    // Appends the part of fill that the time lacks: for an end, "14:30" gets ":59" and an empty
    // time becomes "23:59:59". A time of another length goes on unchanged.
    if (time.size() == 0 || time.size() == 5) {
        time += fill.substr(time.size());
    }
    const std::string date = std::string(text.substr(5, 2)) + "/" + std::string(text.substr(8, 2)) +
                             "/" + std::string(text.substr(0, 4));
    return IsoDateTime(date, time);
}

struct ExportOption {
    std::string_view name;
    bool takesValue;
};

constexpr std::array<ExportOption, 13> kExportOptions{{
    {"--home", true},
    {"--test", true},
    {"--card", true},
    {"--number", true},
    {"--resultants", false},
    {"--alarms", false},
    {"--points", false},
    {"--from", true},
    {"--to", true},
    {"--units", false},
    {"--markers", true},
    {"--output", true},
    {"-o", true},
}};

// Takes one option and its value into the request; false with an error.
bool takeOption(std::string_view option, std::string_view value, ExportRequest& request,
                std::optional<std::string>& home, int& tables, std::string& error) {
    const auto bad = [&](std::string_view what) {
        error = "export: " + std::string(option) + " \"" + std::string(value) +
                "\": " + std::string(what);
        return false;
    };
    if (option == "--home") {
        home = std::string(value);
    } else if (option == "--test") {
        const std::optional<int> test = numberIn(value, 1, 9);
        if (!test) {
            return bad("a test is 1..9");
        }
        request.test = *test;
    } else if (option == "--card") {
        const std::optional<int> type = cardTypeByName(value);
        if (!type) {
            return bad("a card type is das-8, exp-16, pio-12, ctm-05, mtherm-20 or 1..5");
        }
        request.source = ExportSource::Card;
        request.cardType = *type;
        ++tables;
    } else if (option == "--number") {
        const std::optional<int> card = numberIn(value, 1, 9);
        if (!card) {
            return bad("a card number is 1..9");
        }
        request.card = *card;
    } else if (option == "--resultants") {
        request.source = ExportSource::Card;
        request.cardType = 7;
        ++tables;
    } else if (option == "--alarms") {
        request.source = ExportSource::Alarms;
        ++tables;
    } else if (option == "--points") {
        request.source = ExportSource::Points;
        ++tables;
    } else if (option == "--from" || option == "--to") {
        const std::string bound = boundOf(value, option == "--to");
        if (bound.empty()) {
            return bad("a date and time is yyyy-mm-dd, yyyy-mm-ddThh:mm or yyyy-mm-ddThh:mm:ss");
        }
        (option == "--from" ? request.range.from : request.range.to) = bound;
    } else if (option == "--units") {
        request.options.units = true;
    } else if (option == "--markers") {
        if (value != "empty" && value != "text") {
            return bad("markers are empty or text");
        }
        request.options.markers = value == "text" ? MarkerCells::Text : MarkerCells::Empty;
    } else {
        // Takes --output and -o, and would also take an option added to the table without a branch
        // of its own above. A lone "-" is stored as an empty name.
        request.output = value == "-" ? std::string() : std::string(value);
    }
    return true;
}

}  // namespace

// home is filled as soon as its option is read, so it can be set although a later word makes the
// result nullopt.
std::optional<ExportRequest> parseExportLine(std::span<const std::string_view> args,
                                             std::optional<std::string>& home, std::string& error) {
    ExportRequest request;
    int tables = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto* option =
            std::find_if(kExportOptions.begin(), kExportOptions.end(),
                         [&](const ExportOption& known) { return known.name == args[i]; });
        if (option == kExportOptions.end()) {
            error = "export: unknown option " + std::string(args[i]);
            return std::nullopt;
        }
        if (option->takesValue && i + 1 >= args.size()) {
            error = "export: option " + std::string(args[i]) + " needs a value";
            return std::nullopt;
        }
        // The next word is the value whatever it looks like, and ++i keeps the loop from reading
        // it as an option. The test above makes sure that it exists.
        const std::string_view value = option->takesValue ? args[++i] : std::string_view();
        if (!takeOption(option->name, value, request, home, tables, error)) {
            return std::nullopt;
        }
    }
    // Choices are counted, not different tables: --alarms with --points gives 2, and so does
    // --card given twice.
    if (tables != 1) {
        error = "export: choose one table: --card TYPE, --resultants, --alarms or --points";
        return std::nullopt;
    }
    // ISO date-times run from year to second in fixed widths, so comparing them as strings
    // compares them in time. Equal bounds pass.
    if (!request.range.from.empty() && !request.range.to.empty() &&
        request.range.from > request.range.to) {
        error = "export: --from is later than --to";
        return std::nullopt;
    }
    return request;
}

// Written by hand, not built from kExportOptions, so a change to the options has to be made in
// both.
std::string exportUsageText(std::string_view programName) {
    std::string text = "       ";
    text += programName;
    text +=
        " export [--home DIR] [--test N] (--card TYPE [--number N] | --resultants |\n"
        "              --alarms | --points) [--from WHEN] [--to WHEN] [--units]\n"
        "              [--markers empty|text] [--output FILE]\n";
    return text;
}

}  // namespace vtx
