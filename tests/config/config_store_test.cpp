/*
 * Tests how sections of the configuration file Data.Dt1 are created, written, loaded and cleared,
 * using forms from a Forms.Fr that is built in memory. A form gives each field's type and storage
 * length, which decide where its bytes lie in the section's record. Element 0 of a texts vector
 * holds the raw record, and the fields count from 1. A typical test writes a section, compares the
 * bytes in the file, then loads the section again and compares the texts. Failures that end the
 * program surface as a ProgramEnd exception once the message has been answered.
 */
#include "config/config_store.h"

#include <functional>
#include <memory>

#include "app/program_end.h"
#include "app/program_fixture.h"
#include "formats/section_table.h"
#include "support/dates.h"
#include "support/keys.h"

namespace vtx {
namespace {

namespace ft = field_type;

const std::string kEnter(1, key::kEnter);
// The bytes a blank integer field holds in the file; such a field loads as an empty text, not as a
// number.
const std::string kBlankInt("\x01\x80", 2);
const std::string kBlankDouble("\xE2\xFF\xFF\xFF\xFF\xFF\xEF\xFF", 8);

// The limits of plus and minus 1e300 keep range checks away from the numbers used here. decimals
// stays at -1 for texts, dates and letters, which have none.
FieldDescriptor Field(int row, int type, int storage, int width, int decimals = -1) {
    FieldDescriptor field;
    field.row = row;
    field.firstColumn = 1;
    field.lastColumn = width;
    field.storageLength = storage;
    field.type = type;
    field.decimals = decimals;
    field.minimum = -1e300;
    field.maximum = 1e300;
    return field;
}

FormDefinition FormOf(std::vector<FieldDescriptor> fields) {
    FormDefinition form;
    // The fields are appended, not assigned, so what a new form holds at index 0 stays and the
    // first field lands at index 1, as loops from 1 to count() expect.
    form.fields.insert(form.fields.end(), fields.begin(), fields.end());
    return form;
}

// DAS-8 set-up: 17 counts and the set-up letter in field 18.
FormDefinition DasForm() {
    std::vector<FieldDescriptor> fields;
    for (int row = 1; row <= 17; ++row) {
        fields.push_back(Field(row, ft::kInteger, 2, 4, 0));
    }
    // The 17 integers take 34 bytes, so the letter lies at offset 34 and the record is 35 bytes
    // long.
    fields.push_back(Field(18, ft::kLetterPair, 1, 1));
    return FormOf(fields);
}

// The sections these tests give a form; every other one has none.
const std::vector<std::pair<std::string, FormDefinition>>& TestForms() {
    static const std::vector<std::pair<std::string, FormDefinition>> forms = {
        {"GENINF", FormOf({Field(1, ft::kText, 5, 5), Field(2, ft::kInteger, 2, 4, 0),
                           Field(3, ft::kDate, 2, 10), Field(4, ft::kDouble, 8, 8, 2)})},
        {"DASIN", DasForm()},
        {"EPTOTAL", FormOf({Field(1, ft::kInteger, 2, 2, 0)})},
        {"MBUSTOT", FormOf({Field(1, ft::kInteger, 2, 2, 0), Field(2, ft::kInteger, 2, 2, 0)})},
        {"CTRPROP", FormOf({Field(1, ft::kDouble, 8, 8, 1)})},
    };
    return forms;
}

std::string FormsFile() {
    // The zero bytes left outside the forms make other sections read as having no fields, which
    // the PrtSet case below depends on.
    std::string image(static_cast<std::size_t>(kFormsFileBlocks * kBlockBytes), '\0');
    for (const auto& [name, form] : TestForms()) {
        const std::string bytes = EncodeFormDefinition(form);
        // As many bytes are replaced as are put in, so the image keeps its size and the other
        // sections keep their offsets.
        image.replace(
            static_cast<std::size_t>(SectionTable(name, SectionLayout::FormsFile, 1)->offset()),
            bytes.size(), bytes);
    }
    return image;
}

// Gives a byte offset from the start of the file. The lookup's result is used unchecked, so the
// section must exist and have this instance.
std::size_t RecordOffset(std::string_view section, int instance) {
    return static_cast<std::size_t>(
        SectionTable(section, SectionLayout::Configuration, instance)->offset());
}

class ConfigStoreTest : public testing::ProgramFixture {
  protected:
    ConfigStoreTest() { writeFile("Forms.Fr", FormsFile()); }

    // Builds the machine and the System on the first call and hands out the same System
    // afterwards, so settings changed through one call are seen by the next.
    System& system() {
        if (!system_) {
            machine_ = std::make_unique<Machine>(vm().machine());
            system_ = std::make_unique<System>(*machine_, "");
            system_->global.ProgramDir = "C:\\";
            system_->global.DataDir = "C:\\";
        }
        return *system_;
    }

    // Answers every message with Enter; keeps the message rows' words.
    void answerMessages() {
        shown_.clear();
        feedKeys({kEnter, kEnter, kEnter}, [this](std::size_t, const TextScreen& screen) {
            for (int row = 14; row <= 20; ++row) {
                for (int col = 1; col <= TextScreen::kColumns; ++col) {
                    const auto ch = screen.cell(row, col).ch;
                    // Border characters and other codes outside 32 to 126 count as blanks, and a
                    // run of blanks shrinks to one. A message wrapped over several rows thus
                    // becomes one line that wasShown can search.
                    const char shown = ch >= 32 && ch < 127 ? static_cast<char>(ch) : ' ';
                    if (shown != ' ' || (!shown_.empty() && shown_.back() != ' ')) {
                        shown_ += shown;
                    }
                }
            }
        });
    }
    bool wasShown(const std::string& text) const { return shown_.find(text) != std::string::npos; }

    std::string configuration() const { return readFile("Data.Dt1"); }
    std::string bytesAt(std::size_t offset, std::size_t length) const {
        return configuration().substr(offset, length);
    }

    FieldTexts load(std::string_view name, std::string_view instance = "",
                    std::string_view mode = "Y") {
        FieldTexts texts;
        EXPECT_TRUE(LoadSection(system(), name, texts, instance, mode)) << name;
        return texts;
    }

  private:
    // system_ is built from *machine_, so it is declared after it and destroyed before it.
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<System> system_;
    std::string shown_;
};

TEST_F(ConfigStoreTest, ANewConfigurationReadsBackBlankEverywhere) {
    ASSERT_TRUE(CreateConfiguration(system(), "C:\\Data.Dt1"));
    const std::string file = configuration();
    ASSERT_EQ(file.size(), static_cast<std::size_t>(kConfigurationBlocks * kBlockBytes));
    for (const auto& [name, form] : TestForms()) {
        const SectionPlace* section = FindSection(name);
        for (std::size_t instance = 1; instance <= section->records.size(); ++instance) {
            const FieldTexts texts = load(name, std::to_string(instance));
            for (int i = 1; i <= form.count(); ++i) {
                // A blank date does not load as an empty text: its separators and the century
                // remain.
                const std::string expected = form.fields[i].type == ft::kDate ? "-  -19" : "";
                EXPECT_EQ(texts[static_cast<std::size_t>(i)], expected)
                    << name << " instance " << instance << " field " << i;
            }
        }
    }
    // Every whole record of a section holds blank values, the rest blanks.
    const BlockRange range = *SectionTable("CtrProp", SectionLayout::Configuration, 1);
    const std::string section = file.substr(static_cast<std::size_t>(range.offset()),
                                            static_cast<std::size_t>(range.blocks() * 10));
    // Steps through whole 8-byte records only; a section of 250 bytes, for example, would hold 31
    // records and 2 trailing blanks.
    for (std::size_t at = 0; at + 8 <= section.size(); at += 8) {
        ASSERT_EQ(section.substr(at, 8), kBlankDouble) << "record at " << at;
    }
    EXPECT_EQ(section.substr(section.size() / 8 * 8), std::string(section.size() % 8, ' '));
    EXPECT_EQ(bytesAt(RecordOffset("DemoStat", 1), 10), std::string(10, ' ')) << "real mode";
}

TEST_F(ConfigStoreTest, WrittenFieldsReadBackTrimmed) {
    FieldTexts texts{"", "Das-8", "3", "1-5-93", "12.5"};
    EXPECT_TRUE(WriteSection(system(), "GenInf", 0, texts));
    EXPECT_EQ(texts[3], "1-5-93") << "the caller's texts stay";
    const std::string record = "Das-8" + *EncodeNumber(ft::kInteger, 3) +
                               EncodeDay(DateToDay("01-05-1993")) +
                               *EncodeNumber(ft::kDouble, 12.5);
    // Writing leaves the encoded record in element 0: 5 + 2 + 2 + 8 = 17 bytes.
    EXPECT_EQ(texts[0], record);
    EXPECT_EQ(bytesAt(RecordOffset("GENINF", 1), record.size()), record);
    // The section name matches in any case. The date comes back with two-digit parts and a full
    // year, and 12.5 as 12.50 because its field has 2 decimals.
    EXPECT_EQ(load("geninf"), (FieldTexts{record, "Das-8", "3", "01-05-1993", "12.50"}));
}

TEST_F(ConfigStoreTest, DatesStoreDayNumbers) {
    // Days count from 12-31-1979 as 0 and are stored low byte first; a blank date has a value of
    // its own, so it differs from day 0. The literals contain zero bytes, at which a string built
    // without the length 2 would stop.
    const struct {
        std::string typed;
        std::string bytes;
        std::string readBack;
    } cases[] = {
        {"01-01-1980", std::string("\x01\x00", 2), "01-01-1980"},
        {"12-31-1979", std::string("\x00\x00", 2), "12-31-1979"},
        {"", std::string("\x00\x80", 2), "-  -19"},
    };
    for (const auto& c : cases) {
        FieldTexts texts{"", "", "", c.typed, ""};
        ASSERT_TRUE(WriteSection(system(), "GenInf", 0, texts)) << c.typed;
        // The date follows 5 bytes of text and a 2-byte integer, hence offset 7.
        EXPECT_EQ(bytesAt(RecordOffset("GENINF", 1) + 7, 2), c.bytes) << c.typed;
        EXPECT_EQ(load("GenInf")[3], c.readBack) << c.typed;
    }
}

TEST_F(ConfigStoreTest, AShortFileReadsBlankAndKeepsWhatItHolds) {
    const std::string damaged(100, 'x');
    writeFile("Data.Dt1", damaged);
    EXPECT_EQ(load("EpTotal")[1], "");
    // Element 0 comes from a load of the same section, so the comparison really tests just the
    // four fields.
    EXPECT_EQ(load("GenInf"), (FieldTexts{load("GenInf")[0], "", "", "-  -19", ""}));
    FieldTexts texts{"", "Pio", "", "", ""};
    // The GenInf record lies beyond the 100 bytes, so this write has to lengthen the file; the
    // bytes already there must survive.
    ASSERT_TRUE(WriteSection(system(), "GenInf", 0, texts));
    EXPECT_EQ(bytesAt(0, 100), damaged);
    EXPECT_EQ(bytesAt(100, 10), std::string(10, ' '));
    EXPECT_EQ(bytesAt(RecordOffset("EpTotal", 1), 2), kBlankInt) << "the gap reads as blank";
    EXPECT_EQ(load("EpTotal")[1], "");
    EXPECT_EQ(load("GenInf")[1], "Pio");
}

TEST_F(ConfigStoreTest, CardSectionsHoldOneRecordPerInstance) {
    ASSERT_TRUE(CreateConfiguration(system(), "C:\\Data.Dt1"));
    FieldTexts texts(19);
    texts[1] = "7";
    EXPECT_TRUE(WriteSection(system(), "DasIn", 2, texts));
    EXPECT_EQ(bytesAt(RecordOffset("DASIN", 2), 2), std::string("\x07\x00", 2));
    EXPECT_EQ(bytesAt(RecordOffset("DASIN", 1), 2), kBlankInt);
    EXPECT_EQ(load("DasIn", "2")[1], "7");
    EXPECT_EQ(load("DasIn", "1")[1], "");
    // The oversized raw record must not run on into the record of card 3.
    texts[0] = std::string(500, 'z');
    EXPECT_TRUE(WriteSection(system(), "DasIn", 2, texts));
    EXPECT_EQ(bytesAt(RecordOffset("DASIN", 3), 2), kBlankInt)
        << "a long record stays in its blocks";

    const std::string before = configuration();
    // DasIn has no instance 0 or 5: writing is refused, while loading still succeeds and gives
    // blank fields. GenInf, by contrast, accepts instance 0 in the tests above.
    for (const int instance : {0, 5}) {
        texts[1] = "9";
        EXPECT_FALSE(WriteSection(system(), "DasIn", instance, texts)) << instance;
        EXPECT_EQ(load("DasIn", std::to_string(instance))[1], "") << instance;
    }
    EXPECT_EQ(configuration(), before);
}

TEST_F(ConfigStoreTest, DasModeMarksTheCardSetUp) {
    ASSERT_TRUE(CreateConfiguration(system(), "C:\\Data.Dt1"));
    FieldTexts texts(19);
    texts[1] = "5";
    texts[18] = "N";
    ASSERT_TRUE(WriteSection(system(), "DasIn", 3, texts));
    // Loading with mode Ds also writes: the N stored in field 18 becomes Y both in the texts and
    // in the file.
    const FieldTexts read = load("DasIn", "3", "Ds");
    EXPECT_EQ(read[18], "Y");
    EXPECT_EQ(read[1], "   5") << "not trimmed";
    EXPECT_EQ(bytesAt(RecordOffset("DASIN", 3), 2), std::string("\x05\x00", 2));
    EXPECT_EQ(bytesAt(RecordOffset("DASIN", 3) + 34, 1), "Y");
}

TEST_F(ConfigStoreTest, OtherModesOnlyAllocate) {
    // With the file gone, a successful load shows that this mode needs no configuration. It
    // replaces the old texts with 18 empty fields and a blank record of 17 * 2 + 1 = 35 bytes.
    removeFile("Data.Dt1");
    FieldTexts texts{"old"};
    const auto form = LoadSection(system(), "DasIn", texts, "1", "");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->count(), 18);
    FieldTexts expected(19);
    expected[0] = std::string(35, ' ');
    EXPECT_EQ(texts, expected);
}

TEST_F(ConfigStoreTest, ClearingACountSectionZeroesItsCounts) {
    ASSERT_TRUE(CreateConfiguration(system(), "C:\\Data.Dt1"));
    GeneralSettings& settings = system().settings;
    settings.Exp16Count = 3;
    settings.Mtherm20Count = 2;
    settings.Mao8Count = 1;
    FieldTexts texts{"", "4"};
    ASSERT_TRUE(WriteSection(system(), "EpTotal", 1, texts));
    ClearSection(system(), "EpTotal");
    EXPECT_EQ(bytesAt(RecordOffset("EPTOTAL", 1), 10), kBlankInt + std::string(8, ' '));
    EXPECT_EQ(settings.Exp16Count, 0);
    EXPECT_EQ(settings.Mtherm20Count, 2);
    // The form of MBUSTOT has two counts, and clearing it zeroes both settings.
    ClearSection(system(), "MBUSTOT");
    EXPECT_EQ(settings.Mtherm20Count, 0);
    EXPECT_EQ(settings.Mao8Count, 0);
}

TEST_F(ConfigStoreTest, MissingFilesEndTheProgramWithTheirMessage) {
    // An empty missing keeps both files in place, so the PrtSet case fails purely for want of
    // fields. A missing Forms.Fr gives one message through LoadSection and another through
    // ReadFormDefinition.
    const struct {
        std::string missing;
        std::function<void(System&)> operation;
        std::string message;
    } cases[] = {
        {"Data.Dt1",
         [](System& s) {
             FieldTexts texts;
             LoadSection(s, "GenInf", texts, "", "Y");
         },
         "The File C:\\Data.Dt1 cannot be found or there is an access problem."},
        {"Data.Dt1", [](System& s) { ClearSection(s, "EpTotal"); },
         "There is an access problem with file C:\\Data.Dt1."},
        {"",
         [](System& s) {
             FieldTexts texts;
             LoadSection(s, "PrtSet", texts, "", "Y");
         },
         "Can't find the file Forms.Fr or the number of fields in PrtSet is 0."},
        {"Forms.Fr",
         [](System& s) {
             FieldTexts texts;
             LoadSection(s, "GenInf", texts, "", "Y");
         },
         "Can't find the file Forms.Fr or the number of fields in GenInf is 0."},
        {"Forms.Fr", [](System& s) { ReadFormDefinition(s, "GenInf"); },
         "The file C:\\Forms.Fr cannot be found or there is an access problem."},
    };
    for (const auto& c : cases) {
        // Both files are put back for each case, since the case before may have removed one.
        writeFile("Forms.Fr", FormsFile());
        writeFile("Data.Dt1", "");
        if (!c.missing.empty()) {
            removeFile(c.missing);
        }
        answerMessages();
        EXPECT_THROW(c.operation(system()), ProgramEnd) << c.message;
        EXPECT_TRUE(wasShown(c.message)) << c.message;
    }
}

TEST_F(ConfigStoreTest, SeparateFormFilesAreReadWhole) {
    const FormDefinition form = TestForms()[0].second;
    writeFile("DASOFF.FR", EncodeFormDefinition(form));
    const auto read = ReadFormDefinition(system(), "DasOff.Fr");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->count(), form.count());
    // Positions count from 1, so the fourth field starts at 1 + 5 + 2 + 2 = 10.
    EXPECT_EQ(read->fields[4].position, 10);

    writeFile("EMPTY.FR", "");
    for (const std::string name : {"NoSuch.Fr", "Empty.Fr"}) {
        // Cleared on each pass, so that a Y left by the first name cannot satisfy the check for
        // the second.
        system().global.ReplyFlag.clear();
        answerMessages();
        EXPECT_FALSE(ReadFormDefinition(system(), name)) << name;
        EXPECT_EQ(system().global.ReplyFlag, "Y") << name;
        EXPECT_TRUE(wasShown("The file " + name + " cannot be found.")) << name;
    }
}

}  // namespace
}  // namespace vtx
