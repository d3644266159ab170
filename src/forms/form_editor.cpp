/*
 * Turns keystrokes and left clicks into edits of a form's field texts, drawn in place on the text
 * screen. Step handles the mouse first, then turns the key into a cursor move, an edit or a jump
 * between fields, and ends by placing the cursor. An edit marks the current field; a jump goes
 * through goToField, which has LeaveField store and check an edited text and stays put when a hook
 * refuses it. Positions count from 1. Begin has to run before Step, because it pads the texts to
 * the lengths by which the editing code indexes them.
 */
#include "forms/form_editor.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "formats/field_codec.h"
#include "support/dates.h"
#include "support/keys.h"
#include "support/number_text.h"
#include "support/screen_services.h"
#include "support/strings.h"
#include "ui/ui_parts.h"

namespace vtx {

namespace {

// The types whose old value the first typed character wipes (see typeCharacter). The bit pattern
// is left out although it takes number characters: wiping it would also blank the bits the
// operator cannot type.
bool isNumericType(int type) {
    return type == field_type::kInteger || type == field_type::kLong ||
           type == field_type::kSingle || type == field_type::kDouble ||
           type == field_type::kCurrency;
}

bool isDateType(int type) {
    return type == field_type::kDate || type == field_type::kDayFirstDate;
}

bool isSign(char ch) {
    return ch == '+' || ch == '-';
}

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// The characters each field type takes.
bool typeAccepts(int type, char ch) {
    // Judges a character without regard to its place, so "1-2" can be typed into an integer field;
    // whether the whole text is a value is settled by the store hook when the field is left.
    switch (type) {
        case field_type::kInteger:
        case field_type::kLong:
            return ch == ' ' || isSign(ch) || isDigit(ch);
        case field_type::kSingle:
        case field_type::kDouble:
        case field_type::kBitPattern:
            return ch == ' ' || isSign(ch) || ch == '.' || isDigit(ch) || ch == 'E' || ch == 'e' ||
                   ch == 'D' || ch == 'd';
        case field_type::kCurrency:
            return ch == ' ' || ch == '$' || isSign(ch) || ch == ',' || ch == '.' || isDigit(ch);
        case field_type::kDate:
        case field_type::kDayFirstDate:
        case field_type::kThreeTwoFour:
            return ch == ' ' || isSign(ch) || isDigit(ch);
        case field_type::kTelephone:
        case field_type::kPostalCode:
            return isDigit(ch);
        default:
            return true;
    }
}

// A limit as a date for the range message. The fraction of the day number is cut off; a number for
// which DayToDate gives an empty text is shown as the plain number instead.
std::string shownDate(double dayNumber) {
    const std::string date = DayToDate(static_cast<int>(dayNumber));
    return date.empty() ? TrimBoth(Str(dayNumber)) : date;
}

}  // namespace

// Positions count from 1 within the field. A telephone number such as "(555) 123-4567" has its
// punctuation at 1, 5, 6 and 10, a postal code such as "12345-6789" at 6. Moves step over these
// positions, and inserting or deleting shifts characters only up to the next one.
bool FormEditor::FixedPosition(int type, int position, bool controlWordMask) {
    switch (type) {
        case field_type::kDate:
        case field_type::kDayFirstDate:
            return position == 3 || position == 6;
        case field_type::kThreeTwoFour:
            return position == 4 || position == 7;
        case field_type::kTelephone:
            return position == 1 || position == 5 || position == 6 || position == 10;
        case field_type::kPostalCode:
            return position == 6;
        case field_type::kBitPattern:
            // The PIO control word: positions 1 to 3 and 6 are set by the card.
            return controlWordMask && (position <= 3 || position == 6);
        default:
            return false;
    }
}

// The form and the texts are held by reference, so both must outlive the editor. Only the first
// five characters of the check set are compared, since a card number follows them.
FormEditor::FormEditor(UiParts& system, const FormDefinition& form, std::vector<std::string>& texts,
                       std::string_view checkSet, FormEditHooks hooks)
    : system_(system),
      form_(form),
      texts_(texts),
      controlWordMask_(Left(checkSet, 5) == "CdIf3"),
      hooks_(std::move(hooks)) {
    for (int index = 1; index <= fieldCount(); ++index) {
        tabOrder_.push_back(index);
    }
    // Being stable, the sort leaves fields that share a row and first column in the order of their
    // numbers.
    std::ranges::stable_sort(tabOrder_, [this](int a, int b) {
        return std::pair(field(a).row, field(a).firstColumn) <
               std::pair(field(b).row, field(b).firstColumn);
    });
}

// Steps through tabOrder_, not through field numbers: with the order 1, 3, 2 and field 3 current,
// a step of 1 gives 2 and a step of -1 gives 1. Field numbers start at 1, which leaves 0 free to
// mean "none".
int FormEditor::fieldAfter(int step) const {
    const auto here = std::ranges::find(tabOrder_, state.current);
    if (here == tabOrder_.end()) {
        return 0;
    }
    const auto at = (here - tabOrder_.begin()) + step;
    return at >= 0 && at < static_cast<long>(tabOrder_.size())
               ? tabOrder_[static_cast<std::size_t>(at)]
               : 0;
}

// A scrolling field is edited over its whole storage through a window as
// wide as the field; every other field over its width.
int FormEditor::editLength(int index) const {
    const FieldDescriptor& descriptor = field(index);
    return effectiveType(index) == field_type::kScrolling
               ? std::max(descriptor.storageLength, descriptor.width())
               : descriptor.width();
}

int FormEditor::effectiveType(int index) const {
    return EffectiveType(field(index));
}

// Asks about the current field only, so goToField sets state.current before it tests position 1 of
// the new field.
bool FormEditor::fixed(int position) const {
    return FixedPosition(effectiveType(state.current), position, controlWordMask_);
}

bool FormEditor::accepts(char ch) const {
    const int type = effectiveType(state.current);
    // The control word takes bits alone, a narrower set than typeAccepts allows for the same type:
    // no blanks, signs or exponents.
    if (type == field_type::kBitPattern && controlWordMask_) {
        return ch == '0' || ch == '1';
    }
    return typeAccepts(type, ch);
}

void FormEditor::Begin() {
    state = FormState{};
    for (int index = 1; index <= fieldCount(); ++index) {
        std::string& shown = text(index);
        // Padding with blanks to the full edit length lets later code write at any cursor position
        // without checking the size; a longer text is cut to it.
        shown.resize(static_cast<std::size_t>(std::max(editLength(index), 0)), ' ');
    }
    state.current = 1;
    cursor_ = 1;
    edited_ = false;
    firstKeystroke_ = true;
    bad_ = false;
    // edited_ and bad_ are already cleared here, so nothing is stored even if this move runs on
    // into another field.
    if (fieldCount() > 0 && fixed(cursor_)) {
        moveCursor(1);
    }
    placeCursor();
}

void FormEditor::ShowFields(int first, int last) {
    TextScreen& screen = system_.machine.screen;
    const int end = last == 0 ? fieldCount() : std::min(last, fieldCount());
    for (int index = std::max(first, 1); index <= end; ++index) {
        const FieldDescriptor& descriptor = field(index);
        if (descriptor.type != field_type::kSkippedSlot) {
            // Only the current field can be scrolled; the others are drawn from their first
            // character.
            const int offset = index == state.current ? scroll_ : 0;
            WriteAt(screen, Mid(text(index), offset + 1, descriptor.width()), descriptor.row,
                    descriptor.firstColumn, -1);
        }
    }
}

void FormEditor::placeCursor() {
    if (fieldCount() == 0) {
        return;
    }
    TextScreen& screen = system_.machine.screen;
    const FieldDescriptor& descriptor = field(state.current);
    const int before = scroll_;
    // Moves the window just far enough to hold the cursor. With a width of 10, cursor 15 and
    // scroll 0, the lower bound is 5, so scroll becomes 5 and the cursor lands on the field's last
    // column. The bounds are in order only for a width and a cursor of at least 1. For a field no
    // longer than its width the scroll stays 0.
    scroll_ = std::clamp(scroll_, std::max(cursor_ - descriptor.width(), 0), cursor_ - 1);
    if (scroll_ != before) {
        ShowFields(state.current, state.current);
    }
    screen.setCursor(descriptor.row, descriptor.firstColumn + cursor_ - 1 - scroll_);
    screen.setCursorVisible(true);
    screen.setCursorShape(state.insert ? CursorShape::HalfBlock : CursorShape::Underline);
}

void FormEditor::showRangeError() {
    const FieldDescriptor& descriptor = field(state.current);
    const bool date = isDateType(effectiveType(state.current));
    const std::string minimum =
        date ? shownDate(descriptor.minimum) : TrimBoth(Str(descriptor.minimum));
    const std::string maximum =
        date ? shownDate(descriptor.maximum) : TrimBoth(Str(descriptor.maximum));
    // The cursor is put back on the refused field before the box opens, as LeaveField has just
    // reset its position.
    placeCursor();
    help_.Show(system_, "Value out of range! \xC4\x10(" + text(state.current) + ")\r" + minimum +
                            " .. " + maximum);
    if (!system_.global.hasSwitch("/NBP")) {
        system_.machine.speaker.beep();
    }
}

// True means refused, and the caller must then stay on the field. An unedited field is not stored
// again; it repeats the last verdict. After a refusal edited_ is true, so the next attempt to
// leave stores and checks the text once more.
bool FormEditor::LeaveField() {
    if (!edited_) {
        return bad_;
    }
    state.changed = true;
    bad_ = hooks_.storeField && hooks_.storeField(state.current);
    // Drawn before the verdict is looked at, so the screen shows the text as it stands after the
    // store hook, refused or not.
    ShowFields(state.current, state.current);
    if (bad_) {
        cursor_ = 1;
        // Relies on the field having a position that is not fixed: edited_ is still true, and a
        // move out of the field would come straight back into LeaveField.
        if (fixed(cursor_)) {
            moveCursor(1);
        }
        showRangeError();
        return true;
    }
    edited_ = false;
    // Runs only on a text the store hook has accepted. The hook has shown its own message, so no
    // range box follows here.
    if (hooks_.checkField && hooks_.checkField(state.current)) {
        bad_ = true;
        edited_ = true;
        cursor_ = 1;
        if (fixed(cursor_)) {
            moveCursor(1);
        }
        placeCursor();
    }
    return bad_;
}

void FormEditor::goToField(int index) {
    index = std::clamp(index, 1, std::max(fieldCount(), 1));
    // A refusal ends the move before the help box is closed, which keeps the range message on the
    // screen. Going to the current field itself is allowed: it stores and checks the text and
    // returns the cursor to the start.
    if (LeaveField()) {
        return;
    }
    help_.Close(system_);
    // Must come before state.current changes, because ShowFields applies the scroll to the current
    // field: the field being left is redrawn from its beginning.
    if (scroll_ != 0) {
        scroll_ = 0;
        ShowFields(state.current, state.current);
    }
    state.current = index;
    cursor_ = 1;
    // Set on each arrival, so the next character typed into a numeric field replaces its value.
    firstKeystroke_ = true;
    if (fixed(cursor_)) {
        moveCursor(1);
    }
}

// Moves within the field; past its end or before its start to the first
// position of the next or previous field. Fixed positions are passed over.
void FormEditor::moveCursor(int step) {
    const int width = editLength(state.current);
    int position = cursor_;
    // In a date, a step of 1 from position 2 passes the fixed 3 and stops at 4.
    do {
        position += step;
    } while (position >= 1 && position <= width && fixed(position));
    if (position > width) {
        // With no next field the cursor stays where it is, so typing at the end of the last field
        // overwrites its last position.
        if (const int next = fieldAfter(1); next != 0) {
            goToField(next);
        }
        return;
    }
    if (position < 1) {
        // Only fixed positions lie before the cursor: it is on the first
        // position the operator can type into, and stays there on field 1.
        if (const int previous = fieldAfter(-1); previous != 0) {
            goToField(previous);
        }
        return;
    }
    cursor_ = position;
}

// The direction is -1 for up and 1 for down, which makes rowGap positive for fields on the wanted
// side. The nearest row wins, then the smallest distance from the cursor's column to the field's
// span. From column 20, fields at 1 to 15 and 22 to 30 on the same row have gaps of 5 and 2, so
// the second is taken. On a tie the lower field number stays.
void FormEditor::goToNearestField(int direction) {
    const FieldDescriptor& here = field(state.current);
    const int column = here.firstColumn + cursor_ - 1;
    int best = 0;
    int bestRowGap = 0;
    int bestColumnGap = 0;
    for (int index = 1; index <= fieldCount(); ++index) {
        const FieldDescriptor& candidate = field(index);
        if (candidate.skip || candidate.type == field_type::kSkippedSlot) {
            continue;
        }
        const int rowGap = (candidate.row - here.row) * direction;
        if (rowGap <= 0) {
            continue;
        }
        const int columnGap = column < candidate.firstColumn  ? candidate.firstColumn - column
                              : column > candidate.lastColumn ? column - candidate.lastColumn
                                                              : 0;
        if (best == 0 || rowGap < bestRowGap ||
            (rowGap == bestRowGap && columnGap < bestColumnGap)) {
            best = index;
            bestRowGap = rowGap;
            bestColumnGap = columnGap;
        }
    }
    if (best != 0) {
        goToField(best);
    }
}

void FormEditor::selectByMouse() {
    Mouse& mouse = system_.machine.mouse;
    const Mouse::State now = mouse.state();
    state.mouseButtons = now.buttons;
    state.mouseRow = now.row;
    state.mouseCol = now.col;
    // The click is matched by where the button went down, not by where the pointer is now.
    // Clicking the current field leaves the cursor alone.
    const Mouse::Presses press = mouse.takePresses(Mouse::kLeft);
    if (press.count == 0) {
        return;
    }
    for (int index = 1; index <= fieldCount(); ++index) {
        const FieldDescriptor& candidate = field(index);
        if (!candidate.skip && candidate.type != field_type::kSkippedSlot &&
            candidate.row == press.row && press.col >= candidate.firstColumn &&
            press.col <= candidate.lastColumn) {
            if (index != state.current) {
                goToField(index);
            }
            return;
        }
    }
}

void FormEditor::typeCharacter(char ch) {
    const int type = effectiveType(state.current);
    std::string& shown = text(state.current);
    const int width = static_cast<int>(shown.size());
    // Whatever character is typed only opens the list; the text is not touched here. Step relies
    // on this when it passes a blank for Enter.
    if (type == field_type::kPickList) {
        if (hooks_.openPickList) {
            hooks_.openPickList(state.current);
        }
        return;
    }
    if (type == field_type::kLetterPair) {
        typeLetter(ch);
        return;
    }
    if (!accepts(ch) || width == 0) {
        return;
    }
    // A numeric field holding "  12.5" becomes "7     " when 7 is the first key. Arrow keys within
    // the field do not end this state, only an accepted character does.
    if (isNumericType(type) && firstKeystroke_) {
        shown.assign(static_cast<std::size_t>(width), ' ');
        cursor_ = 1;
    }
    firstKeystroke_ = false;
    if (type == field_type::kUpperText) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    } else if (type == field_type::kCapitalised &&
               (cursor_ == 1 || shown[static_cast<std::size_t>(cursor_ - 2)] == ' ')) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    const auto at = static_cast<std::size_t>(cursor_ - 1);
    // Makes room by shifting right up to the next fixed position, losing the last character before
    // it. In "12-05-1990" with the cursor on position 7, typing 2 gives "12-05-2199", and the
    // dashes stay in place.
    if (state.insert) {
        int end = cursor_;
        while (end < width && !fixed(end + 1)) {
            ++end;
        }
        for (int position = end; position > cursor_; --position) {
            shown[static_cast<std::size_t>(position - 1)] =
                shown[static_cast<std::size_t>(position - 2)];
        }
    }
    shown[at] = ch;
    // Has to be set before moveCursor, which may leave the field: LeaveField stores only an edited
    // text. The redraw comes first too, while state.current is still this field.
    edited_ = true;
    ShowFields(state.current, state.current);
    moveCursor(1);
}

// The space bar turns one letter of the pair into the other and stays, so
// that it can turn it back; typing a letter of the pair chooses it and moves
// on like any typed character.
void FormEditor::typeLetter(char ch) {
    std::string& shown = text(state.current);
    if (shown.empty()) {
        return;
    }
    const std::string& letters = field(state.current).letters;
    // The pair is the first and third character, as Y and N in "Y/N"; a missing one counts as a
    // blank.
    const char first = letters.size() > 0 ? letters[0] : ' ';
    const char second = letters.size() > 2 ? letters[2] : ' ';
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (ch == ' ') {
        // A text that holds neither letter becomes the first one.
        shown[0] = shown[0] == first ? second : first;
    } else if (upper == first || upper == second) {
        shown[0] = upper;
    } else {
        return;
    }
    edited_ = true;
    ShowFields(state.current, state.current);
    if (ch != ' ') {
        moveCursor(1);
    }
}

// Backspace steps back as Left does: over the fixed positions of a mask, and
// from a field's first position to the previous field. It takes away the
// character it lands on only when that is the one just before the cursor, so
// a step over a date's dash or the card's bits of the control word takes
// nothing.
void FormEditor::backspace() {
    const int editing = state.current;
    // In a date, from position 5 the cursor lands on 4, the expected place, and that character
    // goes. From 4 it passes the fixed 3 and lands on 2, so nothing is taken. At position 1 the
    // expected place is 0, which the cursor never reaches.
    const int before = cursor_ - 1;
    moveCursor(-1);
    if (state.current != editing || cursor_ != before) {
        return;
    }
    if (state.insert) {
        deleteAtCursor();
        return;
    }
    text(editing)[static_cast<std::size_t>(cursor_ - 1)] = ' ';
    edited_ = true;
}

// The reverse of inserting: characters up to the next fixed position move left and a blank fills
// the gap, so a year "1990" with the cursor on its first digit becomes "990 ". The caller redraws
// the field.
void FormEditor::deleteAtCursor() {
    std::string& shown = text(state.current);
    const int width = static_cast<int>(shown.size());
    int end = cursor_;
    while (end < width && !fixed(end + 1)) {
        ++end;
    }
    for (int position = cursor_; position < end; ++position) {
        shown[static_cast<std::size_t>(position - 1)] = shown[static_cast<std::size_t>(position)];
    }
    shown[static_cast<std::size_t>(end - 1)] = ' ';
    edited_ = true;
}

void FormEditor::showHelp() {
    const std::string& help = field(state.current).help;
    help_.Show(system_, TrimBoth(help).empty() ? "No help for this field." : help);
}

bool FormEditor::Step(const std::string& key) {
    if (fieldCount() == 0) {
        return false;
    }
    // Comes before the key, so a key arriving together with a click acts on the field clicked. An
    // empty key still lets the mouse work, though the result is false.
    selectByMouse();
    state.lastKey = key.empty()            ? 0
                    : key::isExtended(key) ? -key::scanCode(key)
                                           : static_cast<unsigned char>(key.front());
    bool handled = true;
    if (key.empty()) {
        handled = false;
    } else if (key::isExtended(key)) {
        switch (key::scanCode(key)) {
            case key::scan::kDel:
                deleteAtCursor();
                ShowFields(state.current, state.current);
                break;
            case key::scan::kIns:
                state.insert = !state.insert;
                break;
            case key::scan::kLeft:
                moveCursor(-1);
                break;
            case key::scan::kRight:
                moveCursor(1);
                break;
            case key::scan::kHome:
                cursor_ = 1;
                if (fixed(cursor_)) {
                    moveCursor(1);
                }
                break;
            case key::scan::kEnd: {
                const std::string& shown = text(state.current);
                const std::size_t last = shown.find_last_not_of(' ');
                // One past the last character that is not a blank, capped at the last position:
                // "AB   " gives 3, a full field its last position, a blank one 1.
                const int after = last == std::string::npos ? 1 : static_cast<int>(last) + 2;
                cursor_ = std::min(after, editLength(state.current));
                break;
            }
            case key::scan::kShiftTab: {
                // At either end Tab still leaves the field, to store and check it.
                const int previous = fieldAfter(-1);
                goToField(previous != 0 ? previous : state.current);
                break;
            }
            case key::scan::kUp:
                goToNearestField(-1);
                break;
            case key::scan::kDown:
                goToNearestField(1);
                break;
            case key::scan::kCtrlHome:
            case key::scan::kPgUp:
                if (!tabOrder_.empty()) {
                    // The first field as read on the screen, which need not be field 1.
                    goToField(tabOrder_.front());
                }
                break;
            case key::scan::kCtrlEnd:
            case key::scan::kPgDn:
                if (!tabOrder_.empty()) {
                    goToField(tabOrder_.back());
                }
                break;
            case key::scan::kF1:
                showHelp();
                break;
            default:
                handled = false;
        }
    } else {
        const auto code = static_cast<unsigned char>(key.front());
        if (code == key::kEnter || code == key::kTab) {
            // Enter opens a pick list, so Tab is the key that passes over such a field.
            if (code == key::kEnter && effectiveType(state.current) == field_type::kPickList) {
                typeCharacter(' ');
            } else {
                const int next = fieldAfter(1);
                goToField(next != 0 ? next : state.current);
            }
        } else if (code == key::kBackspace) {
            backspace();
            // If the step back went to the previous field, this redraws that one; LeaveField has
            // already redrawn the field left if it was edited.
            ShowFields(state.current, state.current);
        } else if (code >= 32 && code <= 254) {
            typeCharacter(key.front());
        } else {
            handled = false;
        }
    }
    // Also done for keys the editor does not handle, since a click may have changed the field.
    placeCursor();
    return handled;
}

}  // namespace vtx
