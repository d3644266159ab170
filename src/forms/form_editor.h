#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/form_definition.h"
#include "ui/help_box.h"

namespace vtx {

struct UiParts;

// Editing state of the open form, shared between the driver and the editor.
struct FormState {
    int firstIndex = 0;  // index before the first field
    int current = 1;
    // 0 none; the character code of an ordinary key; minus the scan code of
    // an extended key (-72 for Up).
    int lastKey = 0;
    bool insert = false;
    int mouseButtons = 0;
    int mouseRow = 0;
    int mouseCol = 0;
    bool changed = false;
};

// What the editor needs from the form run around it.
struct FormEditHooks {
    // Stores a field's text into the record; true when the value is refused.
    std::function<bool(int field)> storeField;
    // The form's own check of a field the operator has just left; true when
    // it refuses the text (it has shown why), which keeps the cursor there.
    std::function<bool(int field)> checkField;
    // Opens the pick list of a type-22 field.
    std::function<void(int field)> openPickList;
};

// The keystroke editor of a form: field texts 1..n (texts[0] is the record)
// edited on the screen at the fields' places.
class FormEditor {
  public:
    FormEditor(UiParts& system, const FormDefinition& form, std::vector<std::string>& texts,
               std::string_view checkSet, FormEditHooks hooks);

    // Form entry: the cursor on the first field, overwrite mode.
    void Begin();
    // One keystroke (and the mouse). False when the key is not the editor's:
    // the driver handles it (Esc, Ctrl+Enter, function keys ...).
    bool Step(const std::string& key);

    // Writes the texts of fields first..last (0 = to the end) at their places,
    // in the attributes already on the screen.
    void ShowFields(int first, int last = 0);
    // Leaves the current field as the driver does before accepting: stores it
    // when it was changed. True when the field holds a value it refuses.
    bool LeaveField();

    FormState state;
    int cursor() const { return cursor_; }
    bool fieldBad() const { return bad_; }
    HelpBox& helpBox() { return help_; }

    // Whether a position of a field of this type is fixed punctuation.
    static bool FixedPosition(int type, int position, bool controlWordMask);

  private:
    int effectiveType(int field) const;
    int editLength(int field) const;
    const FieldDescriptor& field(int index) const {
        return form_.fields[static_cast<std::size_t>(index)];
    }
    std::string& text(int index) { return texts_[static_cast<std::size_t>(index)]; }
    bool fixed(int position) const;
    bool accepts(char ch) const;
    void placeCursor();
    void typeCharacter(char ch);
    void typeLetter(char ch);
    void backspace();
    void deleteAtCursor();
    void moveCursor(int step);
    void goToField(int index);
    void goToNearestField(int direction);
    void selectByMouse();
    void showHelp();
    void showRangeError();
    int fieldCount() const { return form_.count(); }
    // The field `step` places from the current one in the order Tab visits
    // them, or 0 past either end.
    int fieldAfter(int step) const;

    UiParts& system_;
    const FormDefinition& form_;
    std::vector<std::string>& texts_;
    bool controlWordMask_;
    FormEditHooks hooks_;
    // The fields in the order the operator reads the screen: by row, then by
    // column. Tab and the moves past a field's end follow it; the field
    // numbers, and so the records, stay as they are.
    std::vector<int> tabOrder_;
    HelpBox help_;
    int cursor_ = 1;
    int scroll_ = 0;              // characters of a scrolling field left of its window
    bool edited_ = false;         // the current field's text changed
    bool firstKeystroke_ = true;  // a numeric field is emptied by the first key
    bool bad_ = false;
};

}  // namespace vtx
