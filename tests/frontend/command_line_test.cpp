#include "frontend/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace vtx {
namespace {

std::optional<CommandLine> parse(std::vector<std::string_view> args, std::string& error) {
    return parseCommandLine(args, error);
}

TEST(CommandLineParse, SeparatesFrontendOptionsFromProgramSwitches) {
    std::string error;
    const auto line =
        parse({"/HO", "--home", "/tmp/vtx", "--headless", "--script", "a.vts", "/NBP"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->home, "/tmp/vtx");
    EXPECT_TRUE(line->headless);
    EXPECT_EQ(line->script, "a.vts");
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

}  // namespace
}  // namespace vtx
