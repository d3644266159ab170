/*
 * Searches a file on the virtual machine's disk for text and for index entries, and checks the
 * position that comes back. A test writes the file through its host path, and the search reads it
 * through its drive path, so the two must name the same file. Positions count from 1, with 0 for
 * no hit or a refused search and -1 for a missing file. Messages gather in the fixture's reporter,
 * which several tests compare as well.
 */
#include "storage/text_search.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "storage/index_file.h"
#include "stored_review_fixture.h"
#include "support/messages/message_table.h"

namespace vtx {
namespace {

class TextSearchTest : public testing::StoredReviewFixture {
  protected:
    void write(const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before a search opens the file.
        std::ofstream(home_ / "DATA1" / "FILE", std::ios::binary) << bytes;
    }
    std::int64_t find(std::string_view pattern, std::int64_t start = 1) {
        return FindText(parts_, kName, pattern, start);
    }
    static constexpr std::string_view kName = "C:\\DATA1\\FILE";
};

// "abc" at byte 4091 (across the first chunk's end), at 9000 and at 9100.
std::string filler() {
    std::string bytes(10000, '.');
    bytes.replace(4090, 3, "abc");
    bytes.replace(8999, 3, "abc");
    bytes.replace(9099, 3, "abc");
    return bytes;
}

TEST_F(TextSearchTest, FindsTheFirstMatchFromTheStartByteAcrossChunkBorders) {
    write(filler());
    struct Case {
        std::string_view pattern;
        std::int64_t start;
        std::int64_t found;
    };
    // The result is where the whole pattern begins: "..a" gives 4089, two bytes before the "a" at
    // 4091. A start on a match counts that match, while one byte later goes on to the next.
    const Case cases[] = {
        {"abc", 1, 4091},    {"abc", 4091, 4091}, {"abc", 4092, 9000},
        {"abc", 9001, 9100}, {"abc", 9101, 0},    {"..a", 1, 4089},
        {"xyz", 1, 0},       {"c..", 9100, 9102}, {"abc", 20000, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find(c.pattern, c.start), c.found) << c.pattern << " from " << c.start;
    }
    EXPECT_TRUE(reporter_.shown.empty());
}

TEST_F(TextSearchTest, ShortMemoryHalvesTheChunkAndTooLittleRefuses) {
    write(filler());
    for (std::int64_t memory : {4097, 3000, 1000, 100, 5}) {
        machine_.facts.freeMemory = memory;
        EXPECT_EQ(find("abc"), 4091) << memory;
        EXPECT_EQ(find("abc", 4092), 9000) << memory;
    }
    EXPECT_TRUE(reporter_.shown.empty());
    // Five bytes were still enough for the three-byte pattern; three are refused with one message
    // and the result 0.
    machine_.facts.freeMemory = 3;
    EXPECT_EQ(find("abc"), 0);
    EXPECT_EQ(reporter_.shown, std::vector<std::string>{MessageText(MessageModule::Display, 1)});
}

TEST_F(TextSearchTest, AFileThatCannotBeSearchedIsReported) {
    const std::string willNotOpen = std::string(kName) + " will not open.";
    EXPECT_EQ(find("abc"), -1);
    write("123456789");
    EXPECT_EQ(find("123"), 0);
    write("1234567890");
    EXPECT_EQ(find("12345678901"), 0);
    EXPECT_EQ(find("12"), 0);
    EXPECT_EQ(find("890"), 8);
    // Five searches leave four messages: the missing file, the nine-byte file, the pattern longer
    // than the file and the two-byte pattern. The hit on "890" adds none.
    EXPECT_EQ(reporter_.shown, std::vector<std::string>(4, willNotOpen));
}

// A chunk as long as the pattern still moves on by one byte each time.
TEST_F(TextSearchTest, AChunkAsLongAsThePatternAlwaysAdvances) {
    write("0123456789abcdef");
    const int handle = parts_.files.OpenFile(kName);
    EXPECT_EQ(SearchOpenFile(parts_.files, handle, 16, "cdef", 1, 4), 13);
    EXPECT_EQ(SearchOpenFile(parts_.files, handle, 16, "cdeg", 1, 4), 0);
    EXPECT_EQ(SearchOpenFile(parts_.files, handle, 16, "89ab", 3, 4), 9);
    parts_.files.CloseFile(handle);
}

// Only a match where an entry starts names one: the date and time of a
// damaged first entry's bytes are passed over.
TEST_F(TextSearchTest, AnIndexEntryIsFoundOnlyWhereAnEntryStarts) {
    const std::string entry = IndexEntryText("12/22/26", "10:00:00", "2612mo", 3);
    // Four filler bytes and 25 entry bytes take up the place of entry 1, so its date sits four
    // bytes off an entry start and the first whole entry is number 2.
    write("xxxx" + entry.substr(0, 25) + entry +
          IndexEntryText("12/22/26", "10:01:00", "2612mo", 4));
    EXPECT_EQ(FindIndexEntry(parts_, kName, "12/22/26", "10:00:00"), 2);
    EXPECT_EQ(FindIndexEntry(parts_, kName, "12/22/26", ""), 2);
    EXPECT_EQ(FindIndexEntry(parts_, kName, "12/22/26", "", 3), 3);
    EXPECT_EQ(FindIndexEntry(parts_, kName, "12/22/26", "10:02:00"), 0);
    EXPECT_EQ(FindIndexEntry(parts_, "C:\\DATA1\\NONE", "12/22/26", ""), -1);
}

}  // namespace
}  // namespace vtx
