/*
 * Exports stored records by pressing F2 in the running stored table and then reads the CSV file
 * from disk. The constructor stores the records and hooks the keyboard; review sets the window and
 * the number of F2 presses; poll plays them and ends the table with Esc. Messages go to a reporter
 * that records them and answers questions, which lets a test decide whether an existing file is
 * replaced.
 */
#include "display/stored_export.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "acquisition/card_tables.h"
#include "display/stored_table.h"
#include "display_fixture.h"
#include "storage/stored_review_fixture.h"
#include "support/keys.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

// Twenty CTM-05 records of card 1 from 10:00 on 12/22/26 in a stored table
// whose keys are F2 presses, the operator's answer to a question given.
class StoredExportTest : public testing::DisplayFixture {
  protected:
    class AnsweringReporter : public testing::RecordingReporter {
      public:
        // Records the message first, then gives the prepared answer to questions only; other kinds
        // get an empty one.
        MessageAnswer ShowMessage(std::string_view text, int kind) override {
            testing::RecordingReporter::ShowMessage(text, kind);
            return {kind == message_kind::kQuestion ? answer : std::string(), false};
        }
        std::string answer = "N";
    };

    // The table needs the program's forms and screen library in the home directory, and the month
    // directory has to exist before the records are appended.
    StoredExportTest() {
        for (const char* file : {"Forms.Fr", "ScrLib.QSL"}) {
            fs::copy_file(fs::path(VANTRIX_HOME_DIR) / file, home_ / file);
        }
        parts_.reporter = &answering_;
        parts_.global.MonthDir = "C:\\DATA1\\ym2612\\";
        fs::create_directories(home_ / "DATA1" / "ym2612");
        // Record n lies at minute n - 1 and holds n + c / 10 in channel c, so record 6, at 10:05,
        // starts with 6.1.
        testing::AppendMinuteRecords(parts_, card_type::kCtm05, 5, 20,
                                     [](int n, int c) { return n + c / 10.0F; });
        vm_.keyboard.setPollHook([this](std::chrono::milliseconds) { return poll(); });
    }

    // Once the presses are used up each further poll gives Esc, so the table cannot wait forever.
    std::optional<std::string> poll() {
        if (presses_ == 0) {
            return std::string(1, key::kEsc);
        }
        --presses_;
        // The scan codes of F1 and F2 follow each other.
        return key::extended(key::scan::kF1 + 1);
    }

    // The stored table from 10:05 to 10:09, F2 pressed `presses` times.
    void review(int presses) {
        presses_ = presses;
        WindowSettings settings;
        settings.cardType = card_type::kCtm05;
        settings.range = WindowRange::InitialToFinal;
        settings.initialDate = "12/22/26";
        settings.initialTime = "10:05:00";
        settings.finalDate = "12/22/26";
        settings.finalTime = "10:09:00";
        ASSERT_TRUE(RunStoredTable(parts_, settings));
    }

    // The file name carries the card and the window's initial date and time. A file that does not
    // exist reads as an empty string, and binary mode keeps the "\r\n" line ends visible to the
    // comparison.
    std::string exported() const {
        std::ifstream file(home_ / "DATA1" / "Export" / "CT1-20261222-100500.csv",
                           std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    AnsweringReporter answering_;
    int presses_ = 0;
};

TEST_F(StoredExportTest, F2WritesTheWindowsRangeIntoTheExportFolder) {
    review(1);
    // Both ends of the window count: 10:05 to 10:09 gives five records. The second line leaves the
    // time column empty.
    EXPECT_EQ(exported(),
              "Date and time,PT1,PT2,PT3,PT4,PT5\r\n"
              ",U1,U2,U3,U4,U5\r\n"
              "2026-12-22 10:05:00,6.1,6.2,6.3,6.4,6.5\r\n"
              "2026-12-22 10:06:00,7.1,7.2,7.3,7.4,7.5\r\n"
              "2026-12-22 10:07:00,8.1,8.2,8.3,8.4,8.5\r\n"
              "2026-12-22 10:08:00,9.1,9.2,9.3,9.4,9.5\r\n"
              "2026-12-22 10:09:00,10.1,10.2,10.3,10.4,10.5\r\n");
    ASSERT_EQ(answering_.shown.size(), 1U);
    EXPECT_EQ(answering_.shown[0],
              "5 records were exported to C:\\DATA1\\Export\\CT1-20261222-100500.csv.");
}

TEST_F(StoredExportTest, AnExistingFileIsWrittenOverOnlyWhenTheOperatorSaysSo) {
    fs::create_directories(home_ / "DATA1" / "Export");
    std::ofstream(home_ / "DATA1" / "Export" / "CT1-20261222-100500.csv") << "kept";
    // The reporter still answers "N", so the old content stays, and the question is the only
    // message: no export may be announced.
    review(1);
    EXPECT_EQ(exported(), "kept");
    ASSERT_EQ(answering_.shown.size(), 1U);
    EXPECT_NE(answering_.shown[0].find("exists"), std::string::npos);

    answering_.answer = "Y";
    // The same window leads to the same file name, so the question comes up again and this time
    // lets the export replace the file.
    review(1);
    EXPECT_EQ(exported().substr(0, 14), "Date and time,");
}

}  // namespace
}  // namespace vtx
