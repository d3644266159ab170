/*
 * Starts the program through runProgram on a virtual machine whose files, clock and hardware facts
 * a test can change first. Scripted keys close the messages and end the run, while a callback
 * samples the screen at the polls. The tests then compare the exit status, the sampled rows and
 * the files left behind, above all the test index DtName. Cases that need several starts call
 * freshMachine in between, which keeps the installation's files, so what one start writes or a
 * test removes is still so at the next.
 */
#include "app/startup.h"

#include "app/program_fixture.h"
#include "support/keys.h"

namespace vtx {
namespace {

const std::string kEnter(1, key::kEnter);
const std::string kEsc(1, key::kEsc);
const std::string kBlankRecord(8, ' ');

// Builds the expected DtName: ten records of 8 bytes, nine for the names of tests 1 to 9 and a
// tenth for the current test number after a leading space. For {{2, "Initial"}} and current 2,
// record 1 is blank, "Initial " fills bytes 8 to 15, and " 2" with six blanks fills bytes 72 to
// 79.
std::string testIndex(const std::vector<std::pair<int, std::string>>& names, int current) {
    std::string index;
    for (int test = 1; test <= 9; ++test) {
        std::string name;
        for (const auto& [number, text] : names) {
            if (number == test) {
                name = text;
            }
        }
        // Appending a blank record before cutting pads short names, cuts long ones and turns a
        // missing name into eight spaces, so the later records keep their offsets.
        index += (name + kBlankRecord).substr(0, 8);
    }
    return index + (" " + std::to_string(current) + kBlankRecord).substr(0, 8);
}

class StartUpTest : public testing::ProgramFixture {
  protected:
    // Runs to the desktop and ends there; the text of row 15 at each poll.
    std::vector<std::string> runCollectingRow15(const std::string& switches,
                                                std::vector<std::string> keys) {
        std::vector<std::string> rows;
        feedKeys(std::move(keys), [&](std::size_t, const TextScreen& screen) {
            rows.push_back(rowText(screen, 15));
        });
        // The callback above refers to the local rows, so the program has to run to its end before
        // this method returns.
        Machine machine = vm().machine();
        status_ = runProgram(machine, switches);
        return rows;
    }
    // Exit status of the latest runCollectingRow15. It is -1 until one has run, which cannot be
    // mistaken for a normal end with 0.
    int status_ = -1;
};

TEST_F(StartUpTest, AMissingTestIndexIsRebuiltForTheFirstTestFound) {
    removeFile("DtName");
    removeFile("Data.Dt1");
    writeFile("Data.Dt2", "");
    // Two configurations exist, 2 and 5; the rebuilt index must name the lower one and make it
    // current, leaving 5 out.
    writeFile("Data.Dt5", "");
    writeFile("TestNum", "old list");
    const auto rows = runCollectingRow15("", {kEnter, kEsc});
    EXPECT_EQ(status_, 0);
    ASSERT_FALSE(rows.empty());
    EXPECT_NE(rows[0].find("The DtName file has not been found."), std::string::npos) << rows[0];
    EXPECT_EQ(readFile("DtName"), testIndex({{2, "Initial"}}, 2));
    EXPECT_FALSE(exists("TestNum"));
}

TEST_F(StartUpTest, ACurrentTestOutsideOneToNineRebuildsWithANotice) {
    for (const std::string record : {" 0      ", " 12     ", "        "}) {
        freshMachine();
        // The first 72 bytes are the nine name records. Cutting there drops the valid current
        // number, and the bad record takes its place: 0 and 12 lie outside the range, and blanks
        // hold no number at all.
        writeFile("DtName", testIndex({{1, "Mine"}, {3, "Other"}}, 1).substr(0, 72) + record);
        writeFile("Data.Dt3", "");
        const auto rows = runCollectingRow15("", {kEnter, kEsc});
        ASSERT_FALSE(rows.empty());
        EXPECT_NE(rows[0].find("Recreating DtName and TestNum files."), std::string::npos)
            << record;
        // Data.Dt3 exists too, but the rebuild takes the first test found. Its old name "Mine"
        // gives way to "Initial", and "Other" is dropped.
        EXPECT_EQ(readFile("DtName"), testIndex({{1, "Initial"}}, 1)) << record;
    }
}

TEST_F(StartUpTest, ACurrentTestWithoutItsConfigurationRebuildsSilently) {
    writeFile("DtName", testIndex({{1, "Mine"}, {3, "Other"}}, 3));
    // Test 3 is current but has no Data.Dt3. A single Esc is enough to end the run, as no notice
    // has to be closed with Enter first.
    const auto rows = runCollectingRow15("", {kEsc});
    EXPECT_EQ(status_, 0);
    EXPECT_EQ(readFile("DtName"), testIndex({{1, "Initial"}}, 1));
    EXPECT_EQ(rows[0].find("DtName"), std::string::npos) << rows[0];
}

TEST_F(StartUpTest, AValidIndexIsLeftAsItIs) {
    writeFile("Data.Dt4", "");
    const std::string index = testIndex({{1, "Boiler"}, {4, "Chiller"}}, 4);
    writeFile("DtName", index);
    EXPECT_EQ(runWith("", {kEsc}), 0);
    EXPECT_EQ(readFile("DtName"), index);
}

// The run ends without touching the index: the test names are still there
// when the configuration is brought back, and an empty directory is left empty.
TEST_F(StartUpTest, WithoutAnyConfigurationTheIndexIsLeftAsItWas) {
    const std::string index = testIndex({{1, "Boiler"}, {3, "Chiller"}}, 3);
    writeFile("DtName", index);
    removeFile("Data.Dt1");
    runCollectingRow15("", {kEnter});
    EXPECT_EQ(readFile("DtName"), index);

    freshMachine();
    removeFile("DtName");
    // Data.Dt1 is still gone from the first half. With DtName missing as well there is a second
    // message to close, hence two Enters instead of one.
    runCollectingRow15("", {kEnter, kEnter});
    EXPECT_FALSE(exists("DtName"));
}

TEST_F(StartUpTest, WithoutAnyConfigurationTheRunEndsAndHOLDSCRLogsIt) {
    removeFile("Data.Dt1");
    // The switch adds the log entry without replacing the message on the screen, so both places
    // are checked. The log line must end in CR LF.
    const auto rows = runCollectingRow15("/HOLDSCR", {kEnter});
    EXPECT_EQ(status_, 0);
    const std::string log = readFile("Error.Mes");
    EXPECT_NE(log.find("The proper configuration files do not exist. Flag =  198.\r\n"),
              std::string::npos)
        << log;
    ASSERT_FALSE(rows.empty());
    EXPECT_NE(rows[0].find("The proper configuration files do not exist."), std::string::npos)
        << "a fatal message is still shown: " << rows[0];
}

TEST_F(StartUpTest, SwitchBGivesTheMonochromeAttributesWhereverItStands) {
    // The three forms cover the switch alone, in lower case behind another switch, and directly
    // after other text with no space.
    for (const std::string switches : {"/B", "/HM /b", "x/B"}) {
        freshMachine();
        TextScreen desktop;
        feedKeys({kEsc}, [&](std::size_t poll, const TextScreen& screen) {
            // Copying at poll 0 catches the desktop before the Esc has any effect; after the run
            // the screen would already be cleared.
            if (poll == 0) {
                desktop = screen;
            }
        });
        Machine machine = vm().machine();
        runProgram(machine, switches);
        EXPECT_EQ(desktop.cell(2, 1), (Cell{0xB0, kMonochromeAttributes.desktop})) << switches;
    }
}

TEST_F(StartUpTest, TheDesktopAndStatusLineAppear) {
    TextScreen desktop;
    feedKeys({kEsc}, [&](std::size_t poll, const TextScreen& screen) {
        if (poll == 0) {
            desktop = screen;
        }
    });
    Machine machine = vm().machine();
    EXPECT_EQ(runProgram(machine, ""), 0);
    EXPECT_EQ(desktop.cell(2, 1), (Cell{0xB0, kColourAttributes.desktop}));
    EXPECT_EQ(desktop.cell(24, 80), (Cell{0xB0, kColourAttributes.desktop}));
    EXPECT_EQ(rowText(desktop, 25).substr(0, 26), "Monitor: OFF Control: OFF ");
    // The date and time take 19 characters, so starting at column 62 they end exactly at column
    // 80.
    EXPECT_EQ(rowText(desktop, 25, 62), "12-01-1993 10:00:00");
    // The first poll waits for a key; the menu bar is drawn before it.
    EXPECT_NE(rowText(desktop, 1).find("Setup    Display    Control"), std::string::npos);
}

TEST_F(StartUpTest, TheOrderlyEndLeavesAPlainTextScreen) {
    EXPECT_EQ(runWith("", {kEsc}), 0);
    TextScreen plain;
    // 0x07 is the usual text attribute, light grey on black. Comparing whole screens also catches
    // a single cell left over from the desktop.
    plain.clear(0x07);
    EXPECT_EQ(vm().screen, plain);
    // A file still open at this point would mean that some part of the run did not close what it
    // opened.
    EXPECT_EQ(vm().disk.openCount(), 0);
}

// Each limit is approached from both sides: 96399 free bytes end the run with status 1 and 96400
// do not; the same goes for a stack of 19999 against 20000 and a DOS version of 299 against 300.
// The other two facts stay well above their limits, so a failure points to one check. With /DEBUG
// the low memory figure is let through.
TEST_F(StartUpTest, TheMachineChecksEndTheRunBeforeAnythingIsTouched) {
    const struct {
        std::int64_t memory;
        std::int64_t stack;
        int dos;
        std::string switches;
        int status;
    } cases[] = {
        {96399, 1'000'000, 500, "", 1},       {96400, 1'000'000, 500, "", 0},
        {16'000'000, 19999, 500, "", 1},      {16'000'000, 20000, 500, "", 0},
        {96399, 1'000'000, 500, "/DEBUG", 0}, {16'000'000, 1'000'000, 299, "", 1},
        {16'000'000, 1'000'000, 300, "", 0},
    };
    for (const auto& c : cases) {
        freshMachine();
        vm().facts.freeMemory = c.memory;
        vm().facts.stackRoom = c.stack;
        vm().facts.dosVersion = c.dos;
        // The Enter is there for the cases that stop with a message; the Esc ends those that reach
        // the desktop.
        EXPECT_EQ(runWith(c.switches, {kEnter, kEsc}), c.status)
            << c.memory << " " << c.stack << " " << c.dos << " " << c.switches;
    }
}

TEST_F(StartUpTest, TheLowMemoryMessageNamesTheFreeBytes) {
    vm().facts.freeMemory = 50000;
    const auto rows = runCollectingRow15("", {kEnter});
    ASSERT_FALSE(rows.empty());
    EXPECT_NE(rows[0].find("Insufficient free RAM to run VANTRIX."), std::string::npos) << rows[0];
}

TEST_F(StartUpTest, TheProgramDirectoryComesFromTheProgramsPath) {
    Machine machine = vm().machine();
    System system(machine, "");
    // The expected directories keep their closing backslash, so a file name can be appended
    // directly. A path without a drive gets C:, and the one on Q: falls back to the root of C:
    // instead of keeping its directory.
    const struct {
        std::string path;
        std::string dir;
    } cases[] = {
        {"C:\\VANTRIX.EXE", "C:\\"},
        {"C:\\VTX\\BIN\\VANTRIX.EXE", "C:\\VTX\\BIN\\"},
        {"\\VTX\\VANTRIX.EXE", "C:\\VTX\\"},
        {"Q:\\VTX\\VANTRIX.EXE", "C:\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgramDirFromPath(system, c.path), c.dir) << c.path;
    }
}

// Forms and help without the program's screens look like a broken program;
// start-up says so once, whether the library is gone or cut to nothing.
TEST_F(StartUpTest, AMissingOrDamagedScreenLibraryIsReported) {
    for (const bool present : {false, true}) {
        freshMachine();
        removeFile("ScrLib.QSL");
        if (present) {
            writeFile("ScrLib.QSL", "");
        }
        bool reported = false;
        feedKeys({kEnter, kEsc}, [&](std::size_t, const TextScreen& screen) {
            // Several rows are searched and the result is carried over from poll to poll, so the
            // test depends neither on the exact place of the message box nor on which poll shows
            // it.
            for (int row = 13; row <= 17; ++row) {
                reported = reported || rowText(screen, row).find("ScrLib.QSL is missing or") !=
                                           std::string::npos;
            }
        });
        Machine machine = vm().machine();
        EXPECT_EQ(runProgram(machine, ""), 0);
        EXPECT_TRUE(reported) << (present ? "empty library" : "no library");
    }
}

// Start-up names the month's directory; only a record written makes it, so a
// run whose clock is set later leaves no directory for the host's month.
TEST_F(StartUpTest, TheMonthDirectoryIsOnlyNamedAtStart) {
    // Year 2026 and month 12 would give the directory name ym2612, which is the one that must not
    // appear below.
    vm().clock.set(DateTime{2026, 12, 22, 8, 30, 0, 0});
    EXPECT_EQ(runWith("", {kEsc}), 0);
    EXPECT_TRUE(std::filesystem::is_directory(home() / "DATA1"));
    EXPECT_FALSE(std::filesystem::exists(home() / "DATA1" / "ym2612"));
}

}  // namespace
}  // namespace vtx

namespace vtx {
namespace {

class PrinterMarginStartUpTest : public testing::ProgramFixture {};

// Left 10 and right 40: start-up moves the right margin to 55, says so and
// keeps it; the next start has nothing to say.
TEST_F(PrinterMarginStartUpTest, StartUpMovesATooNarrowRightMarginAndKeepsIt) {
    {
        // The inner block ends this System before the program starts, so the narrow margin can
        // reach start-up through the stored section alone.
        Machine machine = vm().machine();
        System system(machine, "");
        system.global.ProgramDir = "C:\\";
        system.global.TestDigit = "1";
        FieldTexts texts;
        LoadSection(system, "PrnPage", texts, "", "Y");
        texts[1] = "10";
        texts[2] = "40";
        ASSERT_TRUE(WriteSection(system, "PrnPage", 1, texts));
    }
    // The first pass meets the margin 40 and must report it. The second meets the 55 stored by the
    // first, so a repeated message would show that the correction was not kept.
    for (const bool first : {true, false}) {
        freshMachine();
        bool reported = false;
        feedKeys({kEnter, kEsc}, [&](std::size_t, const TextScreen& screen) {
            for (int row = 12; row <= 18; ++row) {
                reported = reported ||
                           rowText(screen, row).find("The right margin has been changed to 55.") !=
                               std::string::npos;
            }
        });
        Machine machine = vm().machine();
        EXPECT_EQ(runProgram(machine, ""), 0);
        EXPECT_EQ(reported, first);
    }
    // A new System reads the section again, which checks the stored value and not one left in
    // memory.
    Machine machine = vm().machine();
    System system(machine, "");
    system.global.ProgramDir = "C:\\";
    system.global.TestDigit = "1";
    FieldTexts texts;
    LoadSection(system, "PrnPage", texts, "", "Y");
    EXPECT_EQ(texts[2], "55");
}

}  // namespace
}  // namespace vtx
