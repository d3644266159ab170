/*
 * Stores CTM-05 records through AppendRecord and compares the CSV that ExportCardRecords makes of
 * them with the expected text, byte for byte. The records cross from December to January, so one
 * index leads to two month files. Later tests damage a file, narrow the range or leave the index
 * out. The last three tests call the cell, date and row helpers directly, without any stored
 * files.
 */
#include "storage/record_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "storage/data_files.h"
#include "stored_review_fixture.h"
#include "support/csv_writer.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

// One stored CTM-05 record (five channels) and the rows it gives, markers
// empty and as text.
struct RecordCase {
    RecordStamp stamp;
    std::vector<ChannelEntry> channels;
    std::string emptyMarkers;
    std::string textMarkers;
};

// An empty text makes the entry a number. A text such as NA is stored in place of the number
// beside it.
ChannelEntry value(float v) {
    return {v, ""};
}
const ChannelEntry kNa{0.0F, "NA"};
const ChannelEntry kExp{0.0F, "EXP"};

class RecordExportTest : public testing::StoredReviewFixture {
  protected:
    static constexpr int kCtm05 = 4;

    // Appends the records through the program's own append, each into the
    // month directory of its file code.
    void append(const std::vector<RecordCase>& cases) {
        // The degree sign is split from the C after it because C is a hex digit and would be read
        // as part of the \xF8 escape.
        CardContents contents;
        contents.names = {"Flow", "Temp in",
                          "\xF8"
                          "C max",
                          "P4", "P5"};
        contents.units = {"l/s",
                          "\xF8"
                          "C",
                          "", "", ""};
        for (const RecordCase& c : cases) {
            // The first four characters of the file code choose the month: 2612mo goes to ym2612,
            // 2701mo to ym2701. MonthDir has to follow before each append, or the January records
            // would land in December's directory.
            const std::string yymm = c.stamp.FileCode.substr(0, 4);
            fs::create_directories(home_ / "DATA1" / ("ym" + yymm));
            parts_.global.MonthDir = "C:\\DATA1\\ym" + yymm + "\\";
            contents.channels = c.channels;
            // A failed assertion leaves this helper but not the test that called it, which goes on
            // with fewer records.
            ASSERT_TRUE(AppendRecord(parts_, kCtm05, 1, c.stamp, contents)) << c.stamp.Time;
        }
    }

    ExportResult exportAll(const CsvOptions& options, std::string& csv,
                           const ExportRange& range = {}) {
        // Pieces are added to whatever csv already holds, so callers pass an empty string.
        return ExportCardRecords(parts_, kCtm05, 1, range, options, [&](std::string_view piece) {
            csv += piece;
            return true;
        });
    }

    const std::vector<RecordCase> cases_ = {
        {{"12/31/26", "23:59:00", "2612mo"},
         {value(12.5F), value(-0.5F), kNa, kExp, value(1.5e20F)},
         "2026-12-31 23:59:00,12.5,-0.5,,,1.5E+20\r\n",
         "2026-12-31 23:59:00,12.5,-0.5,NA,EXP,1.5E+20\r\n"},
        {{"01/01/27", "00:00:00", "2701mo"},
         {value(0.0F), value(1e-7F), value(-3.25e-12F), value(1234567.0F), kNa},
         "2027-01-01 00:00:00,0,1E-07,-3.25E-12,1234567,\r\n",
         "2027-01-01 00:00:00,0,1E-07,-3.25E-12,1234567,NA\r\n"},
        {{"01/01/27", "00:01:00", "2701mo"},
         {value(-1e20F), value(0.001F), kExp, kExp, value(100.0F)},
         "2027-01-01 00:01:00,-1E+20,0.001,,,100\r\n",
         "2027-01-01 00:01:00,-1E+20,0.001,EXP,EXP,100\r\n"},
    };
    // Names and units are code page 437 in the files, UTF-8 in the table.
    const std::string names_ = "Date and time,Flow,Temp in,\u00B0C max,P4,P5\r\n";
};

TEST_F(RecordExportTest, RecordsGiveOneRowEachAcrossMidnightAndTheMonth) {
    append(cases_);
    // The marker setting changes the NA and EXP cells alone, so the numbers must come out the same
    // in both rounds.
    for (const MarkerCells markers : {MarkerCells::Empty, MarkerCells::Text}) {
        std::string expected = names_;
        for (const RecordCase& c : cases_) {
            expected += markers == MarkerCells::Empty ? c.emptyMarkers : c.textMarkers;
        }
        std::string csv;
        const ExportResult result = exportAll({false, markers}, csv);
        EXPECT_TRUE(result.done);
        EXPECT_EQ(result.rows, 3);
        EXPECT_TRUE(result.skipped.empty());
        EXPECT_EQ(csv, expected);
    }
}

TEST_F(RecordExportTest, UnitsRowComesUnderTheNames) {
    append({cases_[0]});
    std::string csv;
    exportAll({true, MarkerCells::Empty}, csv);
    // The units row begins with an empty cell under the date and time, then has one cell for each
    // of the five channels.
    EXPECT_EQ(csv, names_ + ",l/s,\u00B0C,,,\r\n" + cases_[0].emptyMarkers);
}

TEST_F(RecordExportTest, TornLastRecordIsSkippedAndNamed) {
    append(cases_);
    const fs::path data = home_ / "DATA1" / "ym2701" / "CT2701mo.ct1";
    // The last record lost its end: a write that never finished.
    fs::resize_file(data, fs::file_size(data) - 30);
    std::string csv;
    const ExportResult result = exportAll({}, csv);
    EXPECT_TRUE(result.done);
    EXPECT_EQ(csv, names_ + cases_[0].emptyMarkers + cases_[1].emptyMarkers);
    ASSERT_EQ(result.skipped.size(), 1U);
    // The number in the note is the position in the index. The torn record is the second one in
    // January's file but entry 3 of CTIndex.1.
    EXPECT_NE(result.skipped[0].find("entry 3 of C:\\DATA1\\CTIndex.1 (01/01/27 00:01:00)"),
              std::string::npos)
        << result.skipped[0];
}

TEST_F(RecordExportTest, RangeKeepsTheRecordsBetweenItsBounds) {
    append(cases_);
    std::string csv;
    // Both bounds are written as ISO text. The lower one equals the time of the second record,
    // which shows that it is inclusive; 23:59:00 and 00:01:00 fall outside.
    const ExportResult result =
        exportAll({}, csv, {1, 0, "2027-01-01 00:00:00", "2027-01-01 00:00:59"});
    EXPECT_EQ(result.rows, 1);
    EXPECT_EQ(csv, names_ + cases_[1].emptyMarkers);
}

// Nothing has been appended, so there is no index. Not even the names row may be written before
// that is noticed.
TEST_F(RecordExportTest, MissingIndexIsReportedAndNothingWritten) {
    std::string csv;
    EXPECT_FALSE(exportAll({}, csv).done);
    EXPECT_TRUE(csv.empty());
    ASSERT_EQ(reporter_.shown.size(), 1U);
    EXPECT_NE(reporter_.shown[0].find("CTIndex.1"), std::string::npos);
}

// Numbers are put in one form: -.5 gains its zero, the D exponent becomes E and blanks are
// trimmed. Whatever does not read as a finite number, such as 1.2.3 or inf, is treated as a
// marker.
TEST(ExportCellTest, StoredTextsBecomePlainNumbersOrMarkers) {
    struct Case {
        std::string_view stored;
        std::string_view empty;
        std::string_view text;
    };
    const std::vector<Case> cases = {
        {"12.5", "12.5", "12.5"},    {"-.5", "-0.5", "-0.5"},
        {".25", "0.25", "0.25"},     {"1.5E+20", "1.5E+20", "1.5E+20"},
        {"1D+17", "1E+17", "1E+17"}, {"NA", "", "NA"},
        {"EXP", "", "EXP"},          {"*******", "", "*******"},
        {" 7 ", "7", "7"},           {"inf", "", "inf"},
        {"1.2.3", "", "1.2.3"},
    };
    for (const Case& c : cases) {
        for (const MarkerCells markers : {MarkerCells::Empty, MarkerCells::Text}) {
            // The text already in the cell string must survive, since the function appends.
            std::string cell = "x,";
            AppendExportCell(cell, c.stored, markers);
            EXPECT_EQ(cell, "x," + std::string(markers == MarkerCells::Empty ? c.empty : c.text))
                << c.stored;
        }
    }
}

// Two-digit years turn at 66: 66 gives 1966 and 65 gives 2065. An impossible date or time, or an
// empty time, gives an empty string.
TEST(CsvWriterTest, DateTimesAreIsoWithFourDigitYears) {
    struct Case {
        std::string_view date;
        std::string_view time;
        std::string_view iso;
    };
    const std::vector<Case> cases = {
        {"12/31/26", "23:59:59", "2026-12-31 23:59:59"},
        {"01/01/66", "00:00:00", "1966-01-01 00:00:00"},
        {"12/31/65", "12:00:00", "2065-12-31 12:00:00"},
        {"02/29/28", "01:02:03", "2028-02-29 01:02:03"},
        {"02/30/27", "01:02:03", ""},
        {"12/31/26", "24:00:00", ""},
        {"12/31/26", "12:60:00", ""},
        {"12/31/26", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsoDateTime(c.date, c.time), c.iso) << c.date << " " << c.time;
    }
}

// A comma, a quote, a line break or a leading blank calls for quotes, and inner quotes are
// doubled. An empty field stays bare.
TEST(CsvWriterTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
    std::string row;
    AppendCsvRow(row, {"plain", "a,b", "say \"x\"", "two\nlines", " padded", ""});
    EXPECT_EQ(row, "plain,\"a,b\",\"say \"\"x\"\"\",\"two\nlines\",\" padded\",\r\n");
}

}  // namespace
}  // namespace vtx
