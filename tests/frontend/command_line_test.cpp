/*
 * Feeds argument lists to the command line parser and checks both outcomes: a filled CommandLine,
 * or no value together with an error text. The first tests cover running the program, by window or
 * by script; the later ones cover the "export" form, which fills exportRequest instead. Tables of
 * refused lines mark the limits of each form, so a new option usually needs a row among the
 * accepted and the refused lines.
 */
#include "frontend/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace vtx {
namespace {

// Taking a vector lets a test write its arguments as a braced list. The vector is gone on return,
// but the views in it point to string literals, which last as long as the program.
std::optional<CommandLine> parse(std::vector<std::string_view> args, std::string& error) {
    return parseCommandLine(args, error);
}

TEST(CommandLineParse, SeparatesFrontendOptionsFromProgramSwitches) {
    std::string error;
    // The two slash switches stand on either side of the frontend options, to show that they are
    // collected in order and joined by one space wherever they appear.
    const auto line =
        parse({"/HO", "--home", "/tmp/vtx", "--headless", "--script", "a.vts", "/NBP"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->home, "/tmp/vtx");
    EXPECT_TRUE(line->headless);
    EXPECT_EQ(line->script, "a.vts");
    // No --bus was given, so this is the default.
    EXPECT_EQ(line->bus, BusChoice::Sim);
    EXPECT_EQ(line->programSwitches, "/HO /NBP");
}

TEST(CommandLineParse, TheWindowRunsOnAnyBus) {
    std::string error;
    const auto line = parse({"--window", "--bus", "ports", "/B"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->window);
    EXPECT_FALSE(line->headless);
    EXPECT_EQ(line->bus, BusChoice::Ports);
    EXPECT_EQ(line->programSwitches, "/B");
}

TEST(CommandLineParse, HelpIsAnsweredWhateverElseIsOnTheLine) {
    // Some of these lines would be refused without the help option: --headless without a script,
    // and a script without --headless, both appear among the refused lines of the next test.
    const std::vector<std::vector<std::string_view>> asks = {
        {"--help"},
        {"-h"},
        {"/HO", "--help"},
        {"--help", "--headless"},
        {"--script", "a.vts", "-h"},
        {"--init", "/tmp/vtx", "--help"},
    };
    for (const auto& args : asks) {
        std::string error;
        const auto line = parse(args, error);
        ASSERT_TRUE(line) << args.back() << ": " << error;
        EXPECT_TRUE(line->help) << args.back();
    }
}

TEST(CommandLineParse, RefusesWhatItCannotRun) {
    // Options are refused for what they lack or clash with: --home has no value, --headless and
    // --script need each other, and --window excludes both. The ports bus is accepted with
    // --window in the test above, so here it is the headless run that rules it out.
    const std::vector<std::vector<std::string_view>> bad = {
        {"--colour"},
        {"-x"},
        {"--home"},
        {"--bus", "isa"},
        {"--headless"},
        {"--script", "a.vts"},
        {"--headless", "--script", "a.vts", "--bus", "ports"},
        {"--window", "--headless", "--script", "a.vts"},
        {"--window", "--script", "a.vts"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parse(args, error)) << args.front();
        EXPECT_FALSE(error.empty());
    }
}

TEST(CommandLineParse, ExportTakesItsTableRangeAndOptions) {
    std::string error;
    const auto line = parse({"export", "--home", "/tmp/vtx", "--card", "CTM-05", "--number", "2",
                             "--from", "2026-11-30", "--to", "2026-12-01T00:01", "--units",
                             "--markers", "text", "-o", "out.csv", "--test", "3"},
                            error);
    ASSERT_TRUE(line && line->exportRequest) << error;
    const ExportRequest& request = *line->exportRequest;
    EXPECT_EQ(line->home, "/tmp/vtx");
    EXPECT_EQ(request.source, ExportSource::Card);
    EXPECT_EQ(request.cardType, 4);
    EXPECT_EQ(request.card, 2);
    EXPECT_EQ(request.test, 3);
    // A bare date as the start means its first second.
    EXPECT_EQ(request.range.from, "2026-11-30 00:00:00");
    // An end given to the minute is filled up to second 59, so the whole of 00:01 falls inside the
    // range.
    EXPECT_EQ(request.range.to, "2026-12-01 00:01:59");
    EXPECT_TRUE(request.options.units);
    EXPECT_EQ(request.options.markers, MarkerCells::Text);
    EXPECT_EQ(request.output, "out.csv");
}

TEST(CommandLineParse, ExportChoosesOneTable) {
    struct Case {
        std::vector<std::string_view> args;
        ExportSource source;
        int cardType;
    };
    // A card is named loosely ("das8" for type 1) or by its number. Resultants count as card type
    // 7, while alarms and points leave the type at 0.
    const std::vector<Case> cases = {
        {{"export", "--card", "das8"}, ExportSource::Card, 1},
        {{"export", "--card", "5", "-o", "-"}, ExportSource::Card, 5},
        {{"export", "--resultants"}, ExportSource::Card, 7},
        {{"export", "--alarms", "--to", "2026-12-01"}, ExportSource::Alarms, 0},
        {{"export", "--points"}, ExportSource::Points, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto line = parse(c.args, error);
        ASSERT_TRUE(line && line->exportRequest) << c.args[1] << ": " << error;
        EXPECT_EQ(line->exportRequest->source, c.source) << c.args[1];
        EXPECT_EQ(line->exportRequest->cardType, c.cardType) << c.args[1];
        // "-o -" leaves the output as empty as giving no -o at all.
        EXPECT_TRUE(line->exportRequest->output.empty()) << c.args[1];
    }
}

TEST(CommandLineParse, ExportRefusesWhatItCannotWrite) {
    // February 30 and 24:00 fail as dates and times, and a start after the end fails as a range.
    // The last row differs from accepted lines only in order: "export" has to be the first
    // argument.
    const std::vector<std::vector<std::string_view>> bad = {
        {"export"},
        {"export", "--card", "das-9"},
        {"export", "--card", "das-8", "--alarms"},
        {"export", "--card", "das-8", "--number", "0"},
        {"export", "--card", "das-8", "--from", "2026-02-30"},
        {"export", "--card", "das-8", "--from", "11/30/26"},
        {"export", "--card", "das-8", "--to", "2026-12-01 24:00"},
        {"export", "--card", "das-8", "--from", "2026-12-02", "--to", "2026-12-01"},
        {"export", "--card", "das-8", "--markers", "blank"},
        {"export", "--card", "das-8", "--headless"},
        {"export", "--card", "das-8", "--output"},
        {"--home", "/tmp/vtx", "export", "--card", "das-8"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parse(args, error)) << args.back();
        EXPECT_FALSE(error.empty()) << args.back();
    }
}

}  // namespace
}  // namespace vtx
