/*
 * Drives PickList with scripted keys and mouse events and checks the chosen position, the ending
 * key and the cells drawn. Most tests use run(), which lets one call work through the whole list;
 * the mouse and stepping tests call PickList directly with their own variables. Position, key and
 * state are passed in and changed in place, so a later call goes on from what the earlier one
 * left.
 */
#include "ui/pick_list.h"

#include "app/program_fixture.h"
#include "support/keys.h"

namespace vtx {
namespace {

const std::string kEnter(1, key::kEnter);
const std::string kEsc(1, key::kEsc);
const std::string kUp = key::extended(key::scan::kUp);
const std::string kDown = key::extended(key::scan::kDown);
const std::string kEnd = key::extended(key::scan::kEnd);
const std::string kPgDn = key::extended(key::scan::kPgDn);

class PickListTest : public testing::ProgramFixture {
  protected:
    PickListTest() : machine_(vm().machine()), system_(machine_, "") {
        system_.global.MousePresent = true;
        vm().screen.clear(0x1E);
        // The first item appears one row below the cursor, so item n of an unscrolled list is on
        // row n + 1.
        vm().screen.setCursor(1, 10);
    }

    struct Result {
        std::string key;
        int current;
        // Closing the list restores the screen beneath it, so its drawing can be checked only on a
        // copy taken while it was open.
        TextScreen lastSeen;  // the screen at the last poll
    };

    // Runs a list to its end with these keys.
    Result run(std::vector<std::string> items, std::vector<std::string> keys, int current = 1,
               int bottomLimit = 0) {
        Result result{{}, current, TextScreen{}};
        feedKeys(std::move(keys),
                 [&](std::size_t, const TextScreen& screen) { result.lastSeen = screen; });
        PickState state = PickState::RunToEnd;
        PickList(system_, false, "", items, result.current, 12, bottomLimit, result.key, state);
        return result;
    }

    static std::vector<std::string> numbered(int count) {
        std::vector<std::string> items;
        for (int i = 1; i <= count; ++i) {
            items.push_back("Item " + std::to_string(i));
        }
        return items;
    }

    Machine machine_;
    System system_;
};

// Rows 2 to 19 show 18 items, so End brings up items 13 to 30. The arrows take the first and last
// of these rows, which leaves row 18 as the lowest place for the thumb.
TEST_F(PickListTest, ALongListScrollsAndEndPutsTheThumbAboveTheDownArrow) {
    const Result result = run(numbered(30), {kEnd, "", kEsc}, 1, 20);
    const TextScreen& shown = result.lastSeen;
    // Items start on row 2 below the cursor; the list stops above row 20.
    EXPECT_EQ(rowText(shown, 19, 12).substr(0, 7), "Item 30");
    EXPECT_EQ(shown.cell(2, 25).ch, 0x18);
    EXPECT_EQ(shown.cell(19, 25).ch, 0x19);
    EXPECT_EQ(shown.cell(18, 25).ch, 0x08) << "thumb";
    EXPECT_EQ(shown.cell(19, 12).attr, kColourAttributes.highlightBar);
    EXPECT_EQ(result.key, kEsc);
}

// Item 2 is the separator. Up from 1 wraps to 4; Down goes from 1 to 3, then 4, then back to 1.
TEST_F(PickListTest, UpAndDownWrapInAShortListAndSkipSeparators) {
    const struct {
        std::vector<std::string> keys;
        int current;
    } cases[] = {
        {{kUp, kEnter}, 4},
        {{kDown, kEnter}, 3},
        {{kDown, kDown, kDown, kEnter}, 1},
        {{kDown, kUp, kEnter}, 1},
    };
    for (const auto& c : cases) {
        const Result result = run({"Alpha", "-", "Beta", "Delta"}, c.keys);
        EXPECT_EQ(result.current, c.current) << c.keys.size();
        EXPECT_EQ(result.key, kEnter);
    }
}

// The letter alone ends the list as if Enter had been pressed, and case is ignored: "g" stops at
// Gamma before it gets to gold. A letter without a match leaves the position alone and the list
// open.
TEST_F(PickListTest, ALetterChoosesTheFirstItemFromTheTopThatStartsWithIt) {
    const Result result = run({"Alpha", "Gamma", "gold"}, {"g"});
    EXPECT_EQ(result.current, 2);
    EXPECT_EQ(result.key, kEnter);
    const Result none = run({"Alpha", "Gamma"}, {"z", kEsc});
    EXPECT_EQ(none.current, 1);
    EXPECT_EQ(none.key, kEsc);
}

TEST_F(PickListTest, PageDownKeepsTheWindowRowAndStopsAtTheLastPage) {
    // Down moves to item 2, and the two page steps of ten go on to 12 and 22, still the second row
    // of the window.
    const Result result = run(numbered(30), {kDown, kPgDn, kPgDn, kEnter}, 1, 12);
    // Ten rows are shown (2..11): pages start at items 1, 11 and then 21.
    EXPECT_EQ(result.current, 22);
}

// The caller sees an ordinary Esc; the scan code is left in PendingMenuKey to tell which menu was
// asked for.
TEST_F(PickListTest, AMenuHotKeyLeavesTheListForThatMenu) {
    const Result result = run(numbered(3), {key::extended(31)});
    EXPECT_EQ(result.key, kEsc);
    EXPECT_EQ(system_.PendingMenuKey, 31);
}

TEST_F(PickListTest, ClosingPutsBackTheScreen) {
    const TextScreen before = vm().screen;
    run(numbered(5), {kDown, kEnter});
    EXPECT_EQ(vm().screen.cell(3, 12), before.cell(3, 12));
    EXPECT_EQ(vm().screen.cell(8, 27), before.cell(8, 27)) << "the shadow is gone too";
}

// Row 4 holds the third item, as the first is on row 2, so the double press gives 3. The right
// press needs no item under it.
TEST_F(PickListTest, ADoublePressChoosesAndTheRightButtonAbandons) {
    feedKeys({"", "", ""});
    vm().mouse.press(Mouse::kLeft, 4, 14);
    vm().mouse.release(Mouse::kLeft, 4, 14);
    vm().mouse.press(Mouse::kLeft, 4, 14);
    vm().mouse.release(Mouse::kLeft, 4, 14);
    int current = 1;
    int bottom = 0;
    PickState state = PickState::RunToEnd;
    std::string key;
    const std::vector<std::string> items = numbered(5);
    PickList(system_, false, "", items, current, 12, bottom, key, state);
    EXPECT_EQ(current, 3);
    EXPECT_EQ(key, kEnter);

    feedKeys({"", ""});
    vm().mouse.press(Mouse::kRight, 10, 10);
    vm().mouse.release(Mouse::kRight, 10, 10);
    state = PickState::RunToEnd;
    PickList(system_, false, "", items, current, 12, bottom, key, state);
    EXPECT_EQ(key, kEsc);
}

// The first call opens the window and takes one Down (1 to 2), the second moves to 3 and the third
// reads Enter. In this mode Done does not close the window; that takes one more call with Close.
TEST_F(PickListTest, SteppingOneKeyACallLeavesTheWindowOpenBetweenCalls) {
    const std::vector<std::string> items = numbered(5);
    int current = 1;
    int bottom = 0;
    std::string key;
    PickState state = PickState::Open;
    feedKeys({kDown, kDown, kEnter});
    PickList(system_, false, "YR", items, current, 12, bottom, key, state);
    EXPECT_EQ(state, PickState::OpenWindow);
    PickList(system_, false, "YR", items, current, 12, bottom, key, state);
    PickList(system_, false, "YR", items, current, 12, bottom, key, state);
    EXPECT_EQ(state, PickState::Done);
    EXPECT_EQ(current, 3);
    EXPECT_TRUE(system_.pickWindow.open) << "a name list is closed by its caller";
    state = PickState::Close;
    PickList(system_, false, "YR", items, current, 12, bottom, key, state);
    EXPECT_FALSE(system_.pickWindow.open);
}

}  // namespace
}  // namespace vtx
