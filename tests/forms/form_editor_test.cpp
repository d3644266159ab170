#include "forms/form_editor.h"

#include "formats/field_codec.h"

#include "app/program_fixture.h"
#include "support/keys.h"

namespace vtx {
namespace {

const std::string kRight = key::extended(key::scan::kRight);
const std::string kUp = key::extended(key::scan::kUp);
const std::string kDown = key::extended(key::scan::kDown);
const std::string kIns = key::extended(key::scan::kIns);
const std::string kF1 = key::extended(key::scan::kF1);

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
    form.fields = {FieldDescriptor{},
                   fieldAt(3, 20, 8, field_type::kSingle),
                   fieldAt(5, 20, 1, field_type::kLetterPair),
                   fieldAt(6, 20, 10, field_type::kDate),
                   fieldAt(8, 10, 6, field_type::kText),
                   fieldAt(8, 40, 6, field_type::kText)};
    form.fields[1].decimals = 2;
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
        hooks_.storeField = [this](int field) {
            stored_.push_back(field);
            return field == 1 && std::atof(texts_[1].c_str()) > 100;
        };
    }

    FormEditor& editor() {
        if (!editor_) {
            editor_ = std::make_unique<FormEditor>(system_, form_, texts_, "GENCHK", hooks_);
            editor_->Begin();
        }
        return *editor_;
    }
    void keys(std::initializer_list<std::string> pressed) {
        for (const std::string& key : pressed) {
            editor().Step(key);
        }
    }

    Machine machine_;
    System system_;
    FormDefinition form_;
    std::vector<std::string> texts_;
    FormEditHooks hooks_;
    std::vector<int> stored_;
    std::unique_ptr<FormEditor> editor_;
};

TEST_F(FormEditorTest, TheFirstKeyInANumericFieldEmptiesIt) {
    keys({"7"});
    EXPECT_EQ(texts_[1], "7       ");
    keys({"5"});
    EXPECT_EQ(texts_[1], "75      ");
}

TEST_F(FormEditorTest, RightOnTheLastPositionMovesToTheNextField) {
    for (int i = 0; i < 8; ++i) {
        keys({kRight});
    }
    EXPECT_EQ(editor().state.current, 2);
    EXPECT_EQ(editor().cursor(), 1);
}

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

TEST_F(FormEditorTest, DateTypingPassesOverTheDashesAndTheCenturyCanBeTyped) {
    keys({"\t", "\t"});
    keys({"0", "3", "0", "4", "2", "0", "2", "6"});
    EXPECT_EQ(texts_[3], "03-04-2026");
}

TEST_F(FormEditorTest, InsertShiftsRightUpToTheNextFixedPosition) {
    keys({"\t", "\t", kIns, "1"});
    EXPECT_EQ(texts_[3], "11-01-1993") << "the 2 drops off before the dash";
}

TEST_F(FormEditorTest, UpAndDownGoToTheNearestFieldOnAnotherRow) {
    keys({"\t", "\t", "\t", "\t"});
    ASSERT_EQ(editor().state.current, 5);
    keys({kUp});
    EXPECT_EQ(editor().state.current, 3) << "row 6 is the nearest earlier row";
    keys({kDown});
    EXPECT_EQ(editor().state.current, 4) << "on row 8 the field nearest column 20";
}

TEST_F(FormEditorTest, ARefusedValueKeepsTheCursorAndShowsTheRange) {
    keys({"5", "0", "0", "\t"});
    EXPECT_EQ(editor().state.current, 1);
    EXPECT_TRUE(editor().fieldBad());
    EXPECT_EQ(editor().cursor(), 1);
    EXPECT_TRUE(editor().helpBox().isOpen());
    EXPECT_EQ(vm().speaker.beeps(), 0) << "/NBP silences the beep";
    keys({"5", " ", " ", "\t"});
    EXPECT_FALSE(editor().fieldBad());
    EXPECT_EQ(editor().state.current, 2);
    EXPECT_TRUE(editor().state.changed);
}

TEST_F(FormEditorTest, HelpShowsTheFieldsTextOrSaysThereIsNone) {
    keys({kF1});
    EXPECT_NE(rowText(vm().screen, 5).find("No help for this field."), std::string::npos);
    keys({"\t", "\t", "\t", "\t", kF1});
    EXPECT_NE(rowText(vm().screen, 10).find("Where the pump is."), std::string::npos);
}

TEST_F(FormEditorTest, KeysThatAreNotTheEditorsGoBackToTheDriver) {
    EXPECT_FALSE(editor().Step(std::string(1, key::kEsc)));
    EXPECT_FALSE(editor().Step(std::string(1, key::kCtrlEnter)));
    EXPECT_FALSE(editor().Step(key::extended(key::scan::kF10)));
    EXPECT_TRUE(editor().Step(kRight));
}

TEST_F(FormEditorTest, AScrollingFieldEditsItsWholeStorageThroughItsWindow) {
    form_.fields[4].type = field_type::kScrolling;
    form_.fields[4].storageLength = 10;
    texts_[4] = "abcdefghij";
    keys({"\t", "\t", "\t"});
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
        amount.storageLength = 8;
        amount.decimals = 2;
        amount.minimum = -1e6;
        amount.maximum = 1e6;
        form_.fields = {FieldDescriptor{}, amount, fieldAt(5, 20, 4, field_type::kText)};
        texts_ = {std::string(static_cast<std::size_t>(form_.recordLength()), ' '), "  1,234.50",
                  "next"};
        StoreField(1, texts_, form_, texts_[0]);
        hooks_.storeField = [this](int field) {
            return StoreField(field, texts_, form_, texts_[0]);
        };
    }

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
        texts_[1] = "  1,234.50";
        FormEditor& editor = begin();
        for (const std::string& key : c.keys) {
            editor.Step(key);
        }
        editor.Step(std::string(1, key::kTab));
        EXPECT_EQ(editor.fieldBad(), c.refused) << c.shown;
        EXPECT_EQ(texts_[1], c.shown);
        EXPECT_EQ(editor.state.current, c.refused ? 1 : 2);
    }
}

TEST(FormMasks, FixedPositionsOfTheMaskedTypes) {
    const struct {
        int type;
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
