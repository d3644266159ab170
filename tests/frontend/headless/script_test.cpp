/*
 * Checks the script language line by line and then the loading of script files. One table pairs
 * each good line with the exact command it must give; another lists lines that must be refused
 * with an error naming the line. Line numbers count remarks and blank lines, because they are what
 * a script's author sees in error messages. The file tests write their scripts into a temporary
 * directory and check that a refusal names the file as well.
 */
#include "frontend/headless/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/mouse.h"
#include "support/keys.h"
#include "temp_directory.h"

namespace vtx {
namespace {

struct GoodLine {
    std::string_view line;
    Command expected;
};

const GoodLine kGoodLines[] = {
    {"<Enter>", KeyCommand{"\r"}},
    {"  <Esc>  ", KeyCommand{"\x1b"}},
    {"<shift-tab>", KeyCommand{key::extended(15)}},
    {"<Ctrl-F1>", KeyCommand{key::extended(94)}},
    {"<Ctrl-A>", KeyCommand{"\x01"}},
    {"<Alt-S>", KeyCommand{key::extended(31)}},
    {"<Alt-1>", KeyCommand{key::extended(120)}},
    {R"(type "ab c")", TypeCommand{"ab c"}},
    {R"(type "say \"hi\"")", TypeCommand{"say \"hi\""}},
    {R"(type "C:\\VTX")", TypeCommand{"C:\\VTX"}},
    {R"(type "a\nb\x")", TypeCommand{"a\\nb\\x"}},
    {"type \"25\u00B0C \u00B1\"", TypeCommand{"25\xF8"
                                              "C \xF1"}},
    {R"(type "")", TypeCommand{""}},
    {"wait 20", WaitCommand{20}},
    {"wait 20s", WaitCommand{20}},
    {"wait 0", WaitCommand{0}},
    {"clock 1993-12-01 10:00:00", ClockCommand{{1993, 12, 1, 10, 0, 0, 0}}},
    {"clock 1996-02-29 23:59:59", ClockCommand{{1996, 2, 29, 23, 59, 59, 0}}},
    {R"(expect 25 1 "Ready")", ExpectCommand{25, 1, "Ready"}},
    {"expect 1 77 \"\u2550\u2550\u2550\u2557\"", ExpectCommand{1, 77, "\u2550\u2550\u2550\u2557"}},
    {R"(expect 50 80 " ")", ExpectCommand{50, 80, " "}},
    {"screen out/main menu.txt", ScreenCommand{"out/main menu.txt"}},
    {"picture out/graph 1.png", PictureCommand{"out/graph 1.png"}},
    {"picture graph.png # what the operator sees", PictureCommand{"graph.png"}},
    {"mouse 3 10 left press", MouseCommand{3, 10, Mouse::kLeft, true}},
    {"mouse 50 80 right release", MouseCommand{50, 80, Mouse::kRight, false}},
    {"quit", QuitCommand{}},
    // A '#' outside a quoted text starts a comment.
    {"clock 1993-12-01 10:00:00     # virtual date and time",
     ClockCommand{{1993, 12, 1, 10, 0, 0, 0}}},
    {R"(expect 25 1 "Monitor: OFF"  # row, column, text)", ExpectCommand{25, 1, "Monitor: OFF"}},
    {"<Alt-S>                       # one key", KeyCommand{key::extended(31)}},
    {"<Enter>#", KeyCommand{"\r"}},
    {R"(type "TC-01"                  # one key per character)", TypeCommand{"TC-01"}},
    {R"(type "a # b" # the first is typed)", TypeCommand{"a # b"}},
    {R"(type "say \"#\"" # escaped quotes)", TypeCommand{"say \"#\""}},
    {R"(type "C:\\" # a closing backslash)", TypeCommand{"C:\\"}},
    {"wait 20 # seconds", WaitCommand{20}},
    {"mouse 3 10 left press         # and release", MouseCommand{3, 10, Mouse::kLeft, true}},
    {"screen out.txt                # the text screen", ScreenCommand{"out.txt"}},
    {"quit # done", QuitCommand{}},
};

TEST(ScriptParse, GoodLinesGiveTheirCommands) {
    for (const GoodLine& good : kGoodLines) {
        std::string error;
        const std::optional<Script> script = parseScript(good.line, error);
        ASSERT_TRUE(script) << good.line << ": " << error;
        // Stops the test before commands[0] is read from a list that may be empty.
        ASSERT_EQ(script->commands.size(), 1u) << good.line;
        EXPECT_TRUE(script->commands[0].command == good.expected) << good.line;
    }
}

// The rows sit close to accepted ones: 1993 has no February 29 but 1996 does, and "xy" at column
// 80 would run past the last column where a single blank fits. In "abc\" the final quote is
// escaped, so the text never closes. Typed text also refuses the euro sign, a UTF-8 sequence cut
// short (C3) and an overlong one (C0 AF).
const std::string_view kBadLines[] = {
    "<Nope>",
    "<Enter",
    "<Enter> <Esc>",
    "Enter",
    "type abc",
    R"(type "abc)",
    R"(type "abc\")",
    R"(type "a" "b")",
    "type \"\u20AC\"",
    "type \"\xC3\"",
    "type \"\xC0\xAF\"",
    "wait",
    "wait -1",
    "wait 1.5",
    "wait 20m",
    "wait 99999999999",
    "clock 1993-02-29 10:00:00",
    "clock 1993-12-01 24:00:00",
    "clock 1993-12-01 10:60:00",
    "clock 1979-12-31 10:00:00",
    "clock 1993-12-01",
    "clock 1993-12-1 10:00:00",
    R"(expect 0 1 "x")",
    R"(expect 51 1 "x")",
    R"(expect 1 81 "x")",
    R"(expect 1 80 "xy")",
    "expect 1 1 x",
    R"(expect 1 "x")",
    "screen",
    "picture",
    "picture # no file",
    "mouse 1 1 middle press",
    "mouse 1 1 left click",
    "mouse 1 left press",
    "quit now",
    "quit now # and more",
    R"(type "abc # no closing quote)",
    "press <Enter>",
};

TEST(ScriptParse, BadLineNamesItsNumberAndShowsTheLine) {
    for (const std::string_view bad : kBadLines) {
        std::string error;
        const std::string text = "# opening remark\n\n" + std::string(bad) + "\nquit\n";
        EXPECT_FALSE(parseScript(text, error)) << bad;
        EXPECT_TRUE(error.starts_with("line 3: ")) << bad << " -> " << error;
        // The line is repeated whole, with any remark it carries.
        EXPECT_TRUE(error.ends_with(bad)) << bad << " -> " << error;
    }
}

TEST(ScriptParse, CommentsBlankLinesAndCarriageReturnsAreSkipped) {
    std::string error;
    const std::optional<Script> script =
        parseScript("# first\r\n<Enter>\r\n\r\n   # indented # remark\r\nquit\r\n", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands.size(), 2u);
    EXPECT_EQ(script->commands[0].line, 2);
    EXPECT_EQ(script->commands[1].line, 5);
    EXPECT_TRUE(script->commands[1].command == Command{QuitCommand{}});
}

// Gives each test a directory of its own and removes it, with whatever the test put there, when
// the test ends.
class ScriptFileTest : public ::testing::Test {
  protected:
    ScriptFileTest() : dir_(MakeTempDirectory("vtx-script")) {}
    ~ScriptFileTest() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path write(std::string_view name, std::string_view text) {
        const std::filesystem::path file = dir_ / name;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is handed to loadScript().
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    std::filesystem::path dir_;
};

TEST_F(ScriptFileTest, AFileGivesItsCommands) {
    std::string error;
    const std::optional<Script> script = loadScript(write("a.vts", "<Esc>\nquit\n"), error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->commands.size(), 2u);
}

TEST_F(ScriptFileTest, WhatIsNoScriptIsRefusedByName) {
    std::filesystem::create_directory(dir_ / "scripts");
    struct Case {
        std::filesystem::path file;
        std::string_view reason;
    };
    // The directory rows expect a reason of their own, different from that of a missing file. A
    // script that reads well but does not parse must show the file, the line and the parser's
    // reason together.
    const Case cases[] = {
        {dir_ / "scripts", " is a directory"},
        {dir_, " is a directory"},
        {dir_ / "missing.vts", "cannot read the script "},
        {write("bad.vts", "<Esc>\npress <Enter>\n"), ": line 2: unknown command"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(loadScript(c.file, error)) << c.file;
        EXPECT_NE(error.find(c.file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace vtx
