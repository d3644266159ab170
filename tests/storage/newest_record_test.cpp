/*
 * Writes small index and data files by hand and checks how the newest record is reached through
 * them. The last index entry gives a time and a record number, and the number gives the place in
 * the month's data file. Index and data are written by separate helpers, so a test can leave one
 * out or make the two disagree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/virtual_machine.h"
#include "storage/data_files.h"
#include "storage/index_file.h"
#include "storage/record_layout.h"
#include "storage/record_text.h"
#include "storage/storage_parts.h"
#include "temp_directory.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

constexpr int kDas8 = 1;

// A DAS-8 index in C:\DATA1 whose entries name records of the month
// directory ym2612.
class NewestRecordTest : public ::testing::Test {
  protected:
    // The members are built in the order they are declared: the machine comes from vm_, and parts_
    // takes that machine.
    NewestRecordTest()
        : home_(MakeTempDirectory("vantrix-newest")),
          vm_(home_),
          machine_(vm_.machine()),
          parts_(machine_, "") {
        parts_.global.DataDir = "C:\\DATA1\\";
        fs::create_directories(home_ / "DATA1" / "ym2612");
    }
    ~NewestRecordTest() override { fs::remove_all(home_); }

    // Each call replaces the whole index, so a test can go from no entries to one.
    void writeIndex(const std::vector<std::pair<std::string, std::int32_t>>& entries) {
        std::ofstream index(home_ / "DATA1" / "DSIndex.1", std::ios::binary);
        for (const auto& [time, record] : entries) {
            index << IndexEntryText("12/22/26", time, "2612mo", record);
        }
        // With no entries the file holds just this end mark, which must still count as no index.
        index << '\x1a';
    }
    // Record `record` of the month's data file, the bytes before it left as
    // the file system fills them.
    void writeRecord(std::int32_t record, const std::string& time, const std::string& value) {
        std::vector<ChannelEntry> channels(17);
        channels[0].value = std::stof(value);
        const std::string text = DataRecordText("12/22/26", time, channels);
        const fs::path path = home_ / "DATA1" / "ym2612" / "DS2612mo.ds1";
        // Opening for reading and writing does not create a file, so an empty one is made first.
        if (!fs::exists(path)) {
            std::ofstream{path};
        }
        std::fstream patch(path, std::ios::binary | std::ios::in | std::ios::out);
        // Records count from 1 and are 211 bytes long, so record 4 starts at byte 633.
        patch.seekp(static_cast<std::streamoff>(record - 1) *
                    RecordLayoutOf(kDas8)->recordLength());
        patch << text;
    }

    fs::path home_;
    VirtualMachine vm_;
    Machine machine_;
    StorageParts parts_;
};

TEST_F(NewestRecordTest, TheLastEntryNamesTheRecordEvenPastRecord9999) {
    writeIndex({{"10:00:00", 3}, {"10:01:00", 12345}});
    writeRecord(12345, "10:01:00", "42.5");
    StoredRecord record;
    ASSERT_EQ(ReadNewestRecord(parts_, kDas8, 1, record), NewestRecord::Read);
    EXPECT_EQ(record.Time, "10:01:00");
    ASSERT_FALSE(record.Channels.empty());
    EXPECT_EQ(record.Channels[0], "42.5");
}

TEST_F(NewestRecordTest, AMissingIndexOrRecordIsTold) {
    StoredRecord record;
    EXPECT_EQ(ReadNewestRecord(parts_, kDas8, 1, record), NewestRecord::NoIndex);
    writeIndex({});
    EXPECT_EQ(ReadNewestRecord(parts_, kDas8, 1, record), NewestRecord::NoIndex);
    writeIndex({{"10:00:00", 4}});
    EXPECT_EQ(ReadNewestRecord(parts_, kDas8, 1, record), NewestRecord::NoRecord);
    // Record 4 is now there, but its 09:59:00 does not match the entry's 10:00:00.
    writeRecord(4, "09:59:00", "1");
    EXPECT_EQ(ReadNewestRecord(parts_, kDas8, 1, record), NewestRecord::NoRecord)
        << "the record carries another time";
}

// Positions count from 1 and 0 means not found. An empty time matches on the date alone, and a
// start at 3 passes over the first 10:01:00.
TEST_F(NewestRecordTest, TheSearchFindsTheFirstEntryOfADateAndTime) {
    writeIndex({{"10:00:00", 3}, {"10:01:00", 4}, {"10:01:00", 5}, {"10:02:00", 6}});
    const std::string index = "C:\\DATA1\\DSIndex.1";
    EXPECT_EQ(FindIndexEntry(parts_, index, "12/22/26", "10:01:00"), 2);
    EXPECT_EQ(FindIndexEntry(parts_, index, "12/22/26", "10:01:00", 3), 3);
    EXPECT_EQ(FindIndexEntry(parts_, index, "12/22/26", ""), 1);
    EXPECT_EQ(FindIndexEntry(parts_, index, "12/23/26", ""), 0);
}

}  // namespace
}  // namespace vtx
