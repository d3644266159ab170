/*
 * Runs a menu bar with pull-downs in small steps: a MenuStep call handles at most one key and the
 * current mouse state, then returns to its caller. The caller owns the menu, item, key and state
 * and sees them change through references, while MenuEngineState remembers between calls what is
 * drawn and what lies beneath it. The cells under the bar are saved once and restored on Close;
 * those under a pull-down are saved at each opening and restored before the next one is drawn.
 */
#include "ui/menu_engine.h"

#include <algorithm>
#include <cctype>

#include "support/box_characters.h"
#include "support/keys.h"
#include "ui/ui_parts.h"

namespace vtx {

namespace {

constexpr int kShadow = 0x08;
// The pull-down's right frame stays in column 78, so that its two-column
// shadow still fits on the screen.
constexpr int kRightmostFrame = 78;

// Gives MenuTable::item a lasting object to refer to when the index is out of range.
const std::string kNoText;

// Bundles the references one step works on. The helpers take it as const, yet can still change the
// caller's menu and item, because only the references themselves are fixed.
struct Step {
    UiParts& system;
    MenuTable& table;
    int& menu;
    int& item;
    MenuEngineState& engine;

    TextScreen& screen() const { return system.machine.screen; }
    const ScreenAttributes& attributes() const { return system.global.Attributes; }
    // Row 1 is the bar and row 2 the top frame, so item 1 stands on row 3.
    int rowOf(int index) const { return 2 + index; }
};

void closePullDown(const Step& step) {
    if (step.engine.pullDownOpen) {
        RestoreRect(step.screen(), step.engine.underPullDown);
        step.engine.underPullDown = {};
        step.engine.pullDownOpen = false;
        // No menu has the number -1, so the next running MenuStep finds a difference and opens the
        // pull-down again.
        step.engine.openMenu = -1;
    }
}

void drawItem(const Step& step, int index, bool highlighted) {
    const MenuEngineState& engine = step.engine;
    const std::string& text = step.table.item(step.menu, index);
    // A separator is drawn as part of the frame by openPullDown and must not be overwritten with
    // text.
    if (text == "-") {
        return;
    }
    const ScreenAttributes& attributes = step.attributes();
    const int row = step.rowOf(index);
    std::string shown = " " + text;
    // Pads to the full inside of the frame, so a highlight bar spans it and a redraw wipes the old
    // one: with boxWidth 10, 12 cells from boxLeft + 1 to boxLeft + 12.
    shown.resize(static_cast<std::size_t>(engine.boxWidth + 2), ' ');
    const bool disabled = !step.table.selectable(step.menu, index);
    const int body = highlighted ? attributes.highlightBar
                     : disabled  ? attributes.boxFrame
                                 : attributes.boxText;
    WriteAt(step.screen(), shown, row, engine.boxLeft + 1, body);
    // The first letter of a selectable item gets the frame colour, marking the letter that
    // itemForLetter accepts.
    if (!highlighted && !disabled) {
        PaintRect(step.screen(), row, engine.boxLeft + 2, row, engine.boxLeft + 2,
                  attributes.boxFrame);
    }
}

void openPullDown(const Step& step) {
    closePullDown(step);
    MenuEngineState& engine = step.engine;
    const int count = step.table.itemCount(step.menu);
    DrawMenuBar(step.system, step.table, step.menu);
    // Recorded even for a menu without items; otherwise MenuStep would see a mismatch and redraw
    // the bar at each call.
    engine.openMenu = step.menu;
    if (count == 0) {
        return;
    }
    int width = 0;
    for (int index = 1; index <= count; ++index) {
        width = std::max(width, static_cast<int>(step.table.item(step.menu, index).size()));
    }
    int left = MenuTitleColumn(step.table, step.menu) - 1;
    // The right frame stands at left + width + 3. A width of 30 at left 60 would put it in column
    // 93, so left becomes 45 and the frame lands on 78.
    if (left + width + 3 > kRightmostFrame) {
        left = kRightmostFrame - width - 3;
    }
    engine.boxLeft = left;
    engine.boxWidth = width;
    const int bottom = step.rowOf(count) + 1;
    // Must come before any drawing of the box. The area reaches one row and two columns past the
    // frame to take in the shadow.
    engine.underPullDown = SaveRect(step.screen(), 2, left,
                                    std::min(bottom + 1, step.screen().rows()), left + width + 5);
    engine.pullDownOpen = true;

    const int frame = step.attributes().boxFrame;
    const int across = width + 2;
    WriteAt(
        step.screen(),
        box::Row(box::kTopLeftDoubleDown, box::kDoubleHorizontal, box::kTopRightDoubleDown, across),
        2, left, frame);
    for (int index = 1; index <= count; ++index) {
        const bool separator = step.table.item(step.menu, index) == "-";
        const std::string row =
            separator ? box::Row(box::kTeeLeft, box::kSingleHorizontal, box::kTeeRight, across)
                      : box::Row(box::kSingleVertical, ' ', box::kSingleVertical, across);
        WriteAt(step.screen(), row, step.rowOf(index), left, frame);
        drawItem(step, index, index == step.item);
    }
    WriteAt(
        step.screen(),
        box::Row(box::kSingleBottomLeft, box::kSingleHorizontal, box::kSingleBottomRight, across),
        bottom, left, frame);
    PaintRect(step.screen(), 3, left + width + 4, bottom + 1, left + width + 5, kShadow);
    PaintRect(step.screen(), bottom + 1, left + 2, bottom + 1, left + width + 5, kShadow);
}

// Moves the bar by redrawing the old item plain and the new one highlighted. An index of 0 just
// removes the highlight.
void highlight(const Step& step, int index) {
    if (step.item >= 1) {
        drawItem(step, step.item, false);
    }
    step.item = index;
    if (index >= 1) {
        drawItem(step, index, true);
    }
}

// Steps from the given position in one direction, wrapping at both ends, and returns the first
// selectable item, or 0 when there is none. The start may lie just outside the list: 0 going down
// tries item 1 first, and count + 1 going up tries the last. The number of tries is limited to the
// item count, so a menu of disabled items cannot loop forever.
int nextSelectable(const Step& step, int from, int direction) {
    const int count = step.table.itemCount(step.menu);
    int index = from;
    for (int tries = 0; tries < count; ++tries) {
        index += direction;
        if (index < 1) {
            index = count;
        } else if (index > count) {
            index = 1;
        }
        if (step.table.selectable(step.menu, index)) {
            return index;
        }
    }
    return 0;
}

void switchMenu(const Step& step, int target) {
    const int menus = step.table.menuCount();
    // Wraps at both ends, also for negative targets: with 4 menus, -1 gives (-1 + 4) % 4 = 3, and
    // 4 gives 0.
    step.menu = ((target % menus) + menus) % menus;
    // Cleared before the drawing, so the new pull-down opens without a highlight.
    step.item = 0;
    openPullDown(step);
}

int menuForLetter(const MenuTable& table, char letter) {
    // Starts at 1 because menu 0 has no letter of its own; DrawMenuBar leaves its title unmarked
    // too. The letter has to be passed in upper case.
    for (int menu = 1; menu < table.menuCount(); ++menu) {
        const std::string& title = table.title(menu);
        if (!title.empty() && std::toupper(static_cast<unsigned char>(title.front())) == letter) {
            return menu;
        }
    }
    return -1;
}

int itemForLetter(const Step& step, char typed) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(typed)));
    for (int index = 1; index <= step.table.itemCount(step.menu); ++index) {
        const std::string& text = step.table.item(step.menu, index);
        if (step.table.selectable(step.menu, index) && !text.empty() &&
            std::toupper(static_cast<unsigned char>(text.front())) == upper) {
            return index;
        }
    }
    return 0;
}

// Keys: returns true when the step ended with a choice.
bool handleKey(const Step& step, std::string& key) {
    if (key.empty()) {
        return false;
    }
    if (key::isExtended(key)) {
        const int code = key::scanCode(key);
        // Alt with a letter opens the matching menu. Shift+Tab is kept out of this and reaches the
        // switch, where it does nothing.
        if (const char letter = key::altScanCodeLetter(code);
            letter != 0 && code != key::scan::kShiftTab) {
            const int target = menuForLetter(step.table, letter);
            if (target >= 0 && target != step.menu) {
                switchMenu(step, target);
            }
            return false;
        }
        switch (code) {
            case key::scan::kUp:
                // With nothing highlighted, starting from 1 makes Up wrap to the last item, while
                // Down starts from 0 and reaches the first.
                highlight(step, nextSelectable(step, step.item < 1 ? 1 : step.item, -1));
                break;
            case key::scan::kDown:
                highlight(step, nextSelectable(step, step.item < 1 ? 0 : step.item, 1));
                break;
            case key::scan::kHome:
                highlight(step, nextSelectable(step, 0, 1));
                break;
            case key::scan::kEnd:
                highlight(step, nextSelectable(step, step.table.itemCount(step.menu) + 1, -1));
                break;
            case key::scan::kLeft:
                switchMenu(step, step.menu - 1);
                break;
            case key::scan::kRight:
                switchMenu(step, step.menu + 1);
                break;
            default:
                break;
        }
        return false;
    }
    const auto typed = static_cast<unsigned char>(key.front());
    // Both keys end the step, and the key left in place tells the caller which it was. Enter
    // counts even without a highlight, so a choice can arrive with item 0.
    if (typed == key::kEnter || typed == key::kEsc) {
        return true;
    }
    if (std::isalpha(typed) && step.engine.pullDownOpen) {
        const int index = itemForLetter(step, key.front());
        if (index != 0) {
            highlight(step, index);
            // Turns the letter into Enter, so the caller sees the same result as for Enter on the
            // highlighted item.
            key = std::string(1, key::kEnter);
            return true;
        }
    }
    return false;
}

int itemUnderPointer(const Step& step, int row, int col) {
    const MenuEngineState& engine = step.engine;
    // Accepts only columns strictly inside the frame, boxLeft + 1 to boxLeft + boxWidth + 2.
    // Separators and disabled items also count as 0.
    if (!engine.pullDownOpen || col <= engine.boxLeft ||
        col >= engine.boxLeft + engine.boxWidth + 3) {
        return 0;
    }
    const int index = row - 2;
    return index >= 1 && index <= step.table.itemCount(step.menu) &&
                   step.table.selectable(step.menu, index)
               ? index
               : 0;
}

int menuUnderPointer(const MenuTable& table, int col) {
    for (int menu = 0; menu < table.menuCount(); ++menu) {
        const int start = MenuTitleColumn(table, menu);
        // The two blanks between titles belong to no menu.
        if (col >= start && col < start + static_cast<int>(table.title(menu).size())) {
            return menu;
        }
    }
    return -1;
}

// The mouse: returns the key it stands for ("" for none).
std::string handleMouse(const Step& step) {
    UiParts& system = step.system;
    if (!system.global.MousePresent) {
        return {};
    }
    Mouse& mouse = system.machine.mouse;
    if (mouse.takePresses(Mouse::kRight).count > 0) {
        return std::string(1, key::kEsc);
    }
    // The count is not used: the left button is followed through its held state, and leftHeld
    // carries that from one step to the next.
    mouse.takePresses(Mouse::kLeft);
    const Mouse::State now = mouse.state();
    const bool held = (now.buttons & Mouse::kLeft) != 0;
    // While the button is down, the menu and highlight follow the pointer and nothing is chosen;
    // the release decides. Moving off the items gives index 0 and clears the highlight.
    if (held) {
        step.engine.leftHeld = true;
        if (now.row == 1) {
            const int target = menuUnderPointer(step.table, now.col);
            if (target >= 0 && target != step.menu) {
                switchMenu(step, target);
            }
        } else if (const int index = itemUnderPointer(step, now.row, now.col); index != step.item) {
            highlight(step, index);
        }
        return {};
    }
    // Without a press seen in an earlier step there is no release to act on.
    if (!step.engine.leftHeld) {
        return {};
    }
    step.engine.leftHeld = false;
    if (now.row == 1) {
        // Releasing on the bar row keeps the pull-down open with its first selectable item
        // highlighted. A menu that has none answers with Enter at once.
        const int first = nextSelectable(step, 0, 1);
        if (first == 0) {
            return std::string(1, key::kEnter);
        }
        highlight(step, first);
        return {};
    }
    if (itemUnderPointer(step, now.row, now.col) != 0) {
        return std::string(1, key::kEnter);
    }
    // Letting go anywhere else, a separator or disabled item included, counts as Esc.
    return std::string(1, key::kEsc);
}

}  // namespace

int MenuTable::itemCount(int menu) const {
    const auto& column = entries[static_cast<std::size_t>(menu)];
    int count = 0;
    // Entry 0 is the title, and the list ends at the first empty text: "File", "Open", "", "Quit"
    // has one item.
    while (count + 1 < static_cast<int>(column.size()) &&
           !column[static_cast<std::size_t>(count + 1)].empty()) {
        ++count;
    }
    return count;
}

// The menu must exist and its column must hold at least the title; neither is checked here.
const std::string& MenuTable::title(int menu) const {
    return entries[static_cast<std::size_t>(menu)].front();
}

const std::string& MenuTable::item(int menu, int index) const {
    const auto& column = entries[static_cast<std::size_t>(menu)];
    return index >= 0 && index < static_cast<int>(column.size())
               ? column[static_cast<std::size_t>(index)]
               : kNoText;
}

bool MenuTable::selectable(int menu, int index) const {
    if (index < 1 || index > itemCount(menu) || item(menu, index) == "-") {
        return false;
    }
    // The flags may be missing or shorter than the items, and an item without a flag is enabled.
    // They use the item's own number, so flag 0 belongs to the title.
    const auto& flags = disabled.size() > static_cast<std::size_t>(menu)
                            ? disabled[static_cast<std::size_t>(menu)]
                            : std::vector<bool>{};
    return !(static_cast<std::size_t>(index) < flags.size() &&
             flags[static_cast<std::size_t>(index)]);
}

// Titles start in column 2 with two blanks between them: titles of 1 and 4 characters stand at 2
// and 5, and a third at 11. Drawing and mouse both rely on this, so they agree.
int MenuTitleColumn(const MenuTable& table, int menu) {
    int column = 2;
    for (int before = 0; before < menu; ++before) {
        column += static_cast<int>(table.title(before).size()) + 2;
    }
    return column;
}

namespace {

void saveUnderBar(MenuEngineState& engine, TextScreen& screen) {
    // Saves only the first time; a second save would pick up the bar itself and Close would then
    // restore that.
    if (!engine.barSaved) {
        engine.underBar = SaveRect(screen, 1, 1, 1, TextScreen::kColumns);
        engine.barSaved = true;
    }
}

}  // namespace

void DrawMenuBar(UiParts& system, const MenuTable& table, int openMenu) {
    TextScreen& screen = system.machine.screen;
    const ScreenAttributes& attributes = system.global.Attributes;
    WriteAt(screen, std::string(80, ' '), 1, 1, attributes.menuText);
    for (int menu = 0; menu < table.menuCount(); ++menu) {
        const int column = MenuTitleColumn(table, menu);
        const std::string& title = table.title(menu);
        // The open title takes the bar's background as a bright text colour on black: 0x70 gives 7
        // + 8 = 0x0F.
        const int shown = menu == openMenu ? attributes.menuText / 16 + 8 : attributes.menuText;
        WriteAt(screen, title, 1, column, shown);
        if (menu >= 1 && menu != openMenu) {
            PaintRect(screen, 1, column, 1, column, attributes.boxFrame);
        }
    }
}

void ShowMenuBar(UiParts& system, const MenuTable& table) {
    saveUnderBar(system.menuEngine, system.machine.screen);
    // With -1 no title is shown as open.
    DrawMenuBar(system, table, -1);
}

void MenuStep(UiParts& system, MenuTable& table, int& menu, int& item, std::string& key,
              MenuState& state) {
    MenuEngineState& engine = system.menuEngine;
    const Step step{system, table, menu, item, engine};
    // Close ignores keys and mouse. The pull-down goes first, then the bar, each only if its cells
    // were saved.
    if (state == MenuState::Close) {
        closePullDown(step);
        if (engine.barSaved) {
            RestoreRect(system.machine.screen, engine.underBar);
            engine.underBar = {};
            engine.barSaved = false;
        }
        return;
    }
    // A call after a choice starts afresh, with the menu and item the caller passes in.
    if (state == MenuState::Chosen) {
        state = MenuState::Start;
    }
    if (state == MenuState::Start) {
        saveUnderBar(engine, system.machine.screen);
        openPullDown(step);
        state = MenuState::Running;
    } else if (state == MenuState::Redraw || engine.openMenu != menu) {
        openPullDown(step);
        state = MenuState::Running;
    }
    // A pending code replaces the key passed in and is cleared, so it acts once.
    if (system.PendingMenuKey != 0) {
        key = key::extended(static_cast<unsigned char>(system.PendingMenuKey));
        system.PendingMenuKey = 0;
    }
    // A mouse result takes precedence over the key. When the mouse yields none, the key is still
    // handled, even if the mouse has just switched menus.
    if (const std::string byMouse = handleMouse(step); !byMouse.empty()) {
        key = byMouse;
    }
    if (!handleKey(step, key)) {
        return;
    }
    // The pull-down stays on the screen after a choice; it goes when the caller passes Close.
    state = MenuState::Chosen;
}

void RedrawPullDown(UiParts& system, MenuTable& table, int& menu, int& item) {
    // Puts back the cells under the old pull-down first, then saves and draws anew, without
    // reading keys or changing the menu state.
    openPullDown(Step{system, table, menu, item, system.menuEngine});
}

}  // namespace vtx
