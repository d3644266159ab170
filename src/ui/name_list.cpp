/*
 * Edits a list of names in place and reads and writes the fixed-length records that hold such a
 * list. Inserting puts a blank entry into the list, has the caller redraw it, reads the name on
 * that row, and keeps the entry only if the checks and the owner both accept it. Deleting takes
 * the entry out first and puts it back if the owner fails. In both cases the item vector and the
 * 1-based current position change together, and both are undone together.
 */
#include "ui/name_list.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "support/keys.h"
#include "support/number_text.h"
#include "support/screen_services.h"
#include "support/services.h"
#include "support/strings.h"
#include "ui/ui_parts.h"
#include "ui/wait.h"

namespace vtx {

namespace {

bool nameCharacter(char typed) {
    // The cast keeps negative char values out of isalnum, which is undefined for them. The second
    // test bars accented letters that a locale might count as alphanumeric.
    return std::isalnum(static_cast<unsigned char>(typed)) != 0 &&
           static_cast<unsigned char>(typed) < 0x80;
}

void showTyped(UiParts& ui, const NameItemPlace& place, const std::string& name) {
    TextScreen& screen = ui.machine.screen;
    // Padding to the full field blanks out characters that Backspace or Del has just removed.
    WriteAt(screen, PadRight(name, kNameLength), place.row, place.col,
            ui.global.Attributes.highlightBar);
    screen.setCursor(place.row, place.col + static_cast<int>(name.size()));
}

// The name typed at the item: letters and digits up to 7, Backspace takes
// the last one back, Del clears it, Enter ends. Esc gives nothing.
std::optional<std::string> typeName(UiParts& ui, const NameItemPlace& place) {
    TextScreen& screen = ui.machine.screen;
    const bool cursorShown = screen.cursorVisible();
    screen.setCursorVisible(true);
    std::string name;
    showTyped(ui, place, name);
    // Stays empty on Esc, while Enter on an empty field gives an empty string. InsertName closes
    // the list only for the first.
    std::optional<std::string> typed;
    for (;;) {
        const std::string key = WaitKey(ui);
        if (key.empty()) {
            continue;
        }
        if (key::isExtended(key)) {
            if (key::scanCode(key) == key::scan::kDel) {
                name.clear();
            }
        } else if (key.front() == key::kEnter) {
            typed = name;
            break;
        } else if (key.front() == key::kEsc) {
            break;
        } else if (key.front() == key::kBackspace) {
            if (!name.empty()) {
                name.pop_back();
            }
        } else if (nameCharacter(key.front()) && name.size() < kNameLength) {
            name += key.front();
        }
        showTyped(ui, place, name);
    }
    screen.setCursorVisible(cursorShown);
    return typed;
}

// A typed name the list refuses, said to the operator; none when it may go in.
bool refused(UiParts& ui, const NameList& list, const std::string& name, int inserted) {
    if (NameTaken(list.items, name, inserted)) {
        ShowMessage(ui, "The name is identical to another. ", message_kind::kNotice);
        return true;
    }
    const std::string& programDir = ui.global.ProgramDir;
    // The drive is the first letter of the program directory, or C when no directory is set.
    const std::int64_t free = ui.files.DiskFree(programDir.empty() ? 'C' : programDir.front());
    if (free < list.roomNeeded) {
        ShowMessage(ui, "There is not enough room on the disk to create the necessary files. ",
                    message_kind::kNotice);
        return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> ReadNameFile(FileServices& files, std::string_view path, int most) {
    std::vector<std::string> names;
    const std::optional<std::string> bytes = files.ReadWholeFile(path);
    if (!bytes) {
        return names;
    }
    constexpr auto kLength = static_cast<std::size_t>(kNameRecordLength);
    // An incomplete record at the end is ignored: 20 bytes hold 2 records. A negative limit reads
    // none.
    const std::size_t records =
        std::min(bytes->size() / kLength, static_cast<std::size_t>(std::max(most, 0)));
    for (std::size_t record = 0; record < records; ++record) {
        std::string name = TrimBoth(bytes->substr(record * kLength, kLength));
        if (record == 0 && name.empty()) {
            break;
        }
        // Blank records further on are skipped, so a name's position in the result can be lower
        // than its record number.
        if (!name.empty()) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

bool WriteNameFile(FileServices& files, std::string_view path,
                   const std::vector<std::string>& names, int records) {
    std::string bytes;
    for (const std::string& name : names) {
        bytes += PadRight(name, kNameRecordLength);
    }
    // Three names with records = 5 give two blank records and 40 bytes. A smaller count cuts no
    // names; it only adds no blanks.
    for (int record = static_cast<int>(names.size()); record < records; ++record) {
        bytes += std::string(kNameRecordLength, ' ');
    }
    return files.WriteFileInPlace(path, bytes);
}

bool NameTaken(const std::vector<std::string>& items, std::string_view name, int except) {
    const std::string wanted = UCase(TrimBoth(name));
    for (int index = 1; index <= static_cast<int>(items.size()); ++index) {
        // The position left out is 1-based, so 0 leaves out none.
        if (index != except &&
            UCase(TrimBoth(items[static_cast<std::size_t>(index - 1)])) == wanted) {
            return true;
        }
    }
    return false;
}

NameEdit InsertName(UiParts& ui, NameList& list, int& current, const RedrawNameList& redraw) {
    if (static_cast<int>(list.items.size()) >= list.mostEntries) {
        ShowMessage(ui,
                    "There are a maximum of " + StrInt(list.mostEntries) +
                        " items. Another cannot be inserted without a deletion. ",
                    message_kind::kNotice);
        return NameEdit::Open;
    }
    if (ShowMessage(ui, "You are inserting an entry.", message_kind::kHaltable).abandon) {
        return NameEdit::Open;
    }
    const int source = current;
    const int inserted = source + 1;
    // As current is 1-based, this iterator points just after the current item. With current = 2
    // the blank goes to items[2], which is item 3.
    const auto at = list.items.begin() + source;
    list.items.insert(at, std::string(kNameLength, ' '));
    // Set before the redraw, so that the window scrolls to the blank entry and highlights it, and
    // the typing happens on its row.
    current = inserted;
    const std::optional<std::string> typed = typeName(ui, redraw());
    const std::string name = typed ? TrimBoth(*typed) : std::string();
    const bool kept = !name.empty() && !refused(ui, list, name, inserted);
    if (kept) {
        list.items[static_cast<std::size_t>(inserted - 1)] = name;
    }
    // The owner is asked only after the name has passed the checks and stands in the list. If
    // either says no, the entry and the position go back to what they were.
    if (!kept || !list.owner->Insert(list.items, source, inserted)) {
        list.items.erase(list.items.begin() + source);
        current = source;
    }
    // A refused or empty name leaves the list open; only Esc closes it.
    return typed ? NameEdit::Open : NameEdit::Abandoned;
}

void DeleteName(UiParts& ui, NameList& list, int& current) {
    if (list.items.size() <= 1) {
        list.owner->DeleteOnly(list.items);
        return;
    }
    const std::string question =
        "You are DELETING an entry. " + std::string(list.deleteWarning) + "Continue? ";
    if (!ShowMessage(ui, question, message_kind::kQuestion).yes()) {
        return;
    }
    const int removed = current;
    // Copied before the erase, because the owner needs the name and a failed delete has to put it
    // back.
    const std::string name = list.items[static_cast<std::size_t>(removed - 1)];
    list.items.erase(list.items.begin() + removed - 1);
    // Deleting item 3 of 5 makes the former item 4 current at position 3; deleting item 5 of 5
    // moves up to 4.
    current = std::min(removed, static_cast<int>(list.items.size()));
    if (!list.owner->Delete(list.items, name, current)) {
        list.items.insert(list.items.begin() + removed - 1, name);
        current = removed;
    }
}

}  // namespace vtx
