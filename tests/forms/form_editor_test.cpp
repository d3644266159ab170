/*
 * Drives the form editor one key at a time and checks the field texts, cursor, current field and
 * screen afterwards. Step edits the current field's text in the fixture's own vector; when a field
 * is left, the editor calls the storeField hook, whose true result refuses the value and holds the
 * cursor there. Field numbers start at 1 in form and texts alike, and slot 0 of the texts holds
 * the packed record where the program's own field store is used. Form and texts must be ready
 * before Begin, and Begin must precede the first key. The closing tests cover fixed mask positions
 * and the Tab order of forms read from disk.
 */
#include "forms/form_editor.h"

#include "formats/field_codec.h"

#include "app/program_fixture.h"
#include "support/keys.h"

namespace vtx {
namespace {

// Step takes one key press per string: a character or control key is a single char, while cursor
// and function keys are built from a scan code by key::extended.
const std::string kRight = key::extended(key::scan::kRight);
const std::string kUp = key::extended(key::scan::kUp);
const std::string kDown = key::extended(key::scan::kDown);
const std::string kIns = key::extended(key::scan::kIns);
const std::string kF1 = key::extended(key::scan::kF1);
const std::string kLeft = key::extended(key::scan::kLeft);
const std::string kBackspace(1, key::kBackspace);
const std::string kEnter(1, key::kEnter);
const std::string kTab(1, key::kTab);

// Columns are inclusive, so first 20 and width 8 give last column 27. The storage length starts
// out equal to the width; callers override it for kinds whose stored form is shorter or longer
// than what the screen shows.
FieldDescriptor fieldAt(int row, int first, int width, int type) {
    FieldDescriptor descriptor;
    descriptor.row = row;
    descriptor.firstColumn = first;
    descriptor.lastColumn = first + width - 1;
    descriptor.type = type;
    descriptor.storageLength = width;
    return descriptor;
}

// A small form: a number, a Y/N letter, a date, two text fields on row 8.
FormDefinition sampleForm() {
    FormDefinition form;
    // The empty descriptor fills slot 0 so that a field's number is also its index; the texts keep
    // a matching slot 0.
    form.fields = {FieldDescriptor{},
                   fieldAt(3, 20, 8, field_type::kSingle),
                   fieldAt(5, 20, 1, field_type::kLetterPair),
                   fieldAt(6, 20, 10, field_type::kDate),
                   fieldAt(8, 10, 6, field_type::kText),
                   fieldAt(8, 40, 6, field_type::kText)};
    form.fields[1].decimals = 2;
    // The fixture's storeField hook applies the same limit of 100 by hand, so the two have to be
    // changed together.
    form.fields[1].maximum = 100;
    form.fields[2].letters = "Y,N     ";
    form.fields[5].help = "Where the pump is.";
    return form;
}

class FormEditorTest : public testing::ProgramFixture {
  protected:
    FormEditorTest()
        : machine_(vm().machine()),
          system_(machine_, "/NBP"),
          form_(sampleForm()),
          texts_{"", "    5.00", "Y", "12-01-1993", "abc", "def"} {
        // Stands in for the field store: true means refused, which here happens only to field 1
        // above 100. The text is read at the time of the call, so the hook judges what has just
        // been typed.
        hooks_.storeField = [this](int field) {
            stored_.push_back(field);
            return field == 1 && std::atof(texts_[1].c_str()) > 100;
        };
    }

    // The editor is made and begun at the first use, not in the constructor, so a test can still
    // alter form_ and texts_ beforehand. Once a key has been sent, the same editor serves the rest
    // of the test.
    FormEditor& editor() {
        if (!editor_) {
            editor_ = std::make_unique<FormEditor>(system_, form_, texts_, "GENCHK", hooks_);
            editor_->Begin();
        }
        return *editor_;
    }
    // Each list element is one key press, so a word has to be given letter by letter.
    void keys(std::initializer_list<std::string> pressed) {
        for (const std::string& key : pressed) {
            editor().Step(key);
        }
    }

    // Members are constructed in this order, and system_ is built from machine_, so machine_ has
    // to stay ahead of it.
    Machine machine_;
    System system_;
    FormDefinition form_;
    std::vector<std::string> texts_;
    FormEditHooks hooks_;
    std::vector<int> stored_;
    std::unique_ptr<FormEditor> editor_;
};

// The old "    5.00" goes at the first key, leaving a 7 at the left edge. The second key must
// append instead of emptying the field again, which gives 75.
TEST_F(FormEditorTest, TheFirstKeyInANumericFieldEmptiesIt) {
    keys({"7"});
    EXPECT_EQ(texts_[1], "7       ");
    keys({"5"});
    EXPECT_EQ(texts_[1], "75      ");
}

// The field is 8 wide: seven presses take the cursor from position 1 to 8, and the eighth leaves
// the field.
TEST_F(FormEditorTest, RightOnTheLastPositionMovesToTheNextField) {
    for (int i = 0; i < 8; ++i) {
        keys({kRight});
    }
    EXPECT_EQ(editor().state.current, 2);
    EXPECT_EQ(editor().cursor(), 1);
}

// One Tab reaches field 2, which starts as Y. Lower-case n is accepted and stored as the capital
// from the pair.
TEST_F(FormEditorTest, TheSpaceBarTogglesALetterPairAndOtherLettersAreIgnored) {
    keys({"\t", " "});
    EXPECT_EQ(texts_[2], "N");
    keys({" "});
    EXPECT_EQ(texts_[2], "Y");
    keys({"q"});
    EXPECT_EQ(texts_[2], "Y");
    keys({"n"});
    EXPECT_EQ(texts_[2], "N");
}

// Eight digits fill ten positions because the cursor skips the dashes at 3 and 6. The typed 2026
// replaces all four digits of 1993.
TEST_F(FormEditorTest, DateTypingPassesOverTheDashesAndTheCenturyCanBeTyped) {
    keys({"\t", "\t"});
    keys({"0", "3", "0", "4", "2", "0", "2", "6"});
    EXPECT_EQ(texts_[3], "03-04-2026");
}

// Inserting 1 before 12 would give 112, but only positions 1 and 2 may shift, so 11 remains and
// the day and year are untouched.
TEST_F(FormEditorTest, InsertShiftsRightUpToTheNextFixedPosition) {
    keys({"\t", "\t", kIns, "1"});
    EXPECT_EQ(texts_[3], "11-01-1993") << "the 2 drops off before the dash";
}

// Field 3 starts at column 20 on row 6. Going down to row 8, field 4 at column 10 is 10 columns
// away and field 5 at column 40 is 20 away, so field 4 wins.
TEST_F(FormEditorTest, UpAndDownGoToTheNearestFieldOnAnotherRow) {
    keys({"\t", "\t", "\t", "\t"});
    ASSERT_EQ(editor().state.current, 5);
    keys({kUp});
    EXPECT_EQ(editor().state.current, 3) << "row 6 is the nearest earlier row";
    keys({kDown});
    EXPECT_EQ(editor().state.current, 4) << "on row 8 the field nearest column 20";
}

TEST_F(FormEditorTest, ARefusedValueKeepsTheCursorAndShowsTheRange) {
    // 500 is above the limit of 100, so the hook refuses it when Tab tries to leave.
    keys({"5", "0", "0", "\t"});
    EXPECT_EQ(editor().state.current, 1);
    EXPECT_TRUE(editor().fieldBad());
    EXPECT_EQ(editor().cursor(), 1);
    EXPECT_TRUE(editor().helpBox().isOpen());
    EXPECT_EQ(vm().speaker.beeps(), 0) << "/NBP silences the beep";
    // The two spaces overwrite the zeros left from 500, so the field reads 5 and Tab can move on.
    keys({"5", " ", " ", "\t"});
    EXPECT_FALSE(editor().fieldBad());
    EXPECT_EQ(editor().state.current, 2);
    EXPECT_TRUE(editor().state.changed);
}

// In both cases the text is expected two rows below the field: row 5 for field 1 on row 3, row 10
// for field 5 on row 8. Field 1 has no help of its own and gets the fallback wording.
TEST_F(FormEditorTest, HelpShowsTheFieldsTextOrSaysThereIsNone) {
    keys({kF1});
    EXPECT_NE(rowText(vm().screen, 5).find("No help for this field."), std::string::npos);
    keys({"\t", "\t", "\t", "\t", kF1});
    EXPECT_NE(rowText(vm().screen, 10).find("Where the pump is."), std::string::npos);
}

// Step's result tells the caller whether the editor took the key; on false the caller has to act
// on it, as with keys that end the form.
TEST_F(FormEditorTest, KeysThatAreNotTheEditorsGoBackToTheDriver) {
    EXPECT_FALSE(editor().Step(std::string(1, key::kEsc)));
    EXPECT_FALSE(editor().Step(std::string(1, key::kCtrlEnter)));
    EXPECT_FALSE(editor().Step(key::extended(key::scan::kF10)));
    EXPECT_TRUE(editor().Step(kRight));
}

TEST_F(FormEditorTest, AScrollingFieldEditsItsWholeStorageThroughItsWindow) {
    // These changes must come before the first call of keys(), which creates and begins the
    // editor.
    form_.fields[4].type = field_type::kScrolling;
    form_.fields[4].storageLength = 10;
    texts_[4] = "abcdefghij";
    keys({"\t", "\t", "\t"});
    // Eight presses move from position 1 to 9 of the 10 stored. The window is 6 wide, so it then
    // shows positions 4 to 9, and X replaces the i at position 9.
    for (int i = 0; i < 8; ++i) {
        keys({kRight});
    }
    EXPECT_EQ(editor().state.current, 4);
    EXPECT_EQ(editor().cursor(), 9);
    EXPECT_EQ(rowText(vm().screen, 8, 10).substr(0, 6), "defghi") << "the window follows";
    keys({"X"});
    EXPECT_EQ(texts_[4], "abcdefghXj");
}

// The editor with the program's own field store, on a two-decimal number.
class NumberFieldTest : public testing::ProgramFixture {
  protected:
    NumberFieldTest() : machine_(vm().machine()), system_(machine_, "/NBP") {
        FieldDescriptor amount = fieldAt(3, 20, 10, field_type::kDouble);
        // The number takes 8 bytes in the record although its picture is 10 columns wide.
        amount.storageLength = 8;
        amount.decimals = 2;
        amount.minimum = -1e6;
        amount.maximum = 1e6;
        form_.fields = {FieldDescriptor{}, amount, fieldAt(5, 20, 4, field_type::kText)};
        // The fields are set first because the record's length is asked of the form. Slot 0 is
        // that record, filled with spaces.
        texts_ = {std::string(static_cast<std::size_t>(form_.recordLength()), ' '), "  1,234.50",
                  "next"};
        // Puts the starting amount into the record, so text and record agree before the editor
        // begins.
        StoreField(1, texts_, form_, texts_[0]);
        hooks_.storeField = [this](int field) {
            return StoreField(field, texts_, form_, texts_[0]);
        };
    }

    // Makes a new editor for each case, so the next digit is again the first key in the field and
    // empties it.
    FormEditor& begin() {
        editor_ = std::make_unique<FormEditor>(system_, form_, texts_, "", hooks_);
        editor_->Begin();
        return *editor_;
    }

    Machine machine_;
    System system_;
    FormDefinition form_;
    FieldTexts texts_;
    FormEditHooks hooks_;
    std::unique_ptr<FormEditor> editor_;
};

TEST_F(NumberFieldTest, TypedNumbersAreStoredAndShownInTheFieldsPicture) {
    // An accepted number is rewritten right-aligned with two decimals: a blank between digits is
    // dropped, so "1 2" becomes 12.00, and -7.255 rounds to -7.26. A refused entry such as "1.5."
    // stays as typed, for the operator to correct.
    const struct {
        std::vector<std::string> keys;
        bool refused;
        std::string shown;
    } cases[] = {
        {{"5"}, false, "      5.00"},
        {{"1", " ", "2"}, false, "     12.00"},
        {{"1", ".", "5", "."}, true, "1.5.      "},
        {{"-", "7", ".", "2", "5", "5"}, false, "     -7.26"},
    };
    for (const auto& c : cases) {
        // The previous case rewrote this text, so it is put back before the editor begins.
        texts_[1] = "  1,234.50";
        FormEditor& editor = begin();
        for (const std::string& key : c.keys) {
            editor.Step(key);
        }
        // Tab is what makes the editor store the field; until then the text is just the typed
        // characters.
        editor.Step(std::string(1, key::kTab));
        EXPECT_EQ(editor.fieldBad(), c.refused) << c.shown;
        EXPECT_EQ(texts_[1], c.shown);
        EXPECT_EQ(editor.state.current, c.refused ? 1 : 2);
    }
}

// Splits a word into single-character strings, since Step reads one string as one key.
std::vector<std::string> typed(std::string_view characters) {
    std::vector<std::string> keys;
    for (const char ch : characters) {
        keys.emplace_back(1, ch);
    }
    return keys;
}

std::vector<std::string> repeated(const std::string& key, int times) {
    return std::vector<std::string>(static_cast<std::size_t>(times), key);
}

// Takes the first list by value so that it can be extended and returned without changing the
// caller's.
std::vector<std::string> joined(std::vector<std::string> first,
                                const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// One field of each kind on a card-interface form, whose control word is the
// PIO mask: the card sets its bits 1 to 3 and 6.
FormDefinition everyKindForm() {
    FormDefinition form;
    form.fields = {FieldDescriptor{},
                   fieldAt(3, 20, 8, field_type::kBitPattern),
                   fieldAt(4, 20, 6, field_type::kText),
                   fieldAt(5, 20, 10, field_type::kSingle),
                   fieldAt(6, 20, 10, field_type::kDate),
                   fieldAt(7, 20, 1, field_type::kLetterPair),
                   fieldAt(7, 30, 1, field_type::kLetterPair),
                   fieldAt(8, 20, 6, field_type::kPickList),
                   fieldAt(9, 20, 6, field_type::kScrolling),
                   fieldAt(10, 20, 6, field_type::kText)};
    // The number is stored in 4 bytes and shown in 10 columns; the wide limits let 1.5E+10
    // through, so those cases test the exponent and not the range.
    form.fields[3].storageLength = 4;
    form.fields[3].minimum = -1e30;
    form.fields[3].maximum = 1e30;
    form.fields[4].storageLength = 2;
    form.fields[4].minimum = -1e9;
    form.fields[4].maximum = 1e9;
    form.fields[5].letters = "Y,N     ";
    form.fields[6].letters = "E,L     ";
    // Ten characters behind a window of 6 make this field scroll.
    form.fields[8].storageLength = 10;
    // Positions in the record count from 1, and each field follows the one before. With lengths 8,
    // 6, 4, 2, 1, 1, 6, 10 and 6 they are 1, 9, 15, 19, 21, 22, 23, 29 and 39. The storage lengths
    // above must be final before this loop, or fields would overlap or leave gaps.
    int position = 1;
    for (int i = 1; i <= form.count(); ++i) {
        FieldDescriptor& descriptor = form.fields[static_cast<std::size_t>(i)];
        descriptor.position = position;
        position += descriptor.storageLength;
    }
    return form;
}

// The editor on that form with the program's own field store; the pick list
// of the list field chooses "Total".
class FormEditorKeysTest : public testing::ProgramFixture {
  protected:
    FormEditorKeysTest() : machine_(vm().machine()), system_(machine_, "/NBP") {
        hooks_.storeField = [this](int field) {
            return StoreField(field, texts_, form_, texts_[0]);
        };
        // The hook changes the text behind the editor's back, so it redraws that one field itself.
        // It reaches editor_ through this, which lets it be set up before edit() has made an
        // editor.
        hooks_.openPickList = [this](int field) {
            texts_[static_cast<std::size_t>(field)] = "Total ";
            editor_->ShowFields(field, field);
        };
    }

    // A fresh form, the cursor taken to the field with Tab, then the keys.
    FormEditor& edit(int field, const std::vector<std::string>& keys) {
        texts_ = {"",  "xxx10x01", "abcdef", "12.5",       "12-25-1993",
                  "Y", "E",        "Sum   ", "abcdefghij", "end   "};
        // The blank record has to exist before the loop, because StoreField writes each field's
        // value into it.
        texts_[0] = BlankRecord(form_);
        for (int i = 1; i <= form_.count(); ++i) {
            StoreField(i, texts_, form_, texts_[0]);
        }
        editor_ = std::make_unique<FormEditor>(system_, form_, texts_, "CdIf3", hooks_);
        editor_->Begin();
        // Draws the fields before the keys, because shownAt reads the screen and not the texts.
        editor_->ShowFields(1);
        // Begin leaves the cursor in field 1, so field - 1 Tabs reach the wanted one. Each Tab
        // also stores the field it leaves, so the starting texts must all be acceptable.
        for (int i = 1; i < field; ++i) {
            editor_->Step(kTab);
        }
        for (const std::string& key : keys) {
            editor_->Step(key);
        }
        return *editor_;
    }

    // Reads only the field's own columns; for a scrolling field that is the window, not the whole
    // text.
    std::string shownAt(int field) {
        const FieldDescriptor& descriptor = form_.fields[static_cast<std::size_t>(field)];
        return rowText(vm().screen, descriptor.row, descriptor.firstColumn)
            .substr(0, static_cast<std::size_t>(descriptor.width()));
    }

    Machine machine_;
    System system_;
    FormDefinition form_ = everyKindForm();
    FieldTexts texts_;
    FormEditHooks hooks_;
    std::unique_ptr<FormEditor> editor_;
};

// Several cases turn on positions the cursor skips. In "xxx10x01" the operator's bits are 4, 5, 7
// and 8: two Rights go 4, 5, 7, Backspace returns to 5, and typing 1 there moves on to 7. In
// "12-25-1993" two Rights go 1, 2, 4, Backspace returns to 2, and a 9 makes the month 19, which
// stands because the field has not been left and so not checked.
TEST_F(FormEditorKeysTest, EachKindOfField) {
    const struct {
        const char* what;
        int field;  // reached with Tab from field 1
        std::vector<std::string> keys;
        // Where the keys leave the field, this is still the text of the field the case started in,
        // after storing: "1D+10" comes back as "1E+10" padded to 10.
        std::string text;  // the field's text afterwards
        int current;       // where the cursor is then
        // Counts from 1 in the field's text, not in its window. Entering a control word puts it on
        // the first bit the operator sets, so Backspace out of field 2 lands on 4.
        int cursor;
        // Differs from the text only for scrolling fields. After eight Rights and a Backspace the
        // cursor is on 8, still inside the window of 4 to 9, so the window stays and shows "defg
        // i". Once the eleventh typed key has passed to field 9, the window is back at the start.
        std::string shown;  // the field's place on the screen
    } cases[] = {
        {"control word: typing starts on the first bit the operator sets",
         1,
         {"0"},
         "xxx00x01",
         1,
         5,
         "xxx00x01"},
        {"control word: Backspace steps over the card's bit",
         1,
         {kRight, kRight, kBackspace, "1"},
         "xxx11x01",
         1,
         7,
         "xxx11x01"},
        {"control word: Backspace on the first bit of field 1 stays there",
         1,
         {kBackspace, "0"},
         "xxx00x01",
         1,
         5,
         "xxx00x01"},
        {"control word: Left on the first bit of field 1 stays there",
         1,
         {kLeft, "0"},
         "xxx00x01",
         1,
         5,
         "xxx00x01"},
        {"control word: Backspace in insert mode steps over the card's bit",
         1,
         {kIns, kRight, kRight, kBackspace, "1"},
         "xxx11x01",
         1,
         7,
         "xxx11x01"},
        {"text: typing replaces and moves on", 2, {"X"}, "Xbcdef", 2, 2, "Xbcdef"},
        {"text: insert mode shifts the rest right", 2, {kIns, "X"}, "Xabcde", 2, 2, "Xabcde"},
        {"text: Backspace blanks the character before the cursor",
         2,
         {kRight, kRight, kBackspace},
         "a cdef",
         2,
         2,
         "a cdef"},
        {"text: Backspace in insert mode deletes it",
         2,
         {kIns, kRight, kRight, kBackspace},
         "acdef ",
         2,
         2,
         "acdef "},
        {"text: Backspace on the first position goes to the previous field",
         2,
         {kBackspace},
         "abcdef",
         1,
         4,
         "abcdef"},
        {"text: typing past the end moves on", 2, typed("123456"), "123456", 3, 1, "123456"},
        {"number: a D exponent", 3, joined(typed("1D+10"), {kTab}), "1E+10     ", 4, 1,
         "1E+10     "},
        {"number: an E exponent", 3, joined(typed("1.5E+10"), {kTab}), "1.5E+10   ", 4, 1,
         "1.5E+10   "},
        {"number: Backspace on the first position goes to the previous field",
         3,
         {kBackspace},
         "12.5      ",
         2,
         1,
         "12.5      "},
        {"date: Backspace steps over the dash",
         4,
         {kRight, kRight, kBackspace, "9"},
         "19-25-1993",
         4,
         4,
         "19-25-1993"},
        {"date: Backspace in insert mode steps over the dash",
         4,
         {kIns, kRight, kRight, kBackspace, "9"},
         "19-25-1993",
         4,
         4,
         "19-25-1993"},
        {"date: Backspace after the year's dash", 4, joined(repeated(kRight, 4), {kBackspace, "0"}),
         "12-20-1993", 4, 7, "12-20-1993"},
        {"date: Backspace on the first position goes to the previous field",
         4,
         {kBackspace},
         "12-25-1993",
         3,
         1,
         "12-25-1993"},
        {"two letters: Space turns Y into N at once", 5, {" "}, "N", 5, 1, "N"},
        {"two letters: Space again turns it back", 5, {" ", " "}, "Y", 5, 1, "Y"},
        {"two letters: a typed letter chooses it and moves on", 5, {"n"}, "N", 6, 1, "N"},
        {"two letters: a letter that is not one of them is ignored", 5, {"q"}, "Y", 5, 1, "Y"},
        {"two letters: E and L", 6, {"l"}, "L", 7, 1, "L"},
        {"two letters: Space turns E into L", 6, {" "}, "L", 6, 1, "L"},
        {"list: a typed key opens the pick list", 7, {"x"}, "Total ", 7, 1, "Total "},
        {"list: Enter opens it too", 7, {kEnter}, "Total ", 7, 1, "Total "},
        {"list: Tab passes on", 7, {kTab}, "Sum   ", 8, 1, "Sum   "},
        {"scrolling: the window follows the cursor", 8, repeated(kRight, 8), "abcdefghij", 8, 9,
         "defghi"},
        {"scrolling: typing past the end moves on", 8, typed("0123456789X"), "0123456789", 9, 2,
         "012345"},
        {"scrolling: Backspace in the scrolled window", 8,
         joined(repeated(kRight, 8), {kBackspace}), "abcdefg ij", 8, 8, "defg i"},
    };
    for (const auto& c : cases) {
        // edit() rebuilds texts, record and editor, so no case depends on the one before it.
        FormEditor& editor = edit(c.field, c.keys);
        EXPECT_EQ(texts_[static_cast<std::size_t>(c.field)], c.text) << c.what;
        EXPECT_EQ(editor.state.current, c.current) << c.what;
        EXPECT_EQ(editor.cursor(), c.cursor) << c.what;
        EXPECT_EQ(shownAt(c.field), c.shown) << c.what;
    }
}

TEST(FormMasks, FixedPositionsOfTheMaskedTypes) {
    const struct {
        int type;
        // Positions count from 1. For the 3-2-4 mask, 4 and 7 are fixed in a width of 11, which
        // leaves groups of three, two and four to type.
        std::vector<int> fixed;
        int width;
    } cases[] = {
        {field_type::kDate, {3, 6}, 10},
        {field_type::kThreeTwoFour, {4, 7}, 11},
        {field_type::kTelephone, {1, 5, 6, 10}, 14},
        {field_type::kPostalCode, {6}, 10},
        {field_type::kText, {}, 10},
    };
    for (const auto& c : cases) {
        // Goes through the whole width, so a position wrongly reported as fixed fails as surely as
        // a missing one.
        for (int position = 1; position <= c.width; ++position) {
            const bool expected =
                std::find(c.fixed.begin(), c.fixed.end(), position) != c.fixed.end();
            EXPECT_EQ(FormEditor::FixedPosition(c.type, position, false), expected)
                << "type " << c.type << " position " << position;
        }
    }
}

}  // namespace
}  // namespace vtx

namespace vtx {
namespace {

// Tab visits a form's fields as the screen shows them, row by row and left to
// right, whatever their numbers; the forms whose numbers run across the
// screen are the ones where it shows.
class TabOrderTest : public testing::ProgramFixture,
                     public ::testing::WithParamInterface<const char*> {};

TEST_P(TabOrderTest, TabVisitsTheFieldsInScreenOrder) {
    Machine machine = vm().machine();
    System system(machine, "/NBP");
    // Has to be set before the form definition is read from the program's directory.
    system.global.ProgramDir = "C:\\";
    const std::optional<FormDefinition> form = ReadFormDefinition(system, GetParam());
    ASSERT_TRUE(form);
    // One slot more than there are fields, for the record in slot 0.
    FieldTexts texts(static_cast<std::size_t>(form->count() + 1));
    texts[0] = BlankRecord(*form);
    UnpackRecord(texts[0], *form, texts, 1, 0, 19);
    FormEditHooks hooks;
    // Neither hook refuses anything, so a blank value cannot hold the cursor and stop the Tabs.
    hooks.storeField = [](int) { return false; };
    hooks.checkField = [](int) { return false; };
    FormEditor editor(system, *form, texts, GetParam(), hooks);
    editor.Begin();
    // Starts from the top of the form, wherever Begin put the cursor.
    editor.Step(key::extended(key::scan::kPgUp));
    std::vector<int> visited = {editor.state.current};
    // The starting field is already listed, so count - 1 Tabs give one entry per field.
    for (int step = 1; step < form->count(); ++step) {
        editor.Step(std::string(1, key::kTab));
        visited.push_back(editor.state.current);
    }
    std::vector<int> byScreen = visited;
    // Sorts the same visited numbers by row, then by first column; if that changes nothing, Tab
    // went in screen order.
    std::ranges::sort(byScreen, [&](int a, int b) {
        const FieldDescriptor& first = form->fields[static_cast<std::size_t>(a)];
        const FieldDescriptor& second = form->fields[static_cast<std::size_t>(b)];
        return std::pair(first.row, first.firstColumn) < std::pair(second.row, second.firstColumn);
    });
    EXPECT_EQ(visited, byScreen);
    // The first check would pass for a field visited twice in a row, such as 1, 1, 2. Sorting by
    // number brings duplicates together, and with as many visits as fields, no duplicate means
    // none was missed.
    std::ranges::sort(byScreen);
    EXPECT_EQ(std::ranges::adjacent_find(byScreen), byScreen.end()) << "every field once";
}

// Each name serves both to read the definition and to name the form to the editor.
INSTANTIATE_TEST_SUITE_P(Forms, TabOrderTest, ::testing::Values("PtParam", "PrnPage", "GenInf"));

}  // namespace
}  // namespace vtx
