/*
 * Tests LoadGeneralInformation, which turns the GenInf section of the configuration into
 * intervals, directories and card banks. The fixture stores a table that loads without a message;
 * tests then change some fields, load, and compare the settings, the message boxes seen on the
 * screen and the texts written back to the file. Values the form would refuse are put into the
 * file as bytes. The form file must be in place before the configuration is created, and the
 * configuration before a table is written.
 */
#include "config/general_information.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program_end.h"
#include "app/program_fixture.h"
#include "config/config_store.h"
#include "config/demo_status.h"
#include "formats/section_table.h"
#include "support/keys.h"
#include "support/messages/message_table.h"
#include "support/strings.h"
#include "ui/message_box.h"
#include "ui/show_message.h"

namespace vtx {
namespace {

using Fields = std::map<int, std::string>;

std::string driv(int number) {
    return MessageText(MessageModule::Driv, number);
}

const std::string kProgramDir = "C:\\VTX\\";
// The ending shared by the messages that announce a fall back to the program directory, which is
// shown with its closing backslash.
const std::string kResetToProgramDir = driv(49) + kProgramDir + "." + driv(50);

// A table that breaks none of the load's rules.
const Fields kGoodTable = {
    {1, "Das-8"},        {2, "1"},       {3, "768"},       {7, "Pio"},      {8, "1"},
    {9, "784"},          {13, "Ctm-05"}, {14, "1"},        {15, "800"},     {19, "None"},
    {25, "None"},        {31, "20"},     {32, "60"},       {33, "2"},       {34, "N"},
    {35, "Y"},           {36, "Y"},      {37, "C:\\DATA"}, {38, "C:\\VTX"}, {39, "C:\\VTX\\GPH"},
    {40, "Boiler test"},
};

// The box of a message as the screen shows it: its lines, right-trimmed,
// joined by "|".
std::string boxLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) {
        // An empty first line leaves joined empty, so the next line gets no bar. Expected and seen
        // boxes both pass through here, so they still match.
        joined += (joined.empty() ? "" : "|") + TrimRight(line);
    }
    return joined;
}

// Builds the expected box with the program's own prompt, width and wrapping, so tests compare
// whole boxes without fixing where the lines break.
std::string shownAs(const std::string& text, int kind = message_kind::kNotice) {
    return boxLines(MessageBox::WrapText(MessageWithPrompt(text, kind), MessageWidth(text)));
}

// The message box on the screen, if one is open.
std::optional<std::string> boxOn(const TextScreen& screen) {
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int col = 1; col <= TextScreen::kColumns; ++col) {
            // 0xC9, 0xBB and 0xC8 are double-line corners of code page 437: top left, top right
            // and bottom left. The first top-left corner in reading order decides which box is
            // read.
            if (screen.cell(row, col).ch != 0xC9) {
                continue;
            }
            int right = col + 1;
            while (right < TextScreen::kColumns && screen.cell(row, right).ch != 0xBB) {
                ++right;
            }
            std::vector<std::string> lines;
            for (int r = row + 1; r <= screen.rows() && screen.cell(r, col).ch != 0xC8; ++r) {
                std::string line;
                // Leaves out the border and one column of padding on either side.
                for (int c = col + 2; c <= right - 2; ++c) {
                    line += static_cast<char>(screen.cell(r, c).ch);
                }
                lines.push_back(line);
            }
            return boxLines(lines);
        }
    }
    return std::nullopt;
}

class GeneralInformationTest : public testing::ProgramFixture {
  protected:
    GeneralInformationTest() {
        std::filesystem::create_directory(home() / "VTX");
        std::filesystem::copy_file(std::filesystem::path(VANTRIX_HOME_DIR) / "Forms.Fr",
                                   home() / "VTX" / "Forms.Fr");
        machine_ = std::make_unique<Machine>(vm().machine());
        system_ = std::make_unique<System>(*machine_, "");
        system_->global.ProgramDir = kProgramDir;
        EXPECT_TRUE(CreateConfiguration(*system_, kProgramDir + "Data.Dt1"));
        writeTable(kGoodTable);
    }

    System& system() { return *system_; }
    const GeneralSettings& settings() { return system_->settings; }

    // The good table with these fields changed, written as the form writes it.
    void writeTable(const Fields& changes) {
        // The load gives texts its full size, which the assignments by index below need.
        FieldTexts texts;
        LoadSection(system(), "GenInf", texts, "", "N");
        // Starts from the good table, not from the stored one, so the changes of earlier calls do
        // not pile up.
        Fields table = kGoodTable;
        for (const auto& [field, text] : changes) {
            table[field] = text;
        }
        for (const auto& [field, text] : table) {
            texts[static_cast<std::size_t>(field)] = text;
        }
        ASSERT_TRUE(WriteSection(system(), "GenInf", 1, texts));
    }

    // A value the form would refuse, put straight into the file.
    void poke(int field, const std::string& bytes) {
        const std::optional<FormDefinition> form = ReadFormDefinition(system(), "GenInf");
        ASSERT_TRUE(form);
        // position counts from 1 and file offsets from 0, hence the - 1 below.
        const auto at = SectionTable("GenInf", SectionLayout::Configuration, 1)->offset() +
                        form->fields[static_cast<std::size_t>(field)].position - 1;
        // Opened for input and output together, so the existing file is kept and just the poked
        // bytes change.
        std::fstream file(home() / "VTX" / "Data.Dt1",
                          std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(at);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    FieldTexts stored() {
        FieldTexts texts;
        LoadSection(system(), "GenInf", texts, "", "Y");
        return texts;
    }

    // Loads the table, answering every message with Enter; the messages as
    // their boxes showed them.
    std::vector<std::string> load() {
        shown_.clear();
        // Runs at each poll for a key: the open box is recorded before Enter answers it, so the
        // list follows the order of the messages. It is kept in the fixture, where it can still be
        // read after a load that ends in an exception.
        vm().keyboard.setPollHook([&](std::chrono::milliseconds) -> std::optional<std::string> {
            if (const std::optional<std::string> box = boxOn(vm().screen)) {
                shown_.push_back(*box);
            }
            return std::string(1, key::kEnter);
        });
        LoadGeneralInformation(system());
        return shown_;
    }
    const std::vector<std::string>& shown() const { return shown_; }

    static std::vector<std::string> notices(const std::vector<std::string>& texts) {
        std::vector<std::string> boxes;
        for (const std::string& text : texts) {
            boxes.push_back(shownAs(text));
        }
        return boxes;
    }

    bool hostDirectory(const std::filesystem::path& relative) const {
        return std::filesystem::is_directory(home() / relative);
    }

  private:
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<System> system_;
    std::vector<std::string> shown_;
};

TEST_F(GeneralInformationTest, AGoodTableLoadsWithoutAMessage) {
    EXPECT_EQ(load(), std::vector<std::string>{});
    EXPECT_EQ(settings().AcquisitionInterval, 20);
    EXPECT_EQ(settings().DiskWriteInterval, 60);
    // Field 33 is in minutes, so its 2 becomes 120 seconds.
    EXPECT_EQ(settings().GraphPrintInterval, 120);
    EXPECT_EQ(settings().GraphPrintAction, "N");
    EXPECT_EQ(settings().ResultsKey, "Y");
    EXPECT_EQ(settings().ControlKey, "Y");
    EXPECT_EQ(settings().StatusText, "Boiler test");
    // The data directory gets a 1 appended, while the screen and graphics directories get just a
    // closing backslash.
    EXPECT_EQ(system().global.DataDir, "C:\\DATA1\\");
    EXPECT_EQ(settings().ScreenDir, "C:\\VTX\\");
    EXPECT_EQ(settings().GraphicsDir, "C:\\VTX\\GPH\\");
    EXPECT_TRUE(hostDirectory("DATA1"));
    EXPECT_TRUE(hostDirectory("VTX/GPH"));
}

TEST_F(GeneralInformationTest, IntervalsAreCorrectedWrittenBackAndReported) {
    const std::string acquisitionZero = EncodeNumber(field_type::kInteger, 0).value();
    // An acquisition interval of 0 or blank becomes 20 seconds, and the write interval of 10
    // beside it becomes 3600. With 30 and 40 the write interval rises to 60, yet 90 stays with 20,
    // so it need not be a multiple. A graph interval shorter than the write interval moves to the
    // next whole minute above it: 3600 seconds gives 61 minutes, 90 seconds gives 2. In the last
    // case both are 60 seconds, and equal intervals are accepted.
    const struct {
        std::string acquisitionBytes;  // empty: the text below
        std::string acquisition, write, graphMinutes;
        int acquisitionSeconds, writeSeconds, graphSeconds;
        std::string storedWrite, storedGraph;
        std::vector<std::string> messages;
    } cases[] = {
        {acquisitionZero, "", "10", "100", 20, 3600, 6000, "3600", "100", {driv(45) + driv(60)}},
        {"", "", "10", "100", 20, 3600, 6000, "3600", "100", {driv(45) + driv(60)}},
        {"", "30", "40", "100", 30, 60, 6000, "60", "100", {driv(46) + "60"}},
        {"", "20", "3600", "1", 20, 3600, 3660, "3600", "61", {driv(47)}},
        {"", "20", "90", "1", 20, 90, 120, "90", "2", {driv(47)}},
        {acquisitionZero,
         "",
         "10",
         "1",
         20,
         3600,
         3660,
         "3600",
         "61",
         {driv(45) + driv(60), driv(47)}},
        {"", "20", "60", "1", 20, 60, 60, "60", "1", {}},
    };
    for (const auto& c : cases) {
        const std::string input = c.acquisition + "/" + c.write + "/" + c.graphMinutes;
        writeTable({{31, c.acquisition}, {32, c.write}, {33, c.graphMinutes}});
        // Poked after the table is written, because writing the table would overwrite the bytes.
        if (!c.acquisitionBytes.empty()) {
            poke(31, c.acquisitionBytes);
        }
        EXPECT_EQ(load(), notices(c.messages)) << input;
        EXPECT_EQ(settings().AcquisitionInterval, c.acquisitionSeconds) << input;
        EXPECT_EQ(settings().DiskWriteInterval, c.writeSeconds) << input;
        EXPECT_EQ(settings().GraphPrintInterval, c.graphSeconds) << input;
        const FieldTexts texts = stored();
        EXPECT_EQ(texts[31], std::to_string(c.acquisitionSeconds)) << input;
        EXPECT_EQ(texts[32], c.storedWrite) << input;
        EXPECT_EQ(texts[33], c.storedGraph) << input;
        // The corrections were stored, so a second load finds nothing left to correct or report.
        EXPECT_EQ(load(), std::vector<std::string>{}) << "loaded again: " << input;
    }
}

// A file written by other means may hold any number: loading holds it to the
// form's limit, so that monitoring's sums of times cannot overflow.
TEST_F(GeneralInformationTest, AnIntervalAboveTheFormsLimitIsHeldToIt) {
    // The graph interval of 9999999 minutes is 599999940 seconds; it fits in 32 bits and lies
    // above the write limit of 99999999, so it is no shorter than the held write interval.
    writeTable({{31, "20"}, {32, "60"}, {33, "9999999"}});
    poke(32, EncodeNumber(field_type::kLong, 2147483647).value());
    load();
    EXPECT_EQ(settings().DiskWriteInterval, 99999999);
}

TEST_F(GeneralInformationTest, TheDataDirectoryFollowsTheDirectoryRules) {
    std::filesystem::create_directory(home() / "drive-d");
    vm().disk.mapDrive('D', home() / "drive-d");
    std::ofstream(home() / "BLOCK") << "a file where a directory should be";
    // The stored text has no closing backslash, and the 1 appears in DataDir alone. The last name
    // may have 7 characters, which leaves room for the 1 in an 8-character DOS name: DATAFIL
    // passes, DATAFILE does not. Doubled backslashes and the one lacking in C:VTXD are put right
    // without a message. A dot in a name, an unmapped drive, a file in the path or a missing drive
    // letter sets the field back to C:\VTX, which makes DataDir C:\VTX1\.
    const struct {
        std::string typed;
        std::string stored;
        std::string dataDir;
        std::vector<std::string> messages;
    } cases[] = {
        {"C:\\DATA", "C:\\DATA", "C:\\DATA1\\", {}},
        {"D", "D", "D:\\1\\", {}},
        {"C:\\", "C:", "C:\\1\\", {driv(52)}},
        {"C:", "C:", "C:\\1\\", {}},
        {"C:VTXD", "C:\\VTXD", "C:\\VTXD1\\", {}},
        {"C:\\\\LAB\\\\DATA", "C:\\LAB\\DATA", "C:\\LAB\\DATA1\\", {}},
        {"CDATA", "C:\\DATA", "C:\\DATA1\\", {driv(51)}},
        {"C:\\DATA\\", "C:\\DATA", "C:\\DATA1\\", {driv(52)}},
        {"C:\\LAB\\DATAFIL", "C:\\LAB\\DATAFIL", "C:\\LAB\\DATAFIL1\\", {}},
        {"C:\\LAB\\DATAFILE",
         "C:\\VTX",
         "C:\\VTX1\\",
         {driv(54) + "C:\\LAB\\DATAFILE" + driv(55) + kResetToProgramDir}},
        {"C:\\LAB.1\\DATA", "C:\\VTX", "C:\\VTX1\\", {driv(53) + kResetToProgramDir}},
        {"Q:\\DATA", "C:\\VTX", "C:\\VTX1\\", {driv(56) + "Q:" + driv(58) + kResetToProgramDir}},
        {"C:\\BLOCK\\DATA",
         "C:\\VTX",
         "C:\\VTX1\\",
         {driv(57) + "C:\\BLOCK\\DATA" + ". " + kResetToProgramDir}},
        {"\\DATA", "C:\\VTX", "C:\\VTX1\\", {driv(48) + kResetToProgramDir}},
        {"", "C:\\VTX", "C:\\VTX1\\", {driv(48) + kResetToProgramDir}},
    };
    for (const auto& c : cases) {
        writeTable({{37, c.typed}});
        EXPECT_EQ(load(), notices(c.messages)) << c.typed;
        EXPECT_EQ(system().global.DataDir, c.dataDir) << c.typed;
        EXPECT_EQ(stored()[37], c.stored) << c.typed;
        // The closing backslash is cut off for the lookup; a count of 1 means that the directory
        // exists after the load.
        EXPECT_EQ(system().files.CountDirs(Left(c.dataDir, static_cast<int>(c.dataDir.size()) - 1)),
                  1)
            << c.typed;
    }
    EXPECT_TRUE(hostDirectory("drive-d/1"));
    EXPECT_TRUE(hostDirectory("LAB/DATA1"));
}

TEST_F(GeneralInformationTest, TheScreenAndGraphicsDirectoriesFollowTheSameRulesInTurn) {
    // SCREENS has 7 characters and passes, while GRAPHICS has 8 and is refused although no 1 is
    // appended to it. The messages come in field order: data, screen, graphics.
    writeTable({{37, "C:\\DATA\\"}, {38, "CSCREENS"}, {39, "C:\\VTX\\GRAPHICS"}});
    EXPECT_EQ(load(), notices({driv(52), driv(51),
                               driv(54) + "C:\\VTX\\GRAPHICS" + driv(55) + kResetToProgramDir}));
    EXPECT_EQ(settings().ScreenDir, "C:\\SCREENS\\");
    EXPECT_EQ(settings().GraphicsDir, kProgramDir);
    const FieldTexts texts = stored();
    EXPECT_EQ(texts[38], "C:\\SCREENS");
    EXPECT_EQ(texts[39], "C:\\VTX");
    EXPECT_TRUE(hostDirectory("SCREENS"));
}

TEST_F(GeneralInformationTest, CardRowsSetTheirTypeAndALaterRowWins) {
    // Row 3 replaces all that row 1 set, both count and address. Row 4 has no effect because das-8
    // differs in case from Das-8. Row 3 also overwrites the Ctm-05 row of the good table, so that
    // bank ends up empty.
    const struct {
        int row;
        std::string type;
        std::string count;
        std::vector<std::string> addresses;
    } rows[] = {
        {1, "Das-8", "1", {"768"}},        {2, "Pio", "2", {"784", "788"}},
        {3, "Das-8", "2", {"816", "832"}}, {4, "das-8", "4", {"900"}},
        {5, "MetraBus", "1", {"1000"}},
    };
    Fields table;
    for (const auto& r : rows) {
        // A row takes six fields: type, count and four addresses. Row 3 starts at 1 + 2 * 6 = 13,
        // and its addresses at 15.
        const int first = 1 + (r.row - 1) * 6;
        table[first] = r.type;
        table[first + 1] = r.count;
        for (std::size_t card = 0; card < r.addresses.size(); ++card) {
            table[first + 2 + static_cast<int>(card)] = r.addresses[card];
        }
    }
    writeTable(table);
    load();
    const struct {
        const char* type;
        const CardBank& bank;
        int count;
        std::array<int, 4> addresses;
    } cases[] = {
        {"Das-8", settings().Das8, 2, {816, 832, 0, 0}},
        {"Pio", settings().Pio, 2, {784, 788, 0, 0}},
        {"Ctm-05", settings().Ctm05, 0, {0, 0, 0, 0}},
        {"MetraBus", settings().MetraBus, 1, {1000, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.bank.count, c.count) << c.type;
        // Cards count from 1, and a card without an address reports 0.
        for (int card = 1; card <= CardBank::kMaxCards; ++card) {
            EXPECT_EQ(c.bank.baseAddress(card), c.addresses[static_cast<std::size_t>(card - 1)])
                << c.type << " card " << card;
        }
    }
}

TEST_F(GeneralInformationTest, CountSectionsAndDemoModeAreRead) {
    FieldTexts counts{"", "3"};
    ASSERT_TRUE(WriteSection(system(), "EpTotal", 1, counts));
    counts = {"", "2", "1"};
    ASSERT_TRUE(WriteSection(system(), "MbusTot", 1, counts));
    ASSERT_TRUE(WriteDemoStatus(system(), std::string(" ") + kDemoMark));
    load();
    EXPECT_EQ(settings().Exp16Count, 3);
    EXPECT_EQ(settings().Mtherm20Count, 2);
    EXPECT_EQ(settings().Mao8Count, 1);
    EXPECT_TRUE(settings().DemoMode);

    // Clearing zeroes the setting as well as the stored count, so the next load has to read the
    // blank count as 0 and not bring back the 3.
    ClearSection(system(), "EpTotal");
    ASSERT_TRUE(WriteDemoStatus(system(), ""));
    load();
    EXPECT_EQ(settings().Exp16Count, 0) << "an empty count counts 0";
    EXPECT_FALSE(settings().DemoMode);
}

TEST_F(GeneralInformationTest, AMissingConfigurationEndsTheProgram) {
    std::filesystem::remove(home() / "VTX" / "Data.Dt1");
    // The exception leaves load() without a result, so the box is read through shown() instead.
    EXPECT_THROW(load(), ProgramEnd);
    const std::string fatal = MessageText(MessageModule::Acquire, 10) + kProgramDir + "Data.Dt1" +
                              MessageText(MessageModule::Acquire, 11);
    EXPECT_EQ(shown(), std::vector<std::string>{shownAs(fatal, message_kind::kFatal)});
}

}  // namespace
}  // namespace vtx
