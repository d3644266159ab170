/*
 * Checks the library file that stores text screens by name, and how such a screen is put on
 * display. Screens with recognisable cells are encoded, and the bytes are compared with the
 * layout, read back, or damaged at chosen offsets. The display tests write a library to a
 * temporary directory and show one of its screens over a known backdrop, so what was touched can
 * be told from what was not. They cover row modes, forced clearing, the drop shadow and monochrome
 * attributes. The last test runs within the program fixture and looks for the message about an
 * incompatible library.
 */
#include "formats/screen_library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program_fixture.h"
#include "support/keys.h"
#include "support/screen_services.h"
#include "support/strings.h"
#include "temp_directory.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

// Differs from the attributes 0x30 to 0x3F that patterned screens use, so an untouched cell can be
// told from one of theirs.
constexpr std::uint8_t kBackdrop = 0x1E;

// A screen whose cells tell their place: character 'A' + row offset, the
// attribute the column offset.
LibraryScreen patterned(std::string name, int top, int left, int bottom, int right) {
    LibraryScreen screen{std::move(name), top, left, bottom, right, {}, kTextMode80x25};
    // Cells are stored row by row. The letter repeats after 26 rows and the attribute after 16
    // columns. In a box from (5,10) to (10,20) the last cell is 'F' with 0x3A, five rows down and
    // ten columns across.
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            screen.cells.push_back({static_cast<std::uint8_t>('A' + (row - top) % 26),
                                    static_cast<std::uint8_t>(0x30 + (col - left) % 16)});
        }
    }
    return screen;
}

// A failed encoding is recorded with the library's own explanation and gives an empty string.
// ASSERT_TRUE cannot be used here because it returns without a value.
std::string encoded(const std::vector<LibraryScreen>& screens) {
    const std::optional<std::string> bytes = EncodeScreenLibrary(screens);
    EXPECT_TRUE(bytes.has_value()) << ScreenLibraryProblem(screens);
    return bytes.value_or(std::string());
}

// Overwrites two bytes in place, low byte first: 0x5104 is stored as 04 51. The string must
// already reach past at + 1.
void putWord(std::string& bytes, std::size_t at, std::size_t word) {
    bytes[at] = static_cast<char>(word & 0xFF);
    bytes[at + 1] = static_cast<char>(word >> 8 & 0xFF);
}

class ScreenLibraryTest : public ::testing::Test {
  protected:
    // The directory is made before the disk that is built on it, following the order of
    // declaration. The backdrop is laid down at once, so a test can check for untouched cells
    // without clearing first.
    ScreenLibraryTest() : home_(makeHome()), disk_(home_) { screen_.clear(kBackdrop); }
    ~ScreenLibraryTest() override { fs::remove_all(home_); }

    void writeLibrary(const std::string& bytes, const std::string& name = "ScrLib.QSL") {
        std::ofstream(home_ / name, std::ios::binary) << bytes;
    }

    // The parts are put together for each call so the adapter can vary, while the screen and mouse
    // keep their state from one call to the next. Tests that call it repeatedly reset the screen
    // where that matters.
    LibraryResult show(std::string_view name, int adapter = 7, int colourFlag = 0,
                       LibraryOption options = LibraryOption::KeepMode) {
        const LibraryScreenParts parts{disk_, screen_, mouse_, adapter};
        return ShowLibraryScreen(parts, "C:\\SCRLIB.QSL", name, colourFlag, options);
    }

    Disk& disk() { return disk_; }
    TextScreen& screen() { return screen_; }
    Mouse& mouse() { return mouse_; }

  private:
    static fs::path makeHome() { return vtx::MakeTempDirectory("vantrix-library"); }

    fs::path home_;
    Disk disk_;
    TextScreen screen_;
    Mouse mouse_{true};
};

TEST_F(ScreenLibraryTest, BytesFollowTheLibraryLayout) {
    LibraryScreen wait = patterned("Wait", 13, 32, 14, 33);
    wait.cells[0] = {'W', 0x4F};
    const std::string bytes = encoded({patterned("MenuCls", 2, 1, 24, 80), wait});
    // The heading takes 21 bytes and each of the two directory entries 14, so 49 bytes are needed
    // before the substr calls below stay inside the string.
    ASSERT_GE(bytes.size(), 49u);
    EXPECT_EQ(bytes.substr(0, 7), "VTXSLIB");
    // The lengths are passed explicitly because a string built from a literal alone would end at
    // its first zero byte. The two words are the screen count, 2, and the layout mark, 26.
    EXPECT_EQ(bytes.substr(7, 4), std::string("\x02\x00\x1A\x00", 4));
    EXPECT_EQ(bytes.substr(11, 10), std::string("WIDEPOS\0\0\0", 10));
    // Entry 1 at byte 21, its data right after the two entries: word 21.
    EXPECT_EQ(bytes.substr(21, 6), std::string("\x15\x00\x32\x07\x03\x00", 6));
    EXPECT_EQ(bytes.substr(27, 8), std::string("MENUCLS\0", 8));
    // Entry 2 follows the 2 + 23 x 80 words of the first screen.
    EXPECT_EQ(bytes.substr(35, 4), std::string("\x47\x07\x06\x00", 4));
    EXPECT_EQ(bytes.substr(41, 8), std::string("WAIT\0\0\0\0", 8));
    // Positions count words from byte 7: word 21 is byte 2 x 21 + 7 = 49, right after the
    // directory. The first screen is 2 + 23 x 80 = 1842 words long, so the second starts at word
    // 1863, which is 0x0747, or byte 3733.
    const std::size_t waitData = 2 * 0x0747 + 7;
    // Two words of geometry come first, as top, left, bottom and right: 13, 32, 14, 33. The cells
    // follow, character before attribute.
    EXPECT_EQ(bytes.substr(waitData, 6), std::string("\x0D\x20\x0E\x21W\x4F", 6));
    // The second screen is two geometry words and four cells, so 6 words or 12 bytes.
    EXPECT_EQ(bytes.size(), waitData + 2 * 6);
}

// The third screen sits in row 50, column 80, the far corner of the tallest screen these tests
// use.
TEST_F(ScreenLibraryTest, WrittenScreensReadBackUpperCased) {
    const std::vector<LibraryScreen> screens = {patterned("About2", 5, 10, 20, 70),
                                                patterned("HELPFNC1", 1, 1, 25, 80),
                                                patterned("x", 50, 80, 50, 80)};
    const std::string bytes = encoded(screens);
    for (LibraryScreen expected : screens) {
        // Names are stored in upper case, so the expected name is changed in a copy and the
        // remaining fields must match as given.
        expected.name = UCase(expected.name);
        const LibraryLookup found = FindLibraryScreen(bytes, expected.name);
        ASSERT_EQ(found.result, LibraryResult::Shown) << expected.name;
        EXPECT_EQ(found.screen, expected) << expected.name;
    }
    EXPECT_EQ(LibraryScreenNames(bytes), (std::vector<std::string>{"ABOUT2", "HELPFNC1", "X"}));
}

TEST_F(ScreenLibraryTest, ScreensThatCannotBeWrittenAreRefused) {
    LibraryScreen shortCells = patterned("CELLS", 1, 1, 2, 2);
    // A 2 x 2 rectangle needs four cells, and this leaves three.
    shortCells.cells.pop_back();
    LibraryScreen badMode = patterned("MODE", 1, 1, 1, 1);
    // The high byte of the mode word is used for wide positions, so a mode has to fit in the low
    // byte.
    badMode.mode = 256;
    // A name has to fill one to eight characters without a leading blank. Names are compared after
    // upper-casing, so "Twice" and "TWICE" clash.
    const struct {
        std::vector<LibraryScreen> screens;
        const char* why;
    } cases[] = {
        {{patterned("", 1, 1, 1, 1)}, "empty name"},
        {{patterned("NINECHARS", 1, 1, 1, 1)}, "name of 9"},
        {{patterned(" PAD", 1, 1, 1, 1)}, "leading blank"},
        {{patterned("Twice", 1, 1, 1, 1), patterned("TWICE", 2, 2, 2, 2)}, "duplicate"},
        {{patterned("ROW0", 0, 1, 1, 1)}, "row 0"},
        {{patterned("COL81", 1, 80, 1, 81)}, "column 81"},
        {{patterned("UPSIDE", 5, 1, 4, 1)}, "bottom above top"},
        {{shortCells}, "cells short"},
        {{badMode}, "mode 256"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ScreenLibraryProblem(c.screens).empty()) << c.why;
        EXPECT_FALSE(EncodeScreenLibrary(c.screens).has_value()) << c.why;
    }
}

// With 40 entries the data starts at word 287, and each screen takes 2002 words, so S40 starts at
// word 287 + 39 x 2002 = 78365, or 0x1321D. The entry keeps 0x321D in its position word and the 1
// in the high byte of its mode word. If that byte is ignored, the lookup lands at word 12829,
// among the data of an earlier screen.
TEST_F(ScreenLibraryTest, ALibraryBeyondSixteenBitPositionsReadsBackThroughItsMark) {
    std::vector<LibraryScreen> screens;
    for (int i = 1; i <= 40; ++i) {
        screens.push_back(patterned("S" + std::to_string(i), 1, 1, 25, 80));
    }
    std::string bytes = encoded(screens);
    const LibraryLookup last = FindLibraryScreen(bytes, "S40");
    ASSERT_EQ(last.result, LibraryResult::Shown);
    EXPECT_EQ(last.screen, screens.back());
    // Without the mark, as the screen-creation program writes libraries, the
    // high byte of the mode word is not part of the position.
    bytes.replace(11, 7, std::string(7, '\0'));
    const LibraryLookup unmarked = FindLibraryScreen(bytes, "S40");
    EXPECT_NE(unmarked.screen, screens.back());
}

// The whole name must match: "ABOUT" is the start of both stored names and "ABOUT100" extends one,
// and neither is found.
TEST_F(ScreenLibraryTest, RequestedNameIsTrimmedAndUpperCased) {
    writeLibrary(encoded({patterned("ABOUT1", 5, 10, 8, 30), patterned("ABOUT10", 1, 1, 1, 1)}));
    EXPECT_EQ(show(" about1 "), LibraryResult::Shown);
    EXPECT_EQ(screen().cell(5, 10), (Cell{'A', 0x30}));
    EXPECT_EQ(show("ABOUT"), LibraryResult::NoSuchScreen);
    EXPECT_EQ(show("ABOUT100"), LibraryResult::NoSuchScreen);
}

TEST_F(ScreenLibraryTest, FirstOfTwoEqualNamesIsTaken) {
    std::string bytes = encoded({patterned("ONE", 3, 3, 3, 3), patterned("TWO", 4, 4, 4, 4)});
    // The encoder refuses duplicate names, so the second one is written into the bytes: 21 + 14
    // for the first entry, then 6 bytes into the next entry.
    bytes.replace(41, 3, "ONE");
    // The two screens start in rows 3 and 4, so the top row tells which entry was taken.
    EXPECT_EQ(FindLibraryScreen(bytes, "one").screen.top, 3);
}

// Showing a screen reports an absent file and a wrong layout mark alike as Missing. Listing tells
// the two apart, so a caller can name the cause.
TEST_F(ScreenLibraryTest, MissingLibraryOrWrongMarkIsMissing) {
    EXPECT_EQ(show("VANTRIX"), LibraryResult::Missing);
    EXPECT_EQ(ListLibraryScreens(disk(), "C:\\SCRLIB.QSL").result, LibraryListing::kMissing);
    std::string bytes = encoded({patterned("VANTRIX", 1, 1, 25, 80)});
    putWord(bytes, 9, 25);
    writeLibrary(bytes);
    EXPECT_EQ(show("VANTRIX"), LibraryResult::Missing);
    // A refused library must leave the display as it was, including the first cell, which this
    // screen would have covered.
    EXPECT_EQ(screen().cell(1, 1), (Cell{' ', kBackdrop}));
    const LibraryListing listing = ListLibraryScreens(disk(), "C:\\SCRLIB.QSL");
    EXPECT_EQ(listing.result, LibraryListing::kIncompatible);
    EXPECT_TRUE(listing.names.empty());
}

// The names are chosen so that sorting them would change their order. The path also differs in
// case from the file on disk.
TEST_F(ScreenLibraryTest, ListingKeepsDirectoryOrder) {
    writeLibrary(encoded({patterned("Zeta", 1, 1, 1, 1), patterned("alpha", 1, 1, 1, 1),
                          patterned("MID", 1, 1, 1, 1)}),
                 "Screens.QS1");
    const LibraryListing listing = ListLibraryScreens(disk(), "c:\\screens.qs1");
    EXPECT_EQ(listing.result, LibraryListing::kListed);
    EXPECT_EQ(listing.names, (std::vector<std::string>{"ZETA", "ALPHA", "MID"}));
}

// The taller row mode is entered when the screen's bottom row is below 25. Adapter 7 then goes to
// 50 rows for a bottom row of 30 but stays at 25 for a bottom row of 25. Adapters 4 and 5 reach 43
// rows here, and adapters 1, 2 and 3 stay at 25.
TEST_F(ScreenLibraryTest, RowsAvailableFollowTheAdapter) {
    const struct {
        int adapter;
        int bottom;
        LibraryResult result;
        int rowsAfter;
    } cases[] = {
        {3, 30, LibraryResult::TooTall, 25},  {5, 30, LibraryResult::Shown, 43},
        {4, 43, LibraryResult::Shown, 43},    {4, 44, LibraryResult::TooTall, 25},
        {7, 30, LibraryResult::Shown, 50},    {6, 50, LibraryResult::Shown, 50},
        {11, 51, LibraryResult::TooTall, 25}, {1, 25, LibraryResult::Shown, 25},
        {2, 26, LibraryResult::TooTall, 25},  {7, 25, LibraryResult::Shown, 25},
    };
    for (const auto& c : cases) {
        writeLibrary(encoded({patterned("TALL", c.bottom, 1, c.bottom, 10)}));
        // A case that was shown may have left 43 or 50 rows, which would hide whether the next one
        // switched.
        screen().setRows(25);
        screen().clear(kBackdrop);
        EXPECT_EQ(show("TALL", c.adapter), c.result) << c.adapter << " " << c.bottom;
        EXPECT_EQ(screen().rows(), c.rowsAfter) << c.adapter << " " << c.bottom;
        if (c.result == LibraryResult::Shown) {
            EXPECT_EQ(screen().cell(c.bottom, 1), (Cell{'A', 0x30})) << c.adapter;
        } else {
            // A screen that is too tall must be refused before the mode changes or a cell is
            // written.
            EXPECT_EQ(screen().cell(25, 1), (Cell{' ', kBackdrop})) << c.adapter;
        }
    }
}

// Bottom row 30 on adapter 5 needs the 43-row mode, and that switch is what moves the cursor from
// (12, 40) to the top left.
TEST_F(ScreenLibraryTest, SwitchedModeHomesTheCursorAndShowsThePointer) {
    writeLibrary(encoded({patterned("TALL", 30, 1, 30, 10)}));
    screen().setCursor(12, 40);
    EXPECT_EQ(show("TALL", 5), LibraryResult::Shown);
    EXPECT_EQ(screen().cursorRow(), 1);
    EXPECT_EQ(screen().cursorCol(), 1);
    EXPECT_TRUE(mouse().pointerVisible());
    // One hide has to be enough, so the switch may not leave the pointer shown twice over for a
    // caller that pairs its own calls.
    mouse().hide();
    EXPECT_FALSE(mouse().pointerVisible()) << "one hide still hides after the show";
}

// The box fits in 25 rows, so no switch is needed. Cell (1, 1) lies outside the box and its
// shadow, so it loses the backdrop when the forced setup clears the screen.
TEST_F(ScreenLibraryTest, ForcedModeSetUpClearsAFittingScreen) {
    writeLibrary(encoded({patterned("BOX", 5, 5, 6, 6)}));
    const struct {
        LibraryOption options;
        bool cleared;
    } cases[] = {{LibraryOption::KeepMode, false},
                 {LibraryOption::ForceMode, true},
                 {LibraryOption::NoShadow, false},
                 {LibraryOption::ForceModeNoShadow, true}};
    for (const auto& c : cases) {
        screen().clear(kBackdrop);
        EXPECT_EQ(show("BOX", 7, 0, c.options), LibraryResult::Shown)
            << static_cast<int>(c.options);
        EXPECT_EQ(screen().rows(), 25) << static_cast<int>(c.options);
        EXPECT_EQ(screen().cell(1, 1).attr == kBackdrop, !c.cleared) << static_cast<int>(c.options);
    }
}

// The shadow is two columns wide at the right and one row high below, set off from the box. For a
// box from (5,10) to (10,20) it covers columns 21 and 22 in rows 6 to 11, and row 11 from column
// 12 on.
TEST_F(ScreenLibraryTest, DropShadowFallsRightAndBelow) {
    writeLibrary(encoded({patterned("BOX", 5, 10, 10, 20)}));
    screen().clear(kBackdrop);
    // Text is placed where the shadow will fall, so the test can see that shading changes the
    // attribute and leaves the character.
    WriteAt(screen(), "xyz", 6, 21, kKeepAttribute);
    EXPECT_EQ(show("BOX"), LibraryResult::Shown);
    const struct {
        int row;
        int col;
        bool shadow;
    } cells[] = {{5, 21, false},  {6, 21, true},  {6, 22, true},   {6, 23, false},
                 {10, 22, true},  {11, 21, true}, {11, 22, true},  {11, 23, false},
                 {11, 11, false}, {11, 12, true}, {12, 12, false}, {4, 10, false}};
    for (const auto& c : cells) {
        EXPECT_EQ(screen().cell(c.row, c.col).attr, c.shadow ? kShadowAttribute : kBackdrop)
            << c.row << "," << c.col;
    }
    EXPECT_EQ(screen().cell(6, 21).ch, 'x') << "the shadow keeps the characters";
    EXPECT_EQ(screen().cell(10, 20), (Cell{'F', 0x3A})) << "the screen itself is not shaded";
}

// The two edges are decided separately. A right edge at 79 leaves one free column, too few for the
// two-column shadow, so the side is dropped while the row below is still shaded. A right edge at
// 78 leaves columns 79 and 80. A bottom row of 25 loses the lower shadow and keeps the side.
TEST_F(ScreenLibraryTest, NoShadowPastTheRightColumnOrTheLastRow) {
    const struct {
        LibraryScreen box;
        LibraryOption options;
        int row;
        int col;
        bool shadow;
    } cases[] = {
        {patterned("B", 5, 10, 10, 79), LibraryOption::KeepMode, 6, 80, false},
        {patterned("B", 5, 10, 10, 79), LibraryOption::KeepMode, 11, 12, true},
        {patterned("B", 5, 10, 10, 78), LibraryOption::KeepMode, 6, 80, true},
        {patterned("B", 5, 10, 25, 20), LibraryOption::KeepMode, 10, 21, true},
        {patterned("B", 5, 10, 24, 20), LibraryOption::KeepMode, 25, 12, true},
        {patterned("B", 5, 10, 10, 20), LibraryOption::NoShadow, 6, 21, false},
        {patterned("B", 5, 10, 10, 20), LibraryOption::ForceModeNoShadow, 11, 12, false},
        {patterned("B", 5, 10, 10, 20), LibraryOption::ForceMode, 11, 12, true},
    };
    for (const auto& c : cases) {
        writeLibrary(encoded({c.box}));
        screen().clear(kBackdrop);
        EXPECT_EQ(show("B", 7, 0, c.options), LibraryResult::Shown);
        EXPECT_EQ(screen().cell(c.row, c.col).attr == kShadowAttribute, c.shadow)
            << c.box.bottom << "/" << c.box.right << " options " << static_cast<int>(c.options)
            << " at " << c.row << "," << c.col;
    }
}

// Light backgrounds turn into reverse video and dark ones into normal or bright text: 0x30 gives
// 0x70 and 0x1E gives 0x0F. The blink bit is kept, so 0xBE gives 0x8F. 0x01 stays as it is, which
// a monochrome adapter shows underlined. 0x11, with equal foreground and background, becomes
// readable as 0x70, and 0x00 becomes 0x07.
TEST_F(ScreenLibraryTest, MonochromeAttributesKeepTheContrast) {
    const struct {
        std::uint8_t colour;
        std::uint8_t mono;
    } cases[] = {
        {0x07, 0x07}, {0x1E, 0x0F}, {0x1F, 0x0F}, {0x30, 0x70}, {0x31, 0x70}, {0x74, 0x70},
        {0x4F, 0x0F}, {0x47, 0x07}, {0x01, 0x01}, {0x09, 0x0F}, {0x08, 0x07}, {0x00, 0x07},
        {0x77, 0x70}, {0x11, 0x70}, {0xBE, 0x8F}, {0xF0, 0xF0}, {0x20, 0x70}, {0x02, 0x07},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MonochromeAttribute(c.colour), c.mono) << std::hex << int{c.colour};
    }
}

TEST_F(ScreenLibraryTest, ColourFlagShowsMonochromeCells) {
    LibraryScreen box = patterned("BOX", 3, 3, 3, 4);
    // The box is one row of two columns, so two cells replace the pattern exactly. The length must
    // agree with the rectangle or the encoder refuses the screen.
    box.cells = {{'a', 0x1E}, {'b', 0x30}};
    writeLibrary(encoded({box}));
    EXPECT_EQ(show("BOX", 7, 3, LibraryOption::NoShadow), LibraryResult::Shown);
    EXPECT_EQ(screen().cell(3, 3), (Cell{'a', 0x0F}));
    EXPECT_EQ(screen().cell(3, 4), (Cell{'b', 0x70}));
    // The same library shown with flag 0 gives the stored colours again, so the conversion applies
    // to the display and not to the file.
    EXPECT_EQ(show("BOX", 7, 0, LibraryOption::NoShadow), LibraryResult::Shown);
    EXPECT_EQ(screen().cell(3, 3), (Cell{'a', 0x1E}));
}

TEST_F(ScreenLibraryTest, DamagedEntriesAreNoScreen) {
    const std::string good =
        encoded({patterned("FIRST", 2, 2, 3, 3), patterned("NEXT", 4, 4, 4, 5)});
    const std::size_t firstEntry = 21;
    const std::size_t nextEntry = 35;
    // NEXT comes last and takes two geometry words and two cells, so its data is the final 8
    // bytes.
    const std::size_t nextData = good.size() - 2 * 4;
    // A patched word covers two bytes, low byte first. 0x5104 in the second geometry word means
    // bottom row 4 and right column 0x51 = 81; 0x0405 in the first means top row 5, below the
    // bottom row 4. In the directory a length of 1 cannot hold the two geometry words, and 3
    // leaves one cell for two columns.
    const struct {
        std::size_t at;
        std::size_t word;
        const char* why;
    } cases[] = {
        {nextEntry, 0xFFFF, "data position past the end"},
        {nextEntry + 2, 0xFFFF, "length past the end"},
        {nextEntry + 2, 1, "shorter than its geometry"},
        {nextEntry + 2, 3, "fewer cells than the rectangle"},
        {nextData + 2, 0x5104, "right column 81"},
        {nextData, 0x0400, "top row 0"},
        {nextData, 0x0405, "top below bottom"},
        {nextData, 0x0004, "left column 0"},
    };
    for (const auto& c : cases) {
        std::string bytes = good;
        putWord(bytes, c.at, c.word);
        EXPECT_EQ(FindLibraryScreen(bytes, "NEXT").result, LibraryResult::NoSuchScreen) << c.why;
        // The other entry must still be found, so a damaged entry may not stop the search or spoil
        // the file as a whole.
        EXPECT_EQ(FindLibraryScreen(bytes, "FIRST").result, LibraryResult::Shown) << c.why;
    }
    // The same kind of damage is also tried through the display path, where nothing may be drawn.
    std::string bytes = good;
    putWord(bytes, firstEntry, 0xFFFF);
    writeLibrary(bytes);
    EXPECT_EQ(show("FIRST"), LibraryResult::NoSuchScreen);
    EXPECT_EQ(screen().cell(2, 2), (Cell{' ', kBackdrop}));
}

TEST_F(ScreenLibraryTest, CountBeyondTheDirectorySeesWholeEntriesOnly) {
    std::string bytes = encoded({patterned("ONE", 1, 1, 1, 1)});
    // The count claims 65535 entries, but the file has 21 + 14 + 6 = 41 bytes. A second entry
    // would need to run to byte 49, so the reader has to stop after the first.
    putWord(bytes, 7, 0xFFFF);
    EXPECT_EQ(LibraryScreenNames(bytes), (std::vector<std::string>{"ONE"}));
    EXPECT_EQ(FindLibraryScreen(bytes, "ONE").result, LibraryResult::Shown);
    // Thirteen of the entry's 14 bytes remain. Its name "ONE" is still there in full, but an
    // incomplete entry does not count.
    const std::string cut = bytes.substr(0, 21 + 13);
    EXPECT_EQ(LibraryScreenNames(cut), (std::vector<std::string>{}));
    EXPECT_EQ(FindLibraryScreen(cut, "ONE").result, LibraryResult::NoSuchScreen);
}

TEST_F(ScreenLibraryTest, EveryTruncationIsReadSafely) {
    const std::vector<LibraryScreen> screens = {patterned("A", 1, 1, 2, 3),
                                                patterned("B", 4, 4, 5, 5)};
    const std::string bytes = encoded(screens);
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        const std::string cut = bytes.substr(0, length);
        for (const LibraryScreen& wanted : screens) {
            const LibraryLookup found = FindLibraryScreen(cut, wanted.name);
            // Signature, count and layout mark fill the first 11 bytes; a shorter file is not
            // recognised as a library.
            if (length < 11) {
                EXPECT_EQ(found.result, LibraryResult::Missing) << length;
            } else if (found.result == LibraryResult::Shown) {
                EXPECT_EQ(found.screen, wanted) << length;
            } else {
                EXPECT_EQ(found.result, LibraryResult::NoSuchScreen) << length;
            }
        }
    }
    // With 76 of the 77 bytes B lacks its last attribute, which is enough to refuse it.
    EXPECT_EQ(FindLibraryScreen(bytes.substr(0, bytes.size() - 1), "B").result,
              LibraryResult::NoSuchScreen);
}

class ScreenLibraryProgramTest : public testing::ProgramFixture {};

TEST_F(ScreenLibraryProgramTest, IncompatibleLibraryIsReportedWhenListed) {
    std::string bytes = EncodeScreenLibrary({patterned("ONE", 1, 1, 1, 1)}).value();
    // Turns the layout mark from 26 into 25, so the signature still matches and the mark is the
    // one difference.
    putWord(bytes, 9, 25);
    writeFile("User.QS1", bytes);
    Machine machine = vm().machine();
    System system(machine, "");
    system.global.DataDir = "C:\\";
    TextScreen shown;
    // The single Enter answers the message. The callback copies the screen at the first poll,
    // while the message is still waiting for a key.
    feedKeys({std::string(1, key::kEnter)}, [&](std::size_t poll, const TextScreen& now) {
        if (poll == 0) {
            shown = now;
        }
    });
    EXPECT_TRUE(ListLibraryScreens(system, "C:\\User.QS1").empty());
    bool reported = false;
    // The rows of the copied screen are searched in full, so the test does not depend on where the
    // message box is placed.
    for (int row = 1; row <= 25; ++row) {
        reported =
            reported || rowText(shown, row).find("The library screen file is not compatible.") !=
                            std::string::npos;
    }
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace vtx
