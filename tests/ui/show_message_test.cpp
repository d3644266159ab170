/*
 * Checks ShowMessage from its wording and box size to the reply it leaves, along with its time
 * limit, its log file, its beep and its drawing on text and graphics screens. A test first calls
 * system() for a new System with the wanted switches, then usually show(), which feeds the keys
 * and keeps the screen as the first poll found it. The reply arrives in two places that are
 * checked together: the returned MessageAnswer and the global ReplyFlag. The last test covers line
 * wrapping on its own.
 */
#include "ui/show_message.h"

#include "app/program_fixture.h"
#include "support/keys.h"

namespace vtx {
namespace {

const std::string kEnter(1, key::kEnter);
const std::string kEsc(1, key::kEsc);

class ShowMessageTest : public testing::ProgramFixture {
  protected:
    // Replaces the previous System, so globals start afresh, but a reference from an earlier call
    // is no longer valid. The virtual machine beneath stays the same, with its screen, files and
    // beep count.
    System& system(const std::string& switches = "") {
        machine_ = std::make_unique<Machine>(vm().machine());
        system_ = std::make_unique<System>(*machine_, switches);
        system_->global.DataDir = "C:\\";
        return *system_;
    }

    // Shows a message, answering with `keys`; the screen at the first poll.
    TextScreen show(System& sys, std::string_view text, int kind, std::vector<std::string> keys) {
        TextScreen shown;
        feedKeys(std::move(keys), [&](std::size_t poll, const TextScreen& screen) {
            // Later polls are ignored. If the message never polls for a key, the blank TextScreen
            // is returned.
            if (poll == 0) {
                shown = screen;
            }
        });
        answer = ShowMessage(sys, text, kind);
        return shown;
    }

    MessageAnswer answer;

  private:
    // Members are destroyed in reverse order, so the System goes before the Machine it was built
    // on.
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<System> system_;
};

// The width is the length plus 10, held between 40 and 60: 30 gives 40, 45 gives 55, and 100 is
// cut to 60. The prompt added later does not count.
TEST_F(ShowMessageTest, WidthFollowsTheCallersTextOnly) {
    const struct {
        std::size_t length;
        int width;
    } cases[] = {{0, 40}, {20, 40}, {30, 40}, {45, 55}, {50, 60}, {100, 60}};
    for (const auto& c : cases) {
        EXPECT_EQ(MessageWidth(std::string(c.length, 'x')), c.width) << c.length;
    }
}

TEST_F(ShowMessageTest, BoxOfATwentyCharacterNoticeIsFortyWideWithItsShadow) {
    System& sys = system();
    // A known background attribute tells untouched cells (0x1E) from shadowed ones (0x08).
    sys.machine.screen.clear(0x1E);
    // The frame adds four columns to the text width, 20 + 44 - 1 = 63, and the text starts two
    // columns in. The first line stops after 38 characters because "continue." would bring it to
    // 47, over the 40 allowed.
    const TextScreen shown = show(sys, "Twenty characters...", message_kind::kNotice, {kEnter});
    // Width 40 at column 40 - 20: the frame spans columns 20..63.
    EXPECT_EQ(shown.cell(14, 20).ch, 0xC9);
    EXPECT_EQ(shown.cell(14, 63).ch, 0xBB);
    EXPECT_EQ(shown.cell(14, 62).attr, kColourAttributes.boxFrame);
    EXPECT_EQ(shown.cell(15, 22).attr, kColourAttributes.boxText);
    EXPECT_EQ(shown.cell(14, 64).attr, 0x1E) << "the shadow starts on the second row";
    EXPECT_EQ(shown.cell(15, 64).attr, 0x08);
    EXPECT_EQ(shown.cell(15, 65).attr, 0x08);
    // The text and its prompt take two lines, so the frame ends on row 17.
    EXPECT_EQ(rowText(shown, 15, 22).substr(0, 38), "Twenty characters... Press any key to ");
    EXPECT_EQ(rowText(shown, 16, 22).substr(0, 10), "continue. ");
    EXPECT_EQ(shown.cell(17, 20).ch, 0xC8);
    EXPECT_EQ(shown.cell(18, 21).attr, 0x1E) << "the bottom shadow starts at the third column";
    EXPECT_EQ(shown.cell(18, 22).attr, 0x08);
    EXPECT_EQ(shown.cell(18, 65).attr, 0x08);
    EXPECT_EQ(shown.cell(18, 66).attr, 0x1E);
    EXPECT_EQ(vm().screen.cell(15, 22), (Cell{' ', 0x1E})) << "closing restores the screen";
}

// Width 60 puts the left edge at 40 - 30 = 10 and the right one at 73. Without a blank to break
// at, the text is cut after 60 characters.
TEST_F(ShowMessageTest, AHundredCharacterTextGetsTheWidestBox) {
    System& sys = system();
    const TextScreen shown = show(sys, std::string(100, 'x'), message_kind::kNotice, {kEnter});
    EXPECT_EQ(shown.cell(14, 10).ch, 0xC9);
    EXPECT_EQ(shown.cell(14, 73).ch, 0xBB);
    EXPECT_EQ(rowText(shown, 15, 12).substr(0, 60), std::string(60, 'x'));
}

TEST_F(ShowMessageTest, CardErrorsCarryTheirErrorPosition) {
    EXPECT_EQ(MessageWithPrompt("DAS-8 Data Error. ", 7),
              "DAS-8 Data Error. Error flag is set at  7. Press any key to continue or ESC to "
              "get out of routine. Check card installation in General Setup and/or the "
              "acquisition card for problems. ");
    // The kind alone picks the prompt. Zero and negative kinds get the plain one, and 374 gets
    // none.
    const struct {
        int kind;
        std::string_view prompt;
    } prompts[] = {
        {50, " Press any key to continue or ESC to halt present operation."},
        {51, " Press any key to continue or ESC to end the program."},
        {55, " Press any key to continue."},
        {101, " Press any key to continue."},
        {201, " Press any key to continue."},
        {0, " Press any key to continue."},
        {-3, " Press any key to continue."},
        {100, " <Y/N>"},
        {198, " Press any key to end program."},
        {374, ""},
    };
    for (const auto& p : prompts) {
        EXPECT_EQ(MessageWithPrompt("Text.", p.kind), "Text." + std::string(p.prompt)) << p.kind;
    }
}

// A question (100) hands back the key itself, Esc included. For other kinds Esc either sets
// abandon and replies "Y", as for 7, 50, 74 and 201, or counts as a plain key press, as for 75,
// 101 and 198. An earlier "NoMore" survives a plain key press, while "Other" does not.
TEST_F(ShowMessageTest, TheAnswerComesBackAndLandsInReplyFlag) {
    const struct {
        int kind;
        std::string before;
        std::vector<std::string> keys;
        std::string reply;
        std::string key;
        bool abandon;
    } cases[] = {
        {100, "", {"n"}, "n", "n", false},
        {100, "", {"Y"}, "Y", "Y", false},
        {100, "", {kEsc}, kEsc, kEsc, false},
        {50, "", {kEsc}, "Y", "", true},
        {50, "", {kEnter}, "", "", false},
        {7, "", {kEsc}, "Y", "", true},
        {74, "", {kEsc}, "Y", "", true},
        {75, "", {kEsc}, "", "", false},
        {101, "", {kEsc}, "", "", false},
        {201, "", {kEsc}, "Y", "", true},
        {201, "", {kEnter}, "", "", false},
        {198, "", {kEsc}, "", "", false},
        {50, "NoMore", {kEnter}, "NoMore", "", false},
        {50, "Other", {kEnter}, "", "", false},
    };
    for (const auto& c : cases) {
        System& sys = system();
        // Set before the message is shown, because the old value affects what is left afterwards.
        sys.global.ReplyFlag = c.before;
        show(sys, "Question?", c.kind, c.keys);
        EXPECT_EQ(sys.global.ReplyFlag, c.reply) << "kind " << c.kind << " before " << c.before;
        EXPECT_EQ(answer.key, c.key) << "kind " << c.kind;
        EXPECT_EQ(answer.abandon, c.abandon) << "kind " << c.kind;
    }
}

TEST_F(ShowMessageTest, TheRightButtonIsEscExceptForAQuestion) {
    for (const int kind : {100, 50}) {
        System& sys = system();
        feedKeys({""});
        vm().mouse.press(Mouse::kRight, 1, 1);
        ShowMessage(sys, "Question?", kind);
        EXPECT_EQ(sys.global.ReplyFlag, kind == 100 ? "" : "Y") << kind;
        // The mouse belongs to the shared virtual machine, so the button must be up again before
        // the next kind is tried.
        vm().mouse.release(Mouse::kRight, 1, 1);
    }
}

TEST_F(ShowMessageTest, NavigationKeysDoNotAnswer) {
    System& sys = system();
    const std::vector<std::string> keys = {key::extended(key::scan::kUp),
                                           key::extended(key::scan::kPgDn),
                                           key::extended(key::scan::kHome), "n"};
    show(sys, "Go on?", message_kind::kQuestion, keys);
    // Four keys used means the three navigation keys were read and passed over, and that "n" ended
    // the wait.
    EXPECT_EQ(keysUsed(), 4u);
    EXPECT_EQ(sys.global.ReplyFlag, "n");
}

TEST_F(ShowMessageTest, AnUnansweredNoticeGoesAfterTenSecondsAsIfEnter) {
    System& sys = system();
    const DateTime start = vm().clock.now();
    // At the 50 ms a poll that 2000 polls in 100 s amount to, 400 polls last 20 s, enough to
    // outlast the ten-second limit.
    std::vector<std::string> silence(400, "");
    show(sys, "Notice.", 50, silence);
    const std::int64_t waited = toLocalMillis(vm().clock.now()) - toLocalMillis(start);
    EXPECT_GT(waited, 10'000);
    EXPECT_LT(waited, 12'000);
    EXPECT_EQ(sys.global.ReplyFlag, "");
}

TEST_F(ShowMessageTest, APrinterErrorLeftAloneIsAnsweredWithEsc) {
    System& sys = system();
    // This earlier value turns the timed-out reply from Enter into Esc, which kind 50 reports as
    // "Y".
    sys.global.ReplyFlag = "Print";
    show(sys, "Printer not ready.", 50, std::vector<std::string>(400, ""));
    EXPECT_EQ(sys.global.ReplyFlag, "Y");
}

TEST_F(ShowMessageTest, AFatalMessageWaitsWithoutLimit) {
    System& sys = system();
    std::vector<std::string> keys(2000, "");  // 100 s of polls
    keys.push_back("x");
    show(sys, "Fatal.", message_kind::kFatal, keys);
    // The wait went through the 2000 silent polls, ten times the limit of a notice, and ended on
    // the "x".
    EXPECT_EQ(keysUsed(), 2001u);
}

// With /HO the log line is date, time and text run together, then the kind as the flag number and
// a CR LF. A question still opens its box, since the program needs the reply, and is not logged.
TEST_F(ShowMessageTest, LoggingModeWritesTheMessageToErrorMesInstead) {
    System& sys = system("/HO");
    show(sys, "DAS-8 Data Error. ", 7, {});
    EXPECT_EQ(keysUsed(), 0u) << "no box waited for a key";
    EXPECT_EQ(readFile("Error.Mes"), "12-01-199310:00:00DAS-8 Data Error.  Flag =  7.\r\n");

    show(sys, "Continue?", message_kind::kQuestion, {"y"});
    EXPECT_EQ(sys.global.ReplyFlag, "y") << "questions are still asked";
    EXPECT_EQ(readFile("Error.Mes").find("Continue"), std::string::npos);
}

// With 2000 bytes free the message is dropped without even creating the file.
TEST_F(ShowMessageTest, LoggingSkipsTheLineWhenTheDataDriveIsNearlyFull) {
    System& sys = system("/HO");
    vm().disk.setFreeBytesOverride('C', 2000);
    show(sys, "Lost.", 7, {});
    EXPECT_FALSE(exists("Error.Mes"));
}

TEST_F(ShowMessageTest, LoggingLeavesTheCallersFileErrorAlone) {
    System& sys = system("/HO");
    // Logging does file work of its own; if that changed the number, a caller looking at it after
    // the message would lose the error it was reporting.
    sys.fileErrors.SetFileErrorNumber(53);
    show(sys, "File not found.", 7, {});
    EXPECT_EQ(sys.fileErrors.FileErrorNumber(), 53);
}

TEST_F(ShowMessageTest, BeepsUnlessSilencedOrQuiet) {
    const struct {
        std::string switches;
        int kind;
        long beeps;
    } cases[] = {{"", 101, 1}, {"/NBP", 101, 0}, {"", 74, 0}, {"", 201, 0}, {"", 374, 0}};
    for (const auto& c : cases) {
        System& sys = system(c.switches);
        // The speaker's count runs on from case to case, so the difference is compared.
        const long before = vm().speaker.beeps();
        show(sys, "Beep?", c.kind, {kEnter});
        EXPECT_EQ(vm().speaker.beeps() - before, c.beeps) << c.switches << " " << c.kind;
    }
}

TEST_F(ShowMessageTest, AFlashNoticeIsDrawnAndRemovedAtOnce) {
    System& sys = system();
    const TextScreen before = vm().screen;
    show(sys, "Flash.", message_kind::kFlash, {kEnter});
    EXPECT_EQ(keysUsed(), 0u);
    EXPECT_EQ(vm().screen, before);
}

// A text cell is 8 by 14 pixels here, so row 14, column 20 covers x 152 to 159 and y 182 to 195.
// Filling the screen with colour 1 first makes the frame's colour 7 stand out and shows afterwards
// whether the picture came back.
TEST_F(ShowMessageTest, OnAGraphicsScreenTheBoxIsDrawnInPixelsAndPutBack) {
    System& sys = system();
    Graphics& graphics = vm().graphics;
    graphics.setMode(GraphicsMode::Ega640x350);
    graphics.box(0, 0, 639, 349, 1, true);
    sys.global.GraphicsScreen = true;
    bool drawn = false;
    feedKeys({kEnter}, [&](std::size_t, const TextScreen&) {
        // The frame's top-left corner cell (row 14, column 20) holds frame
        // pixels in colour 7; the cell left of it is still the picture.
        for (int y = 13 * 14; y < 14 * 14; ++y) {
            for (int x = 19 * 8; x < 20 * 8; ++x) {
                drawn = drawn || graphics.pixel(x, y) == 7;
            }
        }
        EXPECT_EQ(graphics.pixel(18 * 8, 13 * 14), 1);
    });
    ShowMessage(sys, "Twenty characters...", message_kind::kNotice);
    // Checked after the call, so the test also fails if the hook never ran.
    EXPECT_TRUE(drawn);
    EXPECT_EQ(graphics.pixel(19 * 8 + 4, 13 * 14 + 6), 1) << "the area is put back";
    EXPECT_EQ(vm().screen.cell(14, 20).ch, ' ') << "the text screen is not drawn on";
}

TEST_F(ShowMessageTest, WithClearOnCloseTheGraphicsScreenIsClearedInstead) {
    System& sys = system();
    Graphics& graphics = vm().graphics;
    graphics.setMode(GraphicsMode::Ega640x350);
    graphics.box(0, 0, 639, 349, 1, true);
    sys.global.GraphicsScreen = true;
    sys.global.ClearOnClose = true;
    show(sys, "Title notice.", message_kind::kNotice, {kEnter});
    // This pixel lies far outside the box, so a 0 here shows that the whole screen was cleared.
    EXPECT_EQ(graphics.pixel(5, 5), 0);
}

// A line breaks at the last blank among its first `width` characters. At width 7 "one two" does
// not stay together, because the blank after it is the eighth character; at width 8 it does. A
// rest that fits is taken whole, as "exact fit" at 9, a word without a blank is cut at the width,
// and blanks at the start of a line are dropped.
TEST(MessageBoxWrap, LinesEndBeforeTheLastBlankWithinTheWidth) {
    const struct {
        std::string_view text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three", 7, {"one", "two", "three"}},
        {"one two three", 8, {"one two", "three"}},
        {"  lead blanks go", 40, {"lead blanks go"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"exact fit", 9, {"exact fit"}},
        {"word  gap here", 5, {"word", "gap", "here"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageBox::WrapText(c.text, c.width), c.lines) << c.text;
    }
}

}  // namespace
}  // namespace vtx
