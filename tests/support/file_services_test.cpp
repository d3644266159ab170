/*
 * Runs FileServices against a real temporary directory that serves as drive C, so a test can
 * compare what a call returns, the error number it leaves and the bytes on disk. The fixture gives
 * each test a fresh directory, and its put and contents helpers reach the host files directly,
 * past the services under test. The error number belongs to the latest call, so a test reads it
 * before making another. Faults are provoked by bad arguments, by a file size limit, by an unready
 * drive and by a power loss set on the Disk.
 */
#include "support/file_services.h"
#include "file_size_limit.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vtx {
namespace {

namespace fs = std::filesystem;

class FileServicesTest : public ::testing::Test {
  protected:
    FileServicesTest()
        : install_(makeInstallDir()), disk_(install_), files_(disk_, errors_, facts_) {}
    // Open handles are closed before the directory goes. The error_code overload reports a failed
    // removal instead of throwing, and an exception leaving a destructor would end the whole test
    // program.
    ~FileServicesTest() override {
        disk_.closeAll();
        std::error_code ignored;
        fs::remove_all(install_, ignored);
    }

    static fs::path makeInstallDir() { return vtx::MakeTempDirectory("vtx-files"); }

    void put(const std::string& name, const std::string& bytes) {
        // Opening truncates, so a second put replaces the file. The temporary stream is destroyed
        // at the end of the statement, which flushes and closes it before a service opens the
        // name.
        std::ofstream(install_ / name, std::ios::binary) << bytes;
    }
    std::string contents(const std::string& name) {
        std::ifstream in(install_ / name, std::ios::binary);
        // A missing file also gives an empty string, so tests that care whether a file is there
        // ask fs::exists.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int number() const { return errors_.FileErrorNumber(); }

    fs::path install_;
    Disk disk_;
    FileErrors errors_;
    HostFacts facts_{0, 0, 500, "C:\\VANTRIX.EXE", 7};
    // Must stay the last member: members are built in the order of declaration, and this one is
    // constructed from the disk, errors and facts above it.
    FileServices files_;
};

TEST_F(FileServicesTest, RecordsLieAtTheirPositionsInTheFile) {
    ASSERT_TRUE(files_.CreateEmptyFile("C:\\REC.DAT"));
    const int handle = files_.OpenFile("c:\\rec.dat");
    ASSERT_GE(handle, 0);
    // A record begins at (number - 1) times its length, so record 3 of four bytes covers offsets 8
    // to 11 and makes the file 12 long. Record 2 is never written and reads as zero bytes.
    EXPECT_TRUE(files_.WriteRecord(handle, 3, "cccc"));
    EXPECT_TRUE(files_.WriteRecord(handle, 1, "aaaa"));
    EXPECT_EQ(files_.FileLength(handle), 12);
    std::string record(4, ' ');
    EXPECT_TRUE(files_.ReadRecord(handle, 3, record));
    EXPECT_EQ(record, "cccc");
    EXPECT_TRUE(files_.CloseFile(handle));
    // The explicit length keeps the embedded zero bytes; without it the expected string would end
    // after "aaaa".
    EXPECT_EQ(contents("REC.DAT"), std::string("aaaa\0\0\0\0cccc", 12));
}

TEST_F(FileServicesTest, RecordFaultsHaveTheirNumbersAndWriteNothing) {
    put("REC.DAT", "abcdef");
    const int handle = files_.OpenFile("REC.DAT");
    std::string empty;
    std::string pair(2, ' ');
    std::string four(4, ' ');
    EXPECT_FALSE(files_.WriteRecord(handle, 1, ""));
    EXPECT_EQ(number(), 83);
    EXPECT_FALSE(files_.ReadRecord(handle, 1, empty));
    EXPECT_EQ(number(), 83);
    EXPECT_FALSE(files_.WriteRecord(handle, 0, "zz"));
    EXPECT_EQ(number(), 63);
    // Two-byte record 3 starts at offset 4 and ends exactly at the end of the file, which is a
    // full read, and the success sets the number back to 0.
    EXPECT_TRUE(files_.ReadRecord(handle, 3, pair));
    EXPECT_EQ(number(), 0);
    // Four-byte record 2 also starts at offset 4, but only two bytes are left. The read fails with
    // 62 and still delivers those two.
    EXPECT_FALSE(files_.ReadRecord(handle, 2, four));
    EXPECT_EQ(number(), 62);
    EXPECT_EQ(four, "ef  ");
    files_.CloseFile(handle);
    EXPECT_EQ(contents("REC.DAT"), "abcdef");
}

TEST_F(FileServicesTest, AShortWriteIsNumber61) {
    ASSERT_TRUE(files_.CreateEmptyFile("FULL.DAT"));
    const int handle = files_.OpenFile("FULL.DAT");
    // Starts as true, so the false expected below can only come from the call. The limit object
    // lives only for the write and is gone before the results are checked.
    bool written = true;
    {
        const testing::FileSizeLimit limit(10);
        written = files_.WriteText(handle, std::string(20, 'x'));
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(number(), 61);
    files_.CloseFile(handle);
}

TEST_F(FileServicesTest, HandleZeroCannotBeSought) {
    EXPECT_FALSE(files_.SeekFile(0, 0));
    EXPECT_EQ(number(), 52);
}

struct LineCase {
    std::string file;
    std::vector<std::string> lines;
};

TEST_F(FileServicesTest, ReadLineSplitsAtLineEndsUntilTheEndOfTheFile) {
    // A break at the end of the file adds no empty line, while leading breaks do count as empty
    // lines. A lone carriage return inside a line is kept, but one that is the last byte of the
    // file is dropped. An empty file has no lines at all.
    const LineCase cases[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"unix\nlines", {"unix", "lines"}},
        {"\r\n\r\nx", {"", "", "x"}},
        {"bare\rcr\r\nend\r", {"bare\rcr", "end"}},
        {std::string(300, 'L') + "\r\nshort", {std::string(300, 'L'), "short"}},
        {"", {}},
    };
    for (const LineCase& c : cases) {
        put("LINES.TXT", c.file);
        const int handle = files_.OpenFile("LINES.TXT");
        std::vector<std::string> lines;
        std::string line;
        while (files_.ReadLine(handle, line)) {
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines) << "file " << ::testing::PrintToString(c.file);
        EXPECT_EQ(number(), 62) << "file " << ::testing::PrintToString(c.file);
        files_.CloseFile(handle);
    }
}

TEST_F(FileServicesTest, CopyFileCopiesThroughASmallBuffer) {
    put("SOURCE.DAT", "0123456789abcdef");
    // Sixteen bytes through a buffer of three take five full pieces and one of a single byte, so
    // the short last piece must not count as a failure.
    EXPECT_TRUE(files_.CopyFile("SOURCE.DAT", "COPY.DAT", 3));
    EXPECT_EQ(contents("COPY.DAT"), "0123456789abcdef");
    EXPECT_EQ(number(), 0);
}

TEST_F(FileServicesTest, ACopyThatFailsPartWayLeavesNoPartialFile) {
    put("SOURCE.DAT", std::string(100, 's'));
    bool copied = true;
    {
        // In pieces of 16 bytes, three fit below the limit at 48, and the fourth crosses it, so
        // the copy fails with data already written.
        const testing::FileSizeLimit limit(50);
        copied = files_.CopyFile("SOURCE.DAT", "COPY.DAT", 16);
    }
    EXPECT_FALSE(copied);
    EXPECT_EQ(number(), 61);
    EXPECT_FALSE(fs::exists(install_ / "COPY.DAT"));
    EXPECT_EQ(contents("SOURCE.DAT"), std::string(100, 's'));
}

TEST_F(FileServicesTest, AFileIsNeverCopiedOntoItself) {
    put("Keep.Dat", "precious");
    // The two spellings differ in drive and case but name one host file. Creating the target would
    // destroy the source, so equality has to be judged on the resolved file and not on the text.
    EXPECT_FALSE(files_.CopyFile("C:\\KEEP.DAT", "keep.dat", 512));
    EXPECT_EQ(number(), 75);
    EXPECT_EQ(contents("Keep.Dat"), "precious");
}

TEST_F(FileServicesTest, CopyingAMissingFileCreatesNothing) {
    EXPECT_FALSE(files_.CopyFile("NONE.DAT", "COPY.DAT", 512));
    EXPECT_EQ(number(), 53);
    EXPECT_FALSE(fs::exists(install_ / "COPY.DAT"));
}

// A whole file rewritten with the power lost after any number of
// operations or bytes is the old file or the new one, whole, never neither.
TEST_F(FileServicesTest, AFileWrittenWholeIsTheOldOrTheNewAfterAPowerLoss) {
    // The texts differ in length, 16 and 24 bytes, so a mixture or a cut-off rewrite equals
    // neither.
    const std::string before = "Initial Oven    ";
    const std::string after = "Initial Run2    Oven    ";
    for (const bool byOperations : {true, false}) {
        for (std::int64_t budget = 0; budget <= 40; ++budget) {
            SCOPED_TRACE(std::to_string(budget) + (byOperations ? " operations" : " bytes"));
            // Both limits are lifted first, so that only the one chosen below governs this round.
            disk_.setPowerLossAfter(std::nullopt);
            disk_.setPowerLossAfterOperations(std::nullopt);
            put("TestNum", before);
            if (byOperations) {
                disk_.setPowerLossAfterOperations(budget);
            } else {
                disk_.setPowerLossAfter(budget);
            }
            const bool written = files_.WriteFileInPlace("C:\\TestNum", after);
            // The return value is checked along with the bytes: true must mean the new text is in
            // place, and false that the old one is untouched.
            EXPECT_EQ(contents("TestNum"), written ? after : before);
        }
    }
    disk_.setPowerLossAfter(std::nullopt);
    disk_.setPowerLossAfterOperations(std::nullopt);
    EXPECT_TRUE(files_.WriteFileInPlace("C:\\TestNum", after));
    EXPECT_EQ(contents("TestNum"), after);
    EXPECT_FALSE(fs::exists(install_ / "TestNu$"));
}

TEST_F(FileServicesTest, ADriveThatIsNotReadyFailsWith71) {
    // The directory is never created, so D is a known letter whose drive is not ready. DriveValid
    // accepts it, while Q, which has no mapping, gets 77.
    disk_.mapDrive('D', install_ / "not-mounted");
    EXPECT_EQ(files_.OpenFile("D:\\DATA.DT1"), -1);
    EXPECT_EQ(number(), 71);
    EXPECT_EQ(files_.DiskFree('d'), -1);
    EXPECT_EQ(number(), 71);
    EXPECT_TRUE(files_.DriveValid('d'));
    EXPECT_EQ(number(), 0);
    EXPECT_FALSE(files_.DriveValid('Q'));
    EXPECT_EQ(number(), 77);
}

TEST_F(FileServicesTest, PatternsFindFilesAndDirectoriesApart) {
    put("DS9312mo.ds1", "12345");
    put("DS9401mo.ds1", "1");
    put("Notes", "");
    fs::create_directory(install_ / "YM9312");
    EXPECT_TRUE(files_.FileExists("C:\\ds????mo.DS1"));
    // Two files match, and the size reported is that of DS9312mo.ds1, the first in the listing.
    EXPECT_EQ(files_.FileSize("*.ds1"), 5);
    // The pattern also takes in Notes, which has no dot, but leaves out the directory.
    EXPECT_EQ(files_.CountFiles("*.*"), 3);
    EXPECT_EQ(files_.ListFiles("DS*.DS1"),
              (std::vector<std::string>{"DS9312mo.ds1", "DS9401mo.ds1"}));
    EXPECT_EQ(files_.CountDirs("*.*"), 1);
    EXPECT_EQ(files_.ListDirs("YM*"), std::vector<std::string>{"YM9312"});
    EXPECT_EQ(number(), 0);
    EXPECT_FALSE(files_.FileExists("*.PCX"));
    EXPECT_EQ(number(), 53);
    EXPECT_EQ(files_.FileSize("*.PCX"), -1);
    // A missing directory gives 76, unlike the 53 for a pattern that matches nothing in a
    // directory that exists.
    EXPECT_EQ(files_.CountFiles("MISSING\\*.*"), 0);
    EXPECT_EQ(number(), 76);
}

}  // namespace
}  // namespace vtx
