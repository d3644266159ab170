#include "storage/index_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "storage/data_files.h"
#include "storage/record_text.h"
#include "support/file_services.h"
#include "temp_directory.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

constexpr int kDas8 = 1;

class IndexFileTest : public ::testing::Test {
  protected:
    IndexFileTest()
        : home_(MakeTempDirectory("vantrix-index")), disk_(home_), files_(disk_, errors_, facts_) {}
    ~IndexFileTest() override { fs::remove_all(home_); }

    int openWith(const std::string& name, const std::string& bytes) {
        std::ofstream(home_ / name, std::ios::binary) << bytes;
        return files_.OpenFile("C:\\" + name);
    }
    static std::string entry(const std::string& time, std::int32_t record) {
        return IndexEntryText("12/01/93", time, "9312mo", record);
    }
    static std::string record(const std::string& time) {
        return DataRecordText("12/01/93", time, std::vector<ChannelEntry>(17));
    }

    fs::path home_;
    Disk disk_;
    FileErrors errors_;
    HostFacts facts_;
    FileServices files_;
};

TEST_F(IndexFileTest, WholeEntriesParseAndATornLastOneDoesNotCount) {
    const std::string first = entry("10:00:00", 3);
    struct Case {
        std::string second;
        std::int32_t count;
        bool reads;
        std::int32_t record;
    };
    const std::vector<Case> cases = {
        {entry("10:01:00", 4) + kEndOfFile, 2, true, 4},
        {entry("10:01:00", 12345), 2, true, 12345},
        {entry("10:01:00", 123456), 2, true, 123456},
        {entry("10:01:00", 4).substr(0, 28), 1, false, 0},
        {std::string(1, kEndOfFile), 1, false, 0},
        {std::string(29, '\0'), 2, false, 0},
        {"12/01/9310:01:009312mo  4 4\n\r", 2, false, 0},
        {"12/01/9310:01:009312mo 0\n\r   ", 2, false, 0},
    };
    for (const Case& c : cases) {
        const int handle = openWith("DSIndex.1", first + c.second);
        ASSERT_GE(handle, 0);
        IndexEntry read;
        EXPECT_EQ(IndexEntryCount(files_, handle), c.count) << c.second;
        EXPECT_EQ(ReadIndexEntry(files_, handle, 2, read), c.reads) << c.second;
        EXPECT_EQ(read.Record, c.record) << c.second;
        ASSERT_TRUE(ReadIndexEntry(files_, handle, 1, read));
        EXPECT_EQ(read.Date, "12/01/93");
        EXPECT_EQ(read.Time, "10:00:00");
        EXPECT_EQ(read.FileCode, "9312mo");
        EXPECT_EQ(read.Record, 3);
        files_.CloseFile(handle);
    }
}

// The entry of 10:01 reached the disk but its record did not; the next append
// took record number 4 for 10:02.
TEST_F(IndexFileTest, EntryWhoseRecordWasLostFindsNoRecord) {
    const std::string headers(2 * record("").size(), ' ');
    const int data = openWith("DS9312mo.ds1", headers + record("10:00:00") + record("10:02:00"));
    const int index = openWith("DSIndex.1", entry("10:00:00", 3) + entry("10:01:00", 4) +
                                                entry("10:02:00", 4) + entry("10:03:00", 5));
    const std::vector<std::pair<std::int32_t, bool>> expected = {
        {1, true}, {2, false}, {3, true}, {4, false}};
    for (const auto& [number, found] : expected) {
        IndexEntry read;
        StoredRecord stored;
        ASSERT_TRUE(ReadIndexEntry(files_, index, number, read)) << "entry " << number;
        EXPECT_EQ(ReadIndexedRecord(files_, kDas8, data, read, stored), found)
            << "entry " << number;
        if (found) {
            EXPECT_EQ(stored.Time, read.Time) << "entry " << number;
        }
    }
}

}  // namespace
}  // namespace vtx
