/*
 * Plays scripts through a ScriptRunner against a small polling loop that takes the place of the
 * program. The runner is attached to a VirtualMachine first; from then on it acts inside the
 * keyboard polls, handing out keys, moving the clock and setting the mouse. The loop records what
 * it saw after each poll and draws typed characters, so that later script lines have a screen to
 * check. Tests then compare the recorded polls, the machine's state, the report and the files
 * written.
 */
#include "frontend/headless/script_runner.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/keys.h"

namespace vtx {
namespace {

using std::chrono::milliseconds;

const std::string kCtrlC(1, key::kCtrlC);

// What the program saw at one poll, read just after the poll returned.
struct Poll {
    // Empty when the poll ended without a key.
    std::string key;
    DateTime time;
    int buttons = 0;
};

// A stand-in for the program: polls the keyboard as every wait loop does,
// puts each printable key on row 1 from column 1, and ends at Ctrl+C. A
// runner that never ends the run is caught by the poll limit.
std::vector<Poll> runProgram(VirtualMachine& vm, milliseconds timeout) {
    // Far above the longest run here, the 1000 idle polls of a wait at timeout 0. At the limit the
    // loop returns without a Ctrl+C at the end, so comparisons of the keys or the poll count fail
    // instead of the test hanging.
    constexpr std::size_t kPollLimit = 100'000;
    std::vector<Poll> polls;
    int col = 1;
    while (polls.size() < kPollLimit) {
        const std::string key = vm.keyboard.poll(timeout);
        // Clock and mouse are read after the poll because the runner changes them during it. The
        // entry is stored before the Ctrl+C test, so the ending key is itself the last entry.
        polls.push_back({key, vm.clock.now(), vm.mouse.state().buttons});
        if (key == kCtrlC) {
            break;
        }
        // The cast matters where char is signed: a degree sign arrives as byte 0xF8, which would
        // be negative and look smaller than a blank.
        if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= ' ') {
            vm.screen.setCell(1, col++, Cell{static_cast<std::uint8_t>(key[0]), 0x07});
        }
    }
    return polls;
}

// Numbers are not padded, so ten o'clock reads "10:0:0.0". That is enough to compare two times for
// equality and to print them, but such texts do not sort by time.
std::string textOf(const DateTime& t) {
    std::ostringstream text;
    text << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute << ':'
         << t.second << '.' << t.hundredths;
    return text.str();
}

std::vector<std::string> keysOf(const std::vector<Poll>& polls) {
    std::vector<std::string> keys;
    for (const Poll& poll : polls) {
        keys.push_back(poll.key);
    }
    return keys;
}

class ScriptRunnerTest : public ::testing::Test {
  protected:
    // Runs a script against the stand-in program; the report goes to report_.
    std::vector<Poll> run(std::string_view text, milliseconds timeout = milliseconds{50}) {
        std::string error;
        std::optional<Script> script = parseScript(text, error);
        EXPECT_TRUE(script) << error;
        // The runner is kept in the fixture so that a test can still ask passed() after the run.
        // It is declared after vm_ and report_, which it works on, and is therefore destroyed
        // before them.
        runner_.emplace(std::move(*script), vm_, report_);
        runner_->attach();
        return runProgram(vm_, timeout);
    }

    const std::filesystem::path home_ = std::filesystem::path(::testing::TempDir());
    VirtualMachine vm_{home_};
    std::ostringstream report_;
    std::optional<ScriptRunner> runner_;
};

TEST_F(ScriptRunnerTest, EachKeyAndTypedCharacterTakesOnePoll) {
    // Two typed characters and two keys take four polls; the fifth gets the Ctrl+C that the runner
    // sends when the script runs out.
    const std::vector<Poll> polls = run("type \"ab\"\n<Enter>\n<F1>\n");
    const std::vector<std::string> expected = {"a", "b", "\r", key::extended(59), kCtrlC};
    EXPECT_EQ(keysOf(polls), expected);
    EXPECT_TRUE(vm_.keyboard.endRequested());
}

TEST_F(ScriptRunnerTest, QuitEndsTheRunBeforeTheRestOfTheScript) {
    const std::vector<Poll> polls = run("<Esc>\nquit\n<Enter>\n");
    const std::vector<std::string> expected = {"\x1b", kCtrlC};
    EXPECT_EQ(keysOf(polls), expected);
}

// The idle polls are the wait divided by the timeout, rounded up. One second at 300 ms takes 4
// polls, the last step being cut to 100 ms so that the clock stops exactly at 10:00:01. A timeout
// of 0 still moves the clock by 1 ms a poll, hence 1000 polls.
struct WaitCase {
    milliseconds timeout;
    std::string_view script;
    std::size_t idlePolls;
    DateTime after;
};

TEST_F(ScriptRunnerTest, WaitLetsTheClockRunInStepsOfThePollTimeout) {
    const WaitCase cases[] = {
        {milliseconds{50}, "wait 1", 20, {1993, 12, 1, 10, 0, 1, 0}},
        {milliseconds{300}, "wait 1", 4, {1993, 12, 1, 10, 0, 1, 0}},
        {milliseconds{0}, "wait 1", 1000, {1993, 12, 1, 10, 0, 1, 0}},
        {milliseconds{50}, "wait 20s", 400, {1993, 12, 1, 10, 0, 20, 0}},
        {milliseconds{50}, "clock 1993-12-31 23:59:50\nwait 20", 400, {1994, 1, 1, 0, 0, 10, 0}},
    };
    for (const WaitCase& c : cases) {
        // A new machine for each case starts the clock at 10:00:00 again; vm_ would carry the time
        // of the case before.
        VirtualMachine vm(home_);
        std::string error;
        ScriptRunner runner(*parseScript(c.script, error), vm, report_);
        runner.attach();
        const std::vector<Poll> polls = runProgram(vm, c.timeout);
        // One more than the idle polls, for the closing Ctrl+C.
        ASSERT_EQ(polls.size(), c.idlePolls + 1) << c.script << " at " << c.timeout.count();
        EXPECT_EQ(textOf(polls[c.idlePolls - 1].time), textOf(c.after))
            << c.script << " at " << c.timeout.count();
        EXPECT_EQ(polls[c.idlePolls - 1].key, "") << c.script;
    }
}

// A script's opening clock line holds before the program starts: whatever
// start-up does before the first poll happens at the script's time. A clock
// line after a key waits for its turn.
TEST_F(ScriptRunnerTest, OpeningClockLinesHoldBeforeTheFirstPoll) {
    std::string error;
    // Built by hand instead of through run(), which would go straight on to polling and leave no
    // moment to read the clock between attach() and the first poll.
    ScriptRunner runner(
        *parseScript("clock 2026-12-22 10:00:00\n<Esc>\nclock 2027-01-05 08:00:00\n", error), vm_,
        report_);
    runner.attach();
    EXPECT_EQ(textOf(vm_.clock.now()), textOf({2026, 12, 22, 10, 0, 0, 0}));
    const std::vector<Poll> polls = runProgram(vm_, milliseconds{50});
    ASSERT_GE(polls.size(), 2U);
    EXPECT_EQ(textOf(polls[0].time), textOf({2026, 12, 22, 10, 0, 0, 0}));
    // Poll 0 took the Esc, so the second clock line has taken effect by poll 1.
    EXPECT_EQ(polls[1].time.year, 2027);
}

TEST_F(ScriptRunnerTest, ExpectSeesTheScreenAsAtThatPoll) {
    // The degree sign is two bytes in the script but one cell on the screen, which puts it in
    // column 3 and the C in column 4. The C is drawn only after its poll returns, so the check has
    // to wait for the next one.
    run("type \"25\u00B0C\"\nexpect 1 1 \"25\u00B0C\"\nexpect 1 3 \"\u00B0\"\n");
    EXPECT_TRUE(runner_->passed()) << report_.str();
    EXPECT_EQ(report_.str(), "");
}

TEST_F(ScriptRunnerTest, FailedExpectNamesTheLineAndShowsTheRowAndTheRunGoesOn) {
    const std::vector<Poll> polls =
        run("type \"25\u00B0C\"\n# checks\nexpect 1 1 \"25 C\"\n<Enter>\n");
    EXPECT_FALSE(runner_->passed());
    EXPECT_EQ(report_.str(),
              "line 3: expected \"25 C\" at row 1, column 1\n"
              "  row 1 shows \"25\u00B0C\"\n");
    // The last poll is the Ctrl+C; the Enter before it proves that the script went on after the
    // failure.
    EXPECT_EQ(polls[polls.size() - 2].key, "\r");
}

TEST_F(ScriptRunnerTest, ExpectBelowTheLastRowFails) {
    // The parser accepts rows up to 50, so this line fails only when it runs, on a screen of 25
    // rows. Even a blank does not match there.
    run("expect 30 1 \" \"\n");
    EXPECT_FALSE(runner_->passed());
    EXPECT_TRUE(report_.str().starts_with("line 1: ")) << report_.str();
}

TEST_F(ScriptRunnerTest, MousePressIsSeenByThePollItEnds) {
    // Each mouse line uses up one poll, which returns no key; the third poll is the closing
    // Ctrl+C.
    const std::vector<Poll> polls = run("mouse 3 10 left press\nmouse 3 10 left release\n");
    ASSERT_EQ(polls.size(), 3u);
    EXPECT_EQ(polls[0].key, "");
    EXPECT_EQ(polls[0].buttons, Mouse::kLeft);
    EXPECT_EQ(polls[1].buttons, 0);
    const Mouse::Presses presses = vm_.mouse.takePresses(Mouse::kLeft);
    EXPECT_EQ(presses.count, 1);
    EXPECT_EQ(presses.row, 3);
    EXPECT_EQ(presses.col, 10);
}

TEST_F(ScriptRunnerTest, ScreenFileHoldsEveryRowInFullWidth) {
    const std::filesystem::path file = home_ / "screen-test.txt";
    run("type \"\u00E9\"\nscreen " + file.string() + "\n");
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 25u);
    // The accented letter takes two bytes in the file but one column, so 79 blanks fill the row.
    EXPECT_EQ(lines[0], "\u00E9" + std::string(79, ' '));
    EXPECT_EQ(lines[24], std::string(80, ' '));
    EXPECT_TRUE(runner_->passed());
    std::filesystem::remove(file);
}

TEST_F(ScriptRunnerTest, ScreenFileThatCannotBeWrittenFailsTheRun) {
    run("screen " + (home_ / "no-such-dir" / "screen.txt").string() + "\n");
    EXPECT_FALSE(runner_->passed());
    EXPECT_TRUE(report_.str().starts_with("line 1: cannot write")) << report_.str();
}

// The picture is read back by the PNG library on its own.
struct ReadPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    Rgb at(int x, int y) const {
        // Pixels lie row by row without padding, three bytes each. In a picture 640 wide, (105,
        // 205) starts at 3 * (205 * 640 + 105) = 393915.
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x));
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

std::optional<ReadPicture> readPng(const std::filesystem::path& file) {
    // libpng requires the structure to be zeroed and its version set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
        return std::nullopt;
    }
    // The format must be set before PNG_IMAGE_SIZE is used, since the size depends on it: 640 x
    // 350 in RGB gives 672000 bytes.
    image.format = PNG_FORMAT_RGB;
    ReadPicture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, as at() expects.
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

TEST_F(ScriptRunnerTest, PictureShowsTheTextScreen) {
    const std::filesystem::path file = home_ / "picture-text.png";
    run("type \"#\"\npicture " + file.string() + "\n");
    EXPECT_TRUE(runner_->passed()) << report_.str();
    const auto picture = readPng(file);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, 350);
    // The '#' in light grey on black in the first cell: its art row 3 is "..##.##.".
    const Rgb grey{0xAA, 0xAA, 0xAA};
    // Counting lit pixels keeps an empty cell from passing, since black alone would satisfy the
    // colour check.
    int lit = 0;
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 8; ++x) {
            const Rgb pixel = picture->at(x, y);
            EXPECT_TRUE(pixel == grey || pixel == Rgb{}) << x << "," << y;
            lit += pixel == grey;
        }
    }
    EXPECT_GT(lit, 10);
    EXPECT_EQ(picture->at(8 + 3, 7), Rgb{}) << "the next cell is blank";
    std::filesystem::remove(file);
}

TEST_F(ScriptRunnerTest, PictureShowsTheGraphicsPageOnDisplay) {
    const std::filesystem::path file = home_ / "picture-graphics.png";
    vm_.graphics.setMode(GraphicsMode::Vga640x480);
    // The corners are inclusive: column 109 is the last one filled, so x = 110 below is already
    // background.
    vm_.graphics.box(100, 200, 109, 209, 12, true);
    run("picture " + file.string() + "\n");
    EXPECT_TRUE(runner_->passed()) << report_.str();
    const auto picture = readPng(file);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, 480);
    EXPECT_EQ(picture->at(105, 205), vm_.graphics.displayColour(12));
    EXPECT_EQ(picture->at(110, 205), vm_.graphics.displayColour(0));
    std::filesystem::remove(file);
}

TEST_F(ScriptRunnerTest, PictureThatCannotBeWrittenFailsTheRun) {
    run("picture " + (home_ / "no-such-dir" / "picture.png").string() + "\n");
    EXPECT_FALSE(runner_->passed());
    EXPECT_TRUE(report_.str().starts_with("line 1: cannot write the picture")) << report_.str();
}

}  // namespace
}  // namespace vtx
