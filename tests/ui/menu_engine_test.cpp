/*
 * Drives the main menu one key at a time and checks the selection, the screen, the settings and
 * the configuration file. MainMenuStep updates the fixture's menu, item, key and state, so
 * successive press calls in a test continue the same session. The empty key at the start of a
 * sequence lets the first step draw the bar before real keys arrive.
 */
#include "ui/menu_engine.h"

#include "app/main_menu.h"
#include "app/main_menu_table.h"
#include "app/program_fixture.h"
#include "config/demo_status.h"
#include "formats/section_table.h"
#include "support/keys.h"

namespace vtx {
namespace {

const std::string kUp = key::extended(key::scan::kUp);
const std::string kDown = key::extended(key::scan::kDown);
const std::string kLeft = key::extended(key::scan::kLeft);
const std::string kEnter(1, key::kEnter);

class MenuEngineTest : public testing::ProgramFixture {
  protected:
    MenuEngineTest() : machine_(vm().machine()), system_(machine_, ""), table_(MainMenuTable()) {
        system_.global.ProgramDir = "C:\\";
        // A configuration file long enough to hold the DEMOSTAT record.
        writeFile("Data.Dt1", std::string(kConfigurationBlocks * kBlockBytes, ' '));
    }

    // One step per key, starting from the caller's first use.
    void press(std::initializer_list<std::string> keys) {
        // Elements of an initializer list are const, so each key is copied into a string that the
        // step may change.
        for (std::string key : keys) {
            MainMenuStep(system_, table_, menu_, item_, key, state_);
        }
    }

    Machine machine_;
    // Must be declared after machine_, which its constructor uses.
    System system_;
    MenuTable table_;
    int menu_ = 0;
    int item_ = 0;
    MenuState state_ = MenuState::Start;
};

TEST_F(MenuEngineTest, TheBarShowsTheTitlesTwoBlanksApart) {
    press({""});
    EXPECT_EQ(rowText(vm().screen, 1).substr(0, 48),
              " \u2261  Setup    Display    Control    Utility    ");
    EXPECT_EQ(vm().screen.cell(1, 5).attr, kColourAttributes.boxFrame) << "hot letter S";
    EXPECT_EQ(vm().screen.cell(1, 2).attr, 0x0B) << "the open menu's title is inverted";
}

TEST_F(MenuEngineTest, AltLetterMovesStraightToItsMenu) {
    menu_ = main_menu::kSetup;
    press({"", key::extended(static_cast<unsigned char>(key::altLetterScanCode('U')))});
    EXPECT_EQ(menu_, main_menu::kUtility);
    EXPECT_EQ(item_, 0);
    EXPECT_NE(rowText(vm().screen, 3).find("End Program"), std::string::npos);
}

TEST_F(MenuEngineTest, LeftFromTheFirstMenuOpensTheLast) {
    press({"", kLeft});
    EXPECT_EQ(menu_, main_menu::kUtility);
}

TEST_F(MenuEngineTest, DownWrapsPastASeparatorToTheFirstSelectableItem) {
    MenuTable table;
    // Entry 0 is the menu's title and 1 a separator, so First is item 2 and Second is item 3. The
    // empty entry at the end cannot be selected.
    table.entries = {{"Only", "-", "First", "Second", ""}};
    table_ = table;
    press({"", kDown});
    EXPECT_EQ(item_, 2);
    // The first key moves to item 3 and the second wraps round to 2.
    press({kDown, kDown});
    EXPECT_EQ(item_, 2) << "from the last item, over the separator, to the first";
    press({kUp});
    EXPECT_EQ(item_, 3);
}

TEST_F(MenuEngineTest, ALetterChoosesItsItemAndAnUnknownLetterChangesNothing) {
    menu_ = main_menu::kUtility;
    press({"", kDown, "q"});
    EXPECT_EQ(item_, 1);
    EXPECT_EQ(state_, MenuState::Running);
    EXPECT_EQ(system_.tick.Suspension, SuspendState::Normal);
    // A matching letter selects the item and chooses it in the same step, with no Enter needed.
    press({"s"});
    EXPECT_EQ(item_, 3);
    EXPECT_EQ(state_, MenuState::Chosen);
    // The chosen command asks the tick to pause the cycles.
    EXPECT_EQ(system_.tick.Suspension, SuspendState::Requested);
}

TEST_F(MenuEngineTest, ChoosingDemoTwiceComesBackToWhereItStarted) {
    menu_ = main_menu::kSetup;
    // Five times down reaches item 5, where Enter switches the mode on. The selection stays there,
    // so the later Enter alone switches it off again.
    press({"", kDown, kDown, kDown, kDown, kDown, kEnter});
    ASSERT_EQ(item_, 5);
    EXPECT_TRUE(system_.settings.DemoMode);
    EXPECT_EQ(table_.item(main_menu::kSetup, 5), "Demo \xFB");
    // The flag is kept in a ten-byte record at offset 19570, as a blank followed by the mark.
    // Switching off must leave the whole record blank.
    EXPECT_EQ(readFile("Data.Dt1").substr(1957 * 10, 2), " \xFB");
    press({kEnter});
    EXPECT_FALSE(system_.settings.DemoMode);
    EXPECT_EQ(table_.item(main_menu::kSetup, 5), "Demo ");
    EXPECT_EQ(readFile("Data.Dt1").substr(1957 * 10, 10), std::string(10, ' '));
}

TEST_F(MenuEngineTest, ClosingPutsBackWhatTheBarAndPullDownCovered) {
    // An unusual background colour makes any cell that is not put back differ from the copy taken
    // next.
    vm().screen.clear(0x1E);
    const TextScreen before = vm().screen;
    press({"", kDown});
    // Closing takes a step of its own: the caller sets the state, and the next call restores the
    // covered cells.
    state_ = MenuState::Close;
    press({""});
    EXPECT_EQ(vm().screen, before);
}

TEST_F(MenuEngineTest, AMenuKeyLeftByAListOpensThatMenu) {
    system_.PendingMenuKey = key::altLetterScanCode('D');
    press({""});
    EXPECT_EQ(menu_, main_menu::kDisplay);
    // The pending key is used up by the step, so it cannot open the menu a second time.
    EXPECT_EQ(system_.PendingMenuKey, 0);
}

}  // namespace
}  // namespace vtx
