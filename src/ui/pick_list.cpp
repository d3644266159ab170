/*
 * Shows a framed list of items and lets keys or mouse move a highlight until an item is chosen or
 * the list is abandoned. A call either runs to the end or does one step and reports through the
 * state whether the caller must call again. Each step tries the mouse first, then the key, and
 * turns the result into Enter or Esc for the caller. The window's position, scroll offset, saved
 * background and mouse timing live in the shared pick window, so they survive between steps. Name
 * lists also take Ins and Del, which close the window and open it again around the changed items.
 */
#include "ui/pick_list.h"

#include <algorithm>

#include "support/box_characters.h"
#include "support/keys.h"
#include "ui/name_list.h"
#include "ui/ui_parts.h"
#include "ui/wait.h"

namespace vtx {

namespace {

constexpr char kArrowUp = '\x18';
constexpr char kArrowDown = '\x19';
constexpr char kTrack = '\xB2';
constexpr char kThumb = '\x08';
constexpr int kShadow = 0x08;

// Longest time between two presses on the same item that still counts as choosing it.
constexpr std::int64_t kDoublePressMillis = 500;
constexpr std::int64_t kRepeatDelayMillis = 200;
constexpr std::int64_t kRepeatMillis = 50;

// Alt + S, D, C, R, U: the menus a list can hand over to.

enum class Outcome { Open, Chosen, Abandoned };

// Everything one call works with.
struct ListCall {
    // The reference members let helpers that take a const ListCall still move the caller's current
    // item and change the window.
    UiParts& system;
    bool hotLetters;
    std::string_view mode;
    // A view, not a copy: inserting into or erasing from the vector behind it can leave it stale,
    // so a new ListCall is needed after an edit.
    std::span<const std::string> items;
    int& current;
    int width;
    PickListWindow& window;
    int& bottomLimit;
    NameList* names;  // the name lists; none for a plain list

    int count() const { return static_cast<int>(items.size()); }
    // Item numbers are 1-based throughout, which leaves 0 free to mean that none was found.
    const std::string& item(int i) const { return items[static_cast<std::size_t>(i - 1)]; }
    bool separator(int i) const { return item(i) == "-"; }
    int rowsShown() const { return window.bottom - window.top + 1; }
    TextScreen& screen() const { return system.machine.screen; }
    const ScreenAttributes& attributes() const { return system.global.Attributes; }
    std::int64_t now() const { return toLocalMillis(system.machine.clock.now()); }
};

void drawItem(const ListCall& list, int index, bool highlighted) {
    PickListWindow& window = list.window;
    // With top = 5 and firstShown = 3, item 4 goes on row 6. Items scrolled out of view fall
    // outside the window's rows and are not drawn.
    const int row = window.top + index - window.firstShown;
    if (row < window.top || row > window.bottom) {
        return;
    }
    std::string text = list.separator(index) ? std::string(static_cast<std::size_t>(list.width + 2),
                                                           box::kSingleHorizontal)
                                             : " " + list.item(index);
    // Fills the whole space between the borders, so a shorter item covers what a longer one left
    // there; text that is too long is cut.
    text.resize(static_cast<std::size_t>(list.width + 2), ' ');
    const ScreenAttributes& attributes = list.attributes();
    WriteAt(list.screen(), text, row, window.left + 1,
            highlighted ? attributes.highlightBar : attributes.boxText);
    // The text starts one blank in from the border, so its first letter is at left + 2. The
    // highlighted item keeps the plain bar.
    if (list.hotLetters && !highlighted && !list.separator(index)) {
        PaintRect(list.screen(), row, window.left + 2, row, window.left + 2,
                  attributes.highlightedItem);
    }
}

void drawScrollBar(const ListCall& list) {
    PickListWindow& window = list.window;
    const int frame = list.attributes().boxFrame;
    for (int row = window.top; row <= window.bottom; ++row) {
        char shown = box::kDoubleVertical;
        if (window.scrolling) {
            // The arrows take the first and last row, leaving the rows between for the track and
            // the thumb.
            shown = row == window.top ? kArrowUp : row == window.bottom ? kArrowDown : kTrack;
        }
        WriteAt(list.screen(), std::string(1, shown), row, window.right, frame);
    }
    if (window.scrolling) {
        const int span = std::max(list.count() - 1, 1);
        // With 10 rows and 21 items, item 11 gives 7 * 11 / 20 = 3 and puts the thumb on top + 4;
        // item 21 puts it on top + 8, just above the lower arrow. The row is kept because
        // handleMouse compares presses with it.
        window.thumbRow = window.top + (list.rowsShown() - 3) * list.current / span + 1;
        window.thumbRow = std::clamp(window.thumbRow, window.top + 1, window.bottom - 1);
        WriteAt(list.screen(), std::string(1, kThumb), window.thumbRow, window.right, frame);
    }
}

void drawItems(const ListCall& list) {
    const int last = std::min(list.count(), list.window.firstShown + list.rowsShown() - 1);
    for (int index = list.window.firstShown; index <= last; ++index) {
        drawItem(list, index, index == list.current);
    }
    drawScrollBar(list);
}

// Keeps the current item on the rows shown.
void scrollToCurrent(const ListCall& list) {
    PickListWindow& window = list.window;
    // Scrolls by the least amount needed: with 10 rows from item 1, moving to item 12 makes item 3
    // the first shown. Nothing is drawn here; the caller does that.
    if (list.current < window.firstShown) {
        window.firstShown = list.current;
    } else if (list.current > window.firstShown + list.rowsShown() - 1) {
        window.firstShown = list.current - list.rowsShown() + 1;
    }
}

void openWindow(const ListCall& list, int& bottomLimit, bool firstInSeries) {
    PickListWindow& window = list.window;
    TextScreen& screen = list.screen();
    // Zero asks for the default limit. The value is written back, so the caller's variable holds
    // the real row afterwards.
    if (bottomLimit == 0) {
        bottomLimit = screen.rows() - 1;
    }
    // The first opening takes its place from the cursor, with the frame's upper row on the cursor
    // row. Later ones reuse the stored place, wherever the cursor has gone since.
    if (firstInSeries || !window.placed) {
        window.top = screen.cursorRow() + 1;
        window.left = screen.cursorCol();
        window.placed = true;
    }
    const int n = std::max(list.count(), 1);
    // With top = 5 and a limit of 24, 19 items end on row 23 and fit; 20 items would reach row 24,
    // so the list scrolls in rows 5 to 23. An empty list still gets one row.
    window.scrolling = window.top + n - 1 >= bottomLimit;
    window.bottom = window.scrolling ? bottomLimit - 1 : window.top + n - 1;
    window.right = window.left + list.width + 3;
    if (list.current < 1 || list.current > list.count()) {
        list.current = 1;
    }
    window.firstShown = 1;
    scrollToCurrent(list);
    // Must come before any drawing. It takes in the frame, the two shadow columns at the right and
    // the shadow row below, as far as the screen reaches.
    window.saved = SaveRect(screen, window.top - 1, window.left,
                            std::min(window.bottom + 2, screen.rows()), window.right + 2);

    const int frame = list.attributes().boxFrame;
    const int across = list.width + 2;
    WriteAt(screen,
            box::Row(box::kDoubleTopLeft, box::kDoubleHorizontal, box::kDoubleTopRight, across),
            window.top - 1, window.left, frame);
    // Only the left border is drawn here; the right one comes from drawScrollBar, since it may
    // have to be a scroll bar.
    for (int row = window.top; row <= window.bottom; ++row) {
        WriteAt(screen, std::string(1, box::kDoubleVertical), row, window.left, frame);
    }
    WriteAt(
        screen,
        box::Row(box::kDoubleBottomLeft, box::kDoubleHorizontal, box::kDoubleBottomRight, across),
        window.bottom + 1, window.left, frame);
    drawItems(list);
    PaintRect(screen, window.top, window.right + 1, window.bottom + 1, window.right + 2, kShadow);
    PaintRect(screen, window.bottom + 2, window.left + 2, window.bottom + 2, window.right + 2,
              kShadow);
    window.open = true;
}

void closeWindow(UiParts& system) {
    PickListWindow& window = system.pickWindow;
    // The background is put back only if the window is open, so a second close does not restore an
    // area that has already been dropped. The window's place is kept for reopening.
    if (window.open) {
        RestoreRect(system.machine.screen, window.saved);
    }
    window.saved = {};
    window.open = false;
    system.machine.screen.setCursorVisible(false);
}

void moveTo(const ListCall& list, int index) {
    // Also absorbs the 0 that nextSelectable returns when it finds nothing.
    if (index < 1 || index > list.count() || index == list.current) {
        return;
    }
    // The old highlight has to go while current still names the old item. If the window then
    // scrolls, all rows are drawn again; otherwise only the two items and the scroll bar are.
    drawItem(list, list.current, false);
    list.current = index;
    const int shownBefore = list.window.firstShown;
    scrollToCurrent(list);
    if (shownBefore != list.window.firstShown) {
        drawItems(list);
    } else {
        drawItem(list, list.current, true);
        drawScrollBar(list);
    }
}

int nextSelectable(const ListCall& list, int from, int step) {
    // The search starts beside `from`, so 0 with step 1 finds the first selectable item, and count
    // + 1 with step -1 the last.
    for (int index = from + step; index >= 1 && index <= list.count(); index += step) {
        if (!list.separator(index)) {
            return index;
        }
    }
    return 0;
}

void stepItem(const ListCall& list, int step) {
    int target = nextSelectable(list, list.current, step);
    // Only a list that fits its window wraps round: Down on the last item goes to the first. A
    // scrolling list stops at its ends.
    if (target == 0 && !list.window.scrolling) {
        target = nextSelectable(list, step > 0 ? 0 : list.count() + 1, step);
    }
    if (target != 0) {
        moveTo(list, target);
    }
}

void page(const ListCall& list, int direction) {
    PickListWindow& window = list.window;
    const int rows = list.rowsShown();
    const int windowRow = list.current - window.firstShown;
    const int lastFirst = std::max(1, list.count() - rows + 1);
    // The highlight keeps its row in the window. With 50 items, 10 rows, items from 21 shown and
    // 24 current, PgDn shows items from 31 and makes 34 current. The clamp stops at 41, so the
    // last page is full.
    const int first = std::clamp(window.firstShown + direction * rows, 1, lastFirst);
    const int target = std::clamp(first + windowRow, 1, list.count());
    drawItem(list, list.current, false);
    window.firstShown = first;
    list.current = target;
    drawItems(list);
}

int firstItemStartingWith(const ListCall& list, char typed) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(typed)));
    // The search runs from the top whatever the current item is, so of several items with the same
    // letter the first wins.
    for (int index = 1; index <= list.count(); ++index) {
        const std::string& text = list.item(index);
        if (!list.separator(index) && !text.empty() &&
            std::toupper(static_cast<unsigned char>(text.front())) == upper) {
            return index;
        }
    }
    return 0;
}

ListCall nameListCall(const ListCall& list) {
    return ListCall{list.system, list.hotLetters, list.mode,        list.names->items, list.current,
                    list.width,  list.window,     list.bottomLimit, list.names};
}

// The window again for the names as they are now, in the same place.
NameItemPlace reopenNameList(const ListCall& list) {
    // The old window has to go first; otherwise the new one would save it as its background and
    // bring it back on closing.
    closeWindow(list.system);
    const ListCall now = nameListCall(list);
    openWindow(now, now.bottomLimit, false);
    // The row of the current item and the column of its first letter, where InsertName lets the
    // operator type.
    return {list.window.top + list.current - list.window.firstShown, list.window.left + 2};
}

// Ins and Del of a name list run to completion; the window is drawn again
// for the items they leave.
Outcome editNames(const ListCall& list, int code) {
    if (code == key::scan::kIns) {
        const RedrawNameList redraw = [&list] { return reopenNameList(list); };
        if (InsertName(list.system, *list.names, list.current, redraw) == NameEdit::Abandoned) {
            return Outcome::Abandoned;
        }
    } else {
        DeleteName(list.system, *list.names, list.current);
    }
    // Needed after a refused insert or a deletion too, because the number of items, and so the
    // window's height, may have changed.
    reopenNameList(list);
    return Outcome::Open;
}

Outcome handleKey(const ListCall& list, std::string& key) {
    if (key.empty()) {
        return Outcome::Open;
    }
    if (key::isExtended(key)) {
        const int code = key::scanCode(key);
        if (key::isMenuHotKey(code)) {
            // The menu key is left here for the menus, while the list itself ends as if Esc had
            // been pressed.
            list.system.PendingMenuKey = code;
            key = std::string(1, key::kEsc);
            return Outcome::Abandoned;
        }
        switch (code) {
            case key::scan::kUp:
                stepItem(list, -1);
                break;
            case key::scan::kDown:
                stepItem(list, 1);
                break;
            case key::scan::kPgUp:
                page(list, -1);
                break;
            case key::scan::kPgDn:
                page(list, 1);
                break;
            case key::scan::kHome:
                moveTo(list, nextSelectable(list, 0, 1));
                break;
            case key::scan::kEnd:
                moveTo(list, nextSelectable(list, list.count() + 1, -1));
                break;
            case key::scan::kIns:
            case key::scan::kDel:
                return list.names == nullptr ? Outcome::Open : editNames(list, code);
            default:
                break;
        }
        return Outcome::Open;
    }
    const auto typed = static_cast<unsigned char>(key.front());
    if (typed == key::kEnter) {
        // Paging can leave the highlight on a separator, where Enter does nothing.
        return list.separator(list.current) ? Outcome::Open : Outcome::Chosen;
    }
    if (typed == key::kEsc) {
        return Outcome::Abandoned;
    }
    if (typed >= 33 && typed <= 122) {
        // A matching character chooses the item at once, without Enter, even when the item is
        // already highlighted.
        const int match = firstItemStartingWith(list, key.front());
        if (match != 0) {
            moveTo(list, match);
            return Outcome::Chosen;
        }
    }
    return Outcome::Open;
}

int itemAtRow(const ListCall& list, int row) {
    // The reverse of the row calculation in drawItem. It does not check the range, so the caller
    // has to.
    return list.window.firstShown + row - list.window.top;
}

// Holding the button on an arrow or outside the window moves one item, first
// after 0.2 s and then every 0.05 s.
void autoRepeat(const ListCall& list, int step) {
    PickListWindow& window = list.window;
    const std::int64_t now = list.now();
    // A negative time means no repeat is running. The first call only sets the time, so a button
    // held from 0 ms moves the list at about 200 ms and then at 250 ms; handleMouse resets it on
    // release.
    if (window.repeatAtMillis < 0) {
        window.repeatAtMillis = now + kRepeatDelayMillis;
        return;
    }
    if (now >= window.repeatAtMillis) {
        stepItem(list, step);
        window.repeatAtMillis = now + kRepeatMillis;
    }
}

void dragThumb(const ListCall& list, int row) {
    PickListWindow& window = list.window;
    const int track = std::max(list.rowsShown() - 3, 1);
    // Turns a screen row back into an item. With top = 5, 10 rows and 21 items, row 9 gives offset
    // 3 and item 1 + 3 * 20 / 7 = 9, for which drawScrollBar puts the thumb on row 9 again.
    const int offset = std::clamp(row - window.top - 1, 0, track);
    moveTo(list, std::clamp(1 + offset * (list.count() - 1) / track, 1, list.count()));
}

Outcome handleMouse(const ListCall& list) {
    Mouse& mouse = list.system.machine.mouse;
    if (!list.system.global.MousePresent) {
        return Outcome::Open;
    }
    if (mouse.takePresses(Mouse::kRight).count > 0) {
        return Outcome::Abandoned;
    }
    PickListWindow& window = list.window;
    const Mouse::Presses press = mouse.takePresses(Mouse::kLeft);
    const Mouse::State state = mouse.state();
    const bool held = (state.buttons & Mouse::kLeft) != 0;
    // Releasing the button ends both the repeat and the drag, which otherwise carry over from step
    // to step.
    if (!held) {
        window.repeatAtMillis = -1;
        window.draggingThumb = false;
    }
    const bool onBar = window.scrolling && state.col == window.right;
    if (press.count > 0) {
        const bool inside = press.row >= window.top && press.row <= window.bottom;
        if (inside && press.col > window.left && press.col < window.right) {
            const int index = itemAtRow(list, press.row);
            const std::int64_t now = list.now();
            // The second press must hit the same item in time. Two presses collected within one
            // step count as well, through press.count below.
            const bool second = index == window.lastPressItem && window.lastPressMillis >= 0 &&
                                now - window.lastPressMillis <= kDoublePressMillis;
            window.lastPressItem = index;
            window.lastPressMillis = now;
            if (index >= 1 && index <= list.count() && !list.separator(index)) {
                moveTo(list, index);
                if (second || press.count > 1) {
                    return Outcome::Chosen;
                }
            }
        } else if (onBar && press.row == window.thumbRow) {
            window.draggingThumb = true;
        } else if (onBar && press.row > window.top && press.row < window.thumbRow) {
            page(list, -1);
        } else if (onBar && press.row < window.bottom && press.row > window.thumbRow) {
            page(list, 1);
        }
    }
    if (!held) {
        return Outcome::Open;
    }
    // Tested before the repeat, so a thumb dragged above or below the window goes on dragging and
    // does not start stepping.
    if (window.draggingThumb) {
        dragThumb(list, state.row);
    } else if (state.row < window.top || (onBar && state.row == window.top)) {
        autoRepeat(list, -1);
    } else if (state.row > window.bottom || (onBar && state.row == window.bottom)) {
        autoRepeat(list, 1);
    }
    return Outcome::Open;
}

Outcome step(const ListCall& list, std::string& key) {
    const Outcome byMouse = handleMouse(list);
    if (byMouse != Outcome::Open) {
        // A mouse result replaces the key read in this step, which is then not handled.
        key = std::string(1, byMouse == Outcome::Chosen ? key::kEnter : key::kEsc);
        return byMouse;
    }
    const Outcome byKey = handleKey(list, key);
    if (byKey != Outcome::Open) {
        // A choice made by letter also reaches the caller as Enter, so the caller need not know
        // how it was made.
        key = std::string(1, byKey == Outcome::Chosen ? key::kEnter : key::kEsc);
    }
    return byKey;
}

void pickList(UiParts& system, bool hotLetters, std::string_view mode,
              std::span<const std::string> items, NameList* names, int& current, int width,
              int& bottomLimit, std::string& key, PickState& state) {
    PickListWindow& window = system.pickWindow;
    if (state == PickState::Close) {
        closeWindow(system);
        return;
    }
    // Drops the saved background without restoring it, so whatever is on the screen now stays
    // there.
    if (state == PickState::Forget) {
        window.saved = {};
        window.open = false;
        return;
    }
    // A name list's items change under Ins and Del, so every step takes them
    // afresh.
    const auto call = [&] {
        return ListCall{system,  hotLetters, mode,   names != nullptr ? names->items : items,
                        current, width,      window, bottomLimit,
                        names};
    };
    const ListCall list = call();
    // These two states take the place from the cursor. OpenWindow and Redraw go on with the window
    // already shown, and other states reopen it where it was.
    const bool firstInSeries = state == PickState::RunToEnd || state == PickState::Open;
    if (state != PickState::OpenWindow && state != PickState::Redraw) {
        openWindow(list, bottomLimit, firstInSeries);
    } else if (state == PickState::Redraw) {
        drawItems(list);
    }

    if (state == PickState::RunToEnd) {
        Outcome outcome = Outcome::Open;
        while (outcome == Outcome::Open) {
            key = WaitKey(system);
            // A new ListCall for each key, since an insert or delete in the step before may have
            // moved the names in memory.
            outcome = step(call(), key);
        }
        closeWindow(system);
        return;
    }

    key = system.machine.keyboard.poll(Keyboard::kPollInterval);
    const Outcome outcome = step(list, key);
    if (outcome == Outcome::Open) {
        // Tells the next call that the window is already there, so it goes straight to reading a
        // key.
        state = PickState::OpenWindow;
        return;
    }
    state = PickState::Done;
    // With a mode given, the window stays on the screen after the choice, until the caller passes
    // Close or Forget.
    if (mode.empty()) {
        closeWindow(system);
    }
}

}  // namespace

void PickList(UiParts& system, bool hotLetters, std::string_view mode,
              std::span<const std::string> items, int& current, int width, int& bottomLimit,
              std::string& key, PickState& state) {
    pickList(system, hotLetters, mode, items, nullptr, current, width, bottomLimit, key, state);
}

void PickNameList(UiParts& system, NameList& names, int& current, int width, int& bottomLimit,
                  std::string& key, PickState& state) {
    // The item span is empty because pickList takes the items from the name list itself.
    pickList(system, true, names.mode, {}, &names, current, width, bottomLimit, key, state);
}

}  // namespace vtx
