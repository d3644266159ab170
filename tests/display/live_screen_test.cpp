/*
 * Runs RunLiveScreen against real files: a screen library written by the fixture and a field file
 * "PLANT.FR1" written by the tests that need one. The screen is visible only while the call waits
 * for keys, so an idle hook copies the rows on each pass and the tests inspect the copies after
 * the call has returned. Keys must therefore be queued beforehand, with Esc as the last. The
 * failure tests check the returned false together with the messages given to the reporter.
 */
#include "display/live_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/card_tables.h"
#include "display_fixture.h"
#include "formats/form_definition.h"
#include "formats/screen_library.h"
#include "support/keys.h"
#include "support/screen_services.h"

namespace vtx {
namespace {

// All three fields lie on this row, inside the five rows of the screen, so one recorded row shows
// them all.
constexpr int kFieldRow = 3;

// A user screen "PLANT" in the library "USER.QS1" of the screen directory:
// three fields on row 3, tagged with DAS-8 card 1 channel 2, a division by
// zero and "0" (left alone).
class LiveScreenTest : public testing::DisplayFixture {
  protected:
    // Keeps row 3 and row 25 as each pass of the display's wait sees them.
    class RowRecorder : public IdleHook {
      public:
        explicit RowRecorder(TextScreen& screen) : screen_(screen) {}
        // Adds one entry to both lists on each call, so the same index in rows and status belongs
        // to the same pass. The hook's own arguments play no part.
        void Idle(TickMode, std::string&) override {
            rows.push_back(ReadScreenText(screen_, kFieldRow, 1, 40));
            status.push_back(ReadScreenText(screen_, 25, 1, 80));
        }
        std::vector<std::string> rows;
        std::vector<std::string> status;

      private:
        TextScreen& screen_;
    };

    // The recorder keeps a reference to the screen in the base class, which is built before it,
    // and parts_ keeps a pointer to the recorder, which lasts as long as the fixture.
    LiveScreenTest() : recorder_(machine_.screen) {
        parts_.idle = &recorder_;
        parts_.settings.ScreenDir = "C:\\SCREENS\\";
        parts_.settings.StatusText = "Oven line";
        parts_.settings.Das8.count = 1;
        SizePointTables(parts_.cards, parts_.settings, table_size::kCurrent);
        Das8Card& das = parts_.cards.Das8.at(1);
        das.settings.StartChannel = 1;
        das.settings.EndChannel = 4;
        // The value is in the table from the start; whether it may be shown depends on the
        // acquisition state that valuesReady sets.
        das.values.at(2).Full = 21.5F;
        std::filesystem::create_directories(home_ / "SCREENS");
        // The dots make each column that no field covers visible in the recorded rows.
        LibraryScreen plant{"PLANT",       1, 1, 5, 40, std::vector<Cell>(5 * 40, Cell{'.', 0x1F}),
                            kTextMode80x25};
        writeFile("USER.QS1", *EncodeScreenLibrary({plant}));
    }

    // The stream is a temporary, so the file is closed and complete when the statement ends, and
    // an existing file is replaced. Binary mode keeps the encoded bytes unchanged.
    void writeFile(std::string_view name, std::string_view bytes) {
        std::ofstream(home_ / "SCREENS" / name, std::ios::binary) << bytes;
    }

    // Both columns belong to the field, hence the added 1: columns 2 to 9 give a length of 8. The
    // tag is padded to eight characters and must not be longer, or the unsigned subtraction would
    // wrap round.
    static FieldDescriptor field(int first, int last, std::string_view tag) {
        FieldDescriptor descriptor;
        descriptor.row = kFieldRow;
        descriptor.firstColumn = first;
        descriptor.lastColumn = last;
        descriptor.storageLength = last - first + 1;
        descriptor.type = field_type::kText;
        descriptor.currency = std::string(tag) + std::string(8 - tag.size(), ' ');
        return descriptor;
    }

    std::string bytesOf(std::string_view name) {
        std::ifstream in(home_ / "SCREENS" / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The fields are 8, 6 and 6 columns wide, which gives the pattern of blanks and dots expected
    // in the recorded rows.
    void writeFields() {
        FormDefinition fields;
        fields.fields.push_back(field(2, 9, "1(1,2)"));
        fields.fields.push_back(field(12, 17, "9/0"));
        fields.fields.push_back(field(20, 25, "0"));
        writeFile("PLANT.FR1", EncodeFormDefinition(fields));
    }

    // Marks the acquisition as past its first cycle. Without this call the display has to treat
    // the stored values as not yet delivered.
    void valuesReady() {
        parts_.cards.Acquisition.CycleCount = 3;
        parts_.cards.Acquisition.FirstCycle = false;
    }

    // Queues an ordinary key and then Esc, since the call returns only when the display has ended.
    // The lower-case default name also has to find the screen stored as "PLANT".
    bool run(std::string_view screen = "plant") {
        vm_.keyboard.press("x");
        vm_.keyboard.press(std::string(1, key::kEsc));
        return RunLiveScreen(parts_, "C:\\SCREENS\\USER.QS1", screen);
    }

    RowRecorder recorder_;
};

TEST_F(LiveScreenTest, fields_show_their_values_once_monitoring_delivers_them) {
    writeFields();
    valuesReady();
    EXPECT_TRUE(run());
    ASSERT_GE(recorder_.rows.size(), 2U);
    // On the first pass the fields are already cleared but not yet filled: one dot, 8 blanks, two
    // dots, 6 blanks, two dots, 6 blanks and 15 dots make up the 40 columns.
    EXPECT_EQ(recorder_.rows.front(), "." + std::string(8, ' ') + ".." + std::string(6, ' ') +
                                          ".." + std::string(6, ' ') + std::string(15, '.'));
    // The second pass has the values, each padded to its field: "21.5" with four blanks, "ER" with
    // four. The field tagged "0" receives no text and stays blank.
    EXPECT_EQ(recorder_.rows[1], ".21.5    ..ER    ..      ...............");
    EXPECT_NE(recorder_.status[1].find("Oven line"), std::string::npos);
    EXPECT_TRUE(reporter_.shown.empty());
}

TEST_F(LiveScreenTest, no_values_are_shown_before_monitoring_delivers_them) {
    writeFields();
    EXPECT_TRUE(run());
    // Each recorded pass is searched, as the value could otherwise slip in on a later one.
    for (const std::string& row : recorder_.rows) {
        EXPECT_EQ(row.find("21.5"), std::string::npos);
    }
}

TEST_F(LiveScreenTest, the_screen_is_put_back_after_esc) {
    writeFields();
    valuesReady();
    // Row 3 is compared because both the screen's dots and the fields overwrite it during the
    // display.
    const std::string before = ReadScreenText(machine_.screen, kFieldRow, 1, 40);
    run();
    EXPECT_EQ(ReadScreenText(machine_.screen, kFieldRow, 1, 40), before);
}

TEST_F(LiveScreenTest, a_missing_screen_or_field_file_is_reported) {
    writeFields();
    EXPECT_FALSE(run("OTHER"));
    // An unknown library gives the same message as an unknown screen. This call and the two below
    // queue no keys, because each has to fail before the display waits.
    EXPECT_FALSE(RunLiveScreen(parts_, "C:\\SCREENS\\NONE.QS1", "PLANT"));
    std::filesystem::remove(home_ / "SCREENS" / "PLANT.FR1");
    EXPECT_FALSE(RunLiveScreen(parts_, "C:\\SCREENS\\USER.QS1", "PLANT"));
    // The first byte holds the number of fields, so a file of zeros claims none. It is reported
    // like a missing file, not like a damaged one.
    writeFile("PLANT.FR1", std::string(64, '\0'));
    EXPECT_FALSE(RunLiveScreen(parts_, "C:\\SCREENS\\USER.QS1", "PLANT"));
    EXPECT_EQ(reporter_.shown,
              (std::vector<std::string>{"Screen does not exist. ", "Screen does not exist. ",
                                        "Can't find the file C:\\SCREENS\\PLANT.FR1.",
                                        "Can't find the file C:\\SCREENS\\PLANT.FR1."}));
}

TEST_F(LiveScreenTest, a_damaged_field_file_is_reported_as_unreadable) {
    FormDefinition one;
    one.fields.push_back(field(2, 9, "1(1,2)"));
    std::string bytes = EncodeFormDefinition(one);
    // The claimed count now reaches past the end of the data. The reader has to notice this and
    // give its own message instead of the one for a missing file.
    bytes[0] = 5;  // five fields claimed, one held
    writeFile("PLANT.FR1", bytes);
    EXPECT_FALSE(run());
    ASSERT_EQ(reporter_.shown.size(), 1U);
    EXPECT_EQ(reporter_.shown[0],
              "The file C:\\SCREENS\\PLANT.FR1 is damaged and cannot be read. ");
}

TEST_F(LiveScreenTest, a_field_file_cut_short_anywhere_is_never_read) {
    writeFields();
    // The complete bytes are kept in memory because the loop overwrites the file on each turn.
    const std::string whole = bytesOf("PLANT.FR1");
    // Tries each proper prefix, from the empty file to one byte short of the whole. Each attempt
    // must give exactly one message, so the total equals the file's length.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        writeFile("PLANT.FR1", whole.substr(0, length));
        EXPECT_FALSE(RunLiveScreen(parts_, "C:\\SCREENS\\USER.QS1", "PLANT")) << length;
    }
    EXPECT_EQ(reporter_.shown.size(), whole.size());
}

}  // namespace
}  // namespace vtx
