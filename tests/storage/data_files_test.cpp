#include "acquisition/card_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program_fixture.h"
#include "app/system.h"
#include "calc/resultant_record.h"
#include "storage/index_file.h"
#include "storage/month_dir.h"
#include "storage/record_text.h"

namespace vtx {
namespace {

// A test with one DAS-8 card whose data lives in C:\DATA\, on 1 December 1993.
class DataFilesTest : public testing::ProgramFixture {
  protected:
    DataFilesTest() : machine_(vm().machine()), system_(machine_, "") {
        std::filesystem::create_directory(home() / "DATA");
        system_.global.DataDir = "C:\\DATA\\";
        system_.cards.Das8.recreate(1);
        EXPECT_TRUE(ResolveMonthDir(system_));
        feedKeys(std::vector<std::string>(4, "\r"));
    }

    Das8Card& das() { return system_.cards.Das8.at(1); }
    RecordStamp stamp(const std::string& time = "10:00:00") {
        system_.tick.RecordTime = time;
        return CycleStamp(system_);
    }
    std::string dataFile() const { return readFile("DATA/ym9312/DS9312mo.ds1"); }
    std::string indexFile() const { return readFile("DATA/DSIndex.1"); }

    StoredRecord readBack(int cardType, const std::string& path, std::int32_t record) {
        StoredRecord stored;
        const int handle = system_.files.OpenFile(path);
        EXPECT_GE(handle, 0) << path;
        EXPECT_TRUE(ReadDataRecord(system_.files, cardType, handle, record, stored)) << path;
        system_.files.CloseFile(handle);
        return stored;
    }

    Machine machine_;
    System system_;
};

TEST_F(DataFilesTest, FirstWriteOfTheMonthStartsWithTheHeaders) {
    das().settings.Names.at(1) = "Temp1  ";
    das().parameters.at(1).Units = "deg C   ";
    das().values.at(1).Full = 12.5F;
    ASSERT_TRUE(AppendCardRecord(system_, 1, 1, stamp()));

    const std::string data = dataFile();
    ASSERT_EQ(data.size(), 3U * 211U + 1U);
    EXPECT_EQ(data.substr(0, 33), "\"Date\",    \"Time\",    \"Temp1  \", ");
    EXPECT_EQ(data.substr(211, 33), "\"    \",    \"    \",    \"deg C   \",");
    EXPECT_EQ(data.substr(422, 33), "\"12/01/93\",\"10:00:00\",12.5     , ");
    EXPECT_EQ(data.substr(631, 3), std::string("\n\r") + kEndOfFile);
    EXPECT_EQ(indexFile(), IndexEntryText("12/01/93", "10:00:00", "9312mo", 3) + kEndOfFile);
}

TEST_F(DataFilesTest, NextAppendOverwritesTheEndMarker) {
    ASSERT_TRUE(AppendCardRecord(system_, 1, 1, stamp("10:00:00")));
    das().values.at(1).Full = -0.25F;
    ASSERT_TRUE(AppendCardRecord(system_, 1, 1, stamp("10:01:00")));

    EXPECT_EQ(dataFile().size(), 4U * 211U + 1U);
    EXPECT_EQ(indexFile(), IndexEntryText("12/01/93", "10:00:00", "9312mo", 3) +
                               IndexEntryText("12/01/93", "10:01:00", "9312mo", 4) + kEndOfFile);
    const StoredRecord stored = readBack(1, "C:\\DATA\\ym9312\\DS9312mo.ds1", 4);
    EXPECT_EQ(stored.Date, "12/01/93");
    EXPECT_EQ(stored.Time, "10:01:00");
    ASSERT_EQ(stored.Channels.size(), 17U);
    EXPECT_EQ(stored.Channels[0], "-.25");
    EXPECT_EQ(stored.Channels[1], "NA");
}

TEST_F(DataFilesTest, SlotsTakenByTheExp16AndUnusedSlotsStoreMarkers) {
    system_.settings.Exp16Count = 1;
    system_.cards.Exp16.recreate(1);
    system_.cards.Exp16.at(1).settings.DasChannel = 3;
    das().settings.EndChannel = 8;
    ASSERT_TRUE(AppendCardRecord(system_, 1, 1, stamp()));

    const std::vector<std::string> expected = {"0",  "0",   "EXP", "0",   "0",   "0",
                                               "0",  "EXP", "EXP", "EXP", "EXP", "EXP",
                                               "NA", "NA",  "NA",  "NA",  "NA"};
    EXPECT_EQ(readBack(1, "C:\\DATA\\ym9312\\DS9312mo.ds1", 3).Channels, expected);
    EXPECT_EQ(dataFile().substr(422 + 3 * 11, 11), "0        , ");
    EXPECT_EQ(dataFile().substr(422 + 4 * 11, 11), "\"EXP\",     ");
}

TEST_F(DataFilesTest, ResultantFileHasOneHeaderRecord) {
    system_.settings.ResultsKey = "Y";
    system_.resultants.Results.at(16).Full = 3.5F;
    ASSERT_TRUE(AppendResultantRecord(system_, stamp()));

    EXPECT_EQ(readFile("DATA/ym9312/RS9312mo.rs1").size(), 2U * 200U + 1U);
    EXPECT_EQ(readFile("DATA/RSIndex.1"),
              IndexEntryText("12/01/93", "10:00:00", "9312mo", 2) + kEndOfFile);
    EXPECT_EQ(readBack(7, "C:\\DATA\\ym9312\\RS9312mo.rs1", 2).Channels.back(), "3.5");
}

TEST_F(DataFilesTest, EntryAfterAHundredIsNumberOneHundredAndOne) {
    std::string index;
    for (int e = 1; e <= 100; ++e) {
        index += IndexEntryText("11/30/93", "09:00:00", "9311mo", e);
    }
    writeFile("DATA/DSIndex.1", index + kEndOfFile);
    ASSERT_EQ(indexFile().size(), 2901U);
    ASSERT_TRUE(AppendCardRecord(system_, 1, 1, stamp()));

    const std::string grown = indexFile();
    ASSERT_EQ(grown.size(), 101U * 29U + 1U);
    EXPECT_EQ(grown.substr(2900, 29), IndexEntryText("12/01/93", "10:00:00", "9312mo", 3));
}

TEST_F(DataFilesTest, NewMonthGetsItsOwnDirectoryAndFile) {
    ASSERT_TRUE(AppendCardRecord(system_, 1, 1, stamp()));
    vm().clock.set(DateTime{1994, 1, 1, 0, 2, 0, 0});
    ASSERT_TRUE(ResolveMonthDir(system_));
    ASSERT_TRUE(AppendCardRecord(system_, 1, 1, stamp("00:02:00")));

    EXPECT_EQ(readFile("DATA/ym9401/DS9401mo.ds1").size(), 3U * 211U + 1U);
    EXPECT_EQ(indexFile().substr(29, 29), IndexEntryText("01/01/94", "00:02:00", "9401mo", 3));
}

TEST_F(DataFilesTest, UnopenableIndexIsReportedAndNothingMoreWritten) {
    system_.global.DataDir = "C:\\MISSING\\";
    std::string shown;
    feedKeys({"\r"}, [&shown](std::size_t, const TextScreen& screen) {
        for (int row = 1; row <= screen.rows(); ++row) {
            shown += rowText(screen, row);
        }
    });
    EXPECT_FALSE(AppendCardRecord(system_, 1, 1, stamp()));
    EXPECT_NE(shown.find("Cannot open acquisition index file C:\\MISSING\\DSIndex.1"),
              std::string::npos);
    EXPECT_EQ(dataFile().size(), 3U * 211U + 1U);
}

TEST_F(DataFilesTest, FileLeftWithoutHeadersGetsThemBeforeItsFirstRecord) {
    std::filesystem::create_directory(home() / "DATA" / "ym9312");
    writeFile("DATA/ym9312/DS9312mo.ds1", "");
    ASSERT_TRUE(AppendCardRecord(system_, 1, 1, stamp()));

    EXPECT_EQ(dataFile().substr(0, 7), "\"Date\",");
    EXPECT_EQ(indexFile(), IndexEntryText("12/01/93", "10:00:00", "9312mo", 3) + kEndOfFile);
}

TEST_F(DataFilesTest, CardTheTablesDoNotHoldWritesNothing) {
    EXPECT_FALSE(AppendCardRecord(system_, 1, 2, stamp()));
    EXPECT_FALSE(AppendCardRecord(system_, 6, 1, stamp()));
    EXPECT_FALSE(exists("DATA/DSIndex.2"));
}

}  // namespace
}  // namespace vtx
