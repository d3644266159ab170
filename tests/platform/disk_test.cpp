/*
 * Runs the DOS-style disk layer against a scratch directory on the real host file system. Each
 * test prepares host files directly, goes through Disk with DOS paths, then checks the result, the
 * fault left in lastFault() and often the host directory itself. Together they fix the rules of
 * the layer: how drive letters map to directories, how names match without regard to case, that no
 * path or link leads out of a drive, and which DOS fault each failure gives. Simulated low space
 * and power loss are covered too.
 */
#include "platform/disk.h"
#include "temp_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>

namespace vtx {

// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// DiskFault and outside the unnamed one. The table is indexed by the kind, so its order has to
// follow that enumeration.
void PrintTo(const DiskFault& fault, std::ostream* out) {
    static constexpr const char* kKinds[] = {"none", "dos", "critical"};
    *out << kKinds[static_cast<int>(fault.kind)] << ' ' << fault.code;
}

namespace {

namespace fs = std::filesystem;

constexpr DiskFault kNoFault{};
constexpr DiskFault kFileNotFound = DiskFault::dos(dos_error::kFileNotFound);
constexpr DiskFault kPathNotFound = DiskFault::dos(dos_error::kPathNotFound);
constexpr DiskFault kAccessDenied = DiskFault::dos(dos_error::kAccessDenied);
constexpr DiskFault kInvalidHandle = DiskFault::dos(dos_error::kInvalidHandle);
constexpr DiskFault kInvalidDrive = DiskFault::dos(dos_error::kInvalidDrive);
// A critical error and not a DOS one: the drive is known, but its medium does not answer.
constexpr DiskFault kDriveNotReady = DiskFault::critical(critical_error::kDriveNotReady);

// A scratch installation directory of its own for every test.
class DiskTest : public testing::Test {
  protected:
    void SetUp() override {
        scratch_ = vtx::MakeTempDirectory("vantrix-disk");
        // A fatal failure here skips the test body, so no test works with an empty path.
        ASSERT_FALSE(scratch_.empty());
        // One level below the scratch directory, so tests can place files outside the drive that
        // are still removed at the end.
        install_ = scratch_ / "install";
        fs::create_directory(install_);
        writeHost("Data.Dt1", "one");
        writeHost("sub/MixedCase.Txt", "two");
    }

    void TearDown() override {
        // With an error code a failed clean-up does not throw. Symbolic links are removed
        // themselves, not what they point to.
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    // The path may climb out with "..", which the link test uses. The temporary stream closes at
    // the end of its statement, so the content is written before a Disk looks for it.
    void writeHost(const fs::path& relative, std::string_view content) const {
        const fs::path host = install_ / relative;
        fs::create_directories(host.parent_path());
        std::ofstream(host, std::ios::binary) << content;
    }

    // Gives the names exactly as the host spells them, which shows whether an operation kept,
    // changed or doubled a spelling.
    std::set<std::string> hostNames(const fs::path& relative) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(install_ / relative)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // The whole content of a file read through the disk, or the fault.
    static std::string readThrough(Disk& disk, std::string_view dosPath) {
        // A failed open returns the printed fault in place of the content, so a caller can compare
        // either outcome as a string. At most 64 bytes are read, more than the tests write to the
        // files they read this way.
        const int handle = disk.open(dosPath, Disk::Access::Read);
        if (handle < 0) {
            return testing::PrintToString(disk.lastFault());
        }
        std::string content(64, '\0');
        const auto count = disk.read(handle, content.data(), content.size());
        disk.close(handle);
        // A failed read gives a negative count, which would become a huge size without the lower
        // bound of 0.
        content.resize(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
        return content;
    }

    fs::path scratch_;
    fs::path install_;
};

TEST(DriveTableTest, TakesWellFormedLinesAndIgnoresTheRest) {
    struct Case {
        std::string_view line;
        char letter;  // 0: the line maps nothing
        fs::path dir;
    };
    // A relative directory is taken from the base given to the parser, here /opt/vtx. A # starts a
    // note only at the start of a line or after a blank, so "/mnt/h#1" keeps it.
    const Case cases[] = {
        {"D: /mnt/data", 'D', "/mnt/data"},
        {"e: data2", 'E', "/opt/vtx/data2"},
        {"  F:\t/srv/f  ", 'F', "/srv/f"},
        {"G: /mnt/g   # spare disk", 'G', "/mnt/g"},
        {"H: /mnt/h#1", 'H', "/mnt/h#1"},
        {"I: /mnt/i\r", 'I', "/mnt/i"},
        {"J:/mnt/j", 'J', "/mnt/j"},
        {"C: elsewhere", 'C', "/opt/vtx/elsewhere"},
        {"# D: /mnt/d", 0, {}},
        {"   # note", 0, {}},
        {"DD: /x", 0, {}},
        {"1: /x", 0, {}},
        {"K:", 0, {}},
        {"K:   # nothing", 0, {}},
        {"K /x", 0, {}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line \"" << c.line << "\"");
        std::map<char, fs::path> expected;
        // Rows with letter 0 expect an empty map.
        if (c.letter != 0) {
            expected[c.letter] = c.dir;
        }
        EXPECT_EQ(parseDriveTable(c.line, "/opt/vtx"), expected);
    }
    // The later line for D wins, and the bad line between them does not stop the parsing.
    const std::map<char, fs::path> both{{'D', "/b"}, {'E', "/opt/vtx/e"}};
    EXPECT_EQ(parseDriveTable("D: /a\nbad line\nE: e\r\nD: /b\n", "/opt/vtx"), both);
}

TEST_F(DiskTest, ReadsTheDriveTableWhateverTheCaseOfItsName) {
    writeHost("dRiVeS", "D: data2\nE: /nonexistent-vantrix-drive\n");
    writeHost("data2/Hello.Txt", "hi");
    Disk disk(install_);
    // The directory of E does not exist, yet the letter counts as valid: validity is about the
    // table, not the medium.
    EXPECT_TRUE(disk.driveValid('D'));
    EXPECT_TRUE(disk.driveValid('e'));
    EXPECT_FALSE(disk.driveValid('F'));
    EXPECT_EQ(readThrough(disk, "D:\\HELLO.TXT"), "hi");
}

TEST_F(DiskTest, ADriveTableThatIsNoRegularFileIsPassedOver) {
    // Opening a pipe for reading blocks until someone writes, so the table's type has to be
    // checked before it is opened.
    ASSERT_EQ(::mkfifo((install_ / "Drives").c_str(), 0600), 0);
    Disk disk(install_);  // would wait for a writer for ever
    EXPECT_TRUE(disk.driveValid('C'));
    EXPECT_FALSE(disk.driveValid('D'));
}

TEST_F(DiskTest, MissingDriveDirectoryIsNotReadyAndUnmappedLetterIsInvalid) {
    Disk disk(install_);
    disk.mapDrive('D', scratch_ / "missing");
    struct Operation {
        std::string_view name;
        std::function<bool(Disk&, char)> run;
    };
    // Each entry turns its result into plain success or failure, so calls that return a handle, a
    // list or a byte count share one check.
    const Operation operations[] = {
        {"open",
         [](Disk& d, char x) { return d.open(std::string{x} + ":\\X", Disk::Access::Read) >= 0; }},
        {"create", [](Disk& d, char x) { return d.create(std::string{x} + ":\\X") >= 0; }},
        {"list", [](Disk& d, char x) { return !d.list(std::string{x} + ":\\*.*", false).empty(); }},
        {"makeDir", [](Disk& d, char x) { return d.makeDir(std::string{x} + ":\\X"); }},
        {"remove", [](Disk& d, char x) { return d.remove(std::string{x} + ":\\X"); }},
        {"freeBytes", [](Disk& d, char x) { return d.freeBytes(x) >= 0; }},
    };
    // A mapped letter whose directory is missing and a letter with no mapping must stay apart: the
    // first is a critical error, the second a DOS one.
    const std::pair<char, DiskFault> drives[] = {{'D', kDriveNotReady}, {'Q', kInvalidDrive}};
    for (const auto& [drive, expected] : drives) {
        for (const Operation& operation : operations) {
            SCOPED_TRACE(testing::Message() << operation.name << " on " << drive << ':');
            EXPECT_FALSE(operation.run(disk, drive));
            EXPECT_EQ(disk.lastFault(), expected);
        }
    }
    EXPECT_TRUE(disk.driveValid('D'));
    EXPECT_FALSE(disk.setCurrentDrive('Q'));
    EXPECT_EQ(disk.lastFault(), kInvalidDrive);
    // A refused change leaves the current drive as it was.
    EXPECT_EQ(disk.currentDrive(), 'C');
}

TEST_F(DiskTest, OpensMixedCaseHostFilesByAnySpelling) {
    Disk disk(install_);
    // Without a letter the current drive is meant, and without a leading separator its current
    // directory, here the root. Either slash, doubled separators, "." and trailing blanks are
    // accepted too.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"C:\\DATA.DT1", "one"},
        {"c:\\data.dt1", "one"},
        {"\\Data.dT1", "one"},
        {"DATA.DT1", "one"},
        {"C:/data.dt1", "one"},
        {"C:\\DATA.DT1   ", "one"},
        {"C:\\SUB\\MIXEDCASE.TXT", "two"},
        {"c:/sub/mixedcase.txt", "two"},
        {"C:\\Sub\\.\\MixedCase.Txt", "two"},
        {"C:\\SUB\\..\\DATA.DT1", "one"},
        {"C:\\\\SUB\\\\MIXEDCASE.TXT", "two"},
    };
    for (const auto& [dosPath, content] : cases) {
        EXPECT_EQ(readThrough(disk, dosPath), content) << "path " << dosPath;
    }
}

TEST_F(DiskTest, PrefersTheExactSpellingThenTheFirstInSortedOrder) {
    // Two names that differ only in case need a host file system that tells them apart.
    writeHost("abc", "lower");
    writeHost("ABC", "upper");
    Disk disk(install_);
    EXPECT_EQ(readThrough(disk, "C:\\abc"), "lower");
    EXPECT_EQ(readThrough(disk, "C:\\ABC"), "upper");
    // No file is spelled "Abc", so the first in byte order is taken, and capitals sort before
    // small letters.
    EXPECT_EQ(readThrough(disk, "C:\\Abc"), "upper");
}

TEST_F(DiskTest, NewFileKeepsTheGivenCaseAndAnExistingOneIsTruncated) {
    Disk disk(install_);
    ASSERT_GE(disk.create("C:\\SUB\\NewFile.Txt"), 0);
    // Must open and empty the existing Data.Dt1; a second file under the new spelling would leave
    // two names for one DOS file.
    ASSERT_GE(disk.create("C:\\DATA.DT1"), 0);
    disk.closeAll();
    EXPECT_EQ(hostNames("sub"), (std::set<std::string>{"MixedCase.Txt", "NewFile.Txt"}));
    EXPECT_EQ(hostNames("").count("DATA.DT1"), 0U);
    EXPECT_EQ(fs::file_size(install_ / "Data.Dt1"), 0U);
}

TEST_F(DiskTest, NoSpellingOfAPathLeavesTheDrive) {
    fs::create_directory(install_ / "etc");
    Disk disk(install_);
    // Every step is counted, so a path is refused once it climbs above the root, even if it would
    // come back, as the last row does. ".. " with a trailing blank counts as "..".
    const std::string_view aboveRoot[] = {
        "C:\\..",
        "C:\\..\\x",
        "..\\x",
        "\\..\\x",
        "C:/../x",
        "C:\\SUB\\..\\..\\x",
        "C:\\.\\..\\x",
        "C:\\.. \\x",
        "SUB\\..\\..\\..\\etc\\passwd",
        "C:\\SUB\\X\\..\\..\\..\\install\\Data.Dt1",
    };
    for (const std::string_view dosPath : aboveRoot) {
        EXPECT_FALSE(disk.resolve(dosPath).has_value()) << "path " << dosPath;
        EXPECT_EQ(disk.lastFault(), kPathNotFound) << "path " << dosPath;
    }
    // What looks like an absolute host path or a home directory is just a name below the drive's
    // directory.
    const std::pair<std::string_view, fs::path> hostLooking[] = {
        {"C:/etc/passwd", "etc/passwd"},
        {"//etc//passwd", "etc/passwd"},
        {"C:\\tmp", "tmp"},
        {"C:\\~", "~"},
    };
    for (const auto& [dosPath, onDrive] : hostLooking) {
        EXPECT_EQ(disk.resolve(dosPath), install_ / onDrive) << "path " << dosPath;
    }
    // The length is given because the text holds a zero byte: 11 characters of path, the zero and
    // 5 more make 17. Measured as a C string it would end at DATA.DT1 and resolve.
    EXPECT_FALSE(disk.resolve(std::string_view("C:\\DATA.DT1\0/../x", 17)).has_value());
    EXPECT_EQ(disk.lastFault(), kPathNotFound);
}

TEST_F(DiskTest, FollowsSymbolicLinksOnlyWithinTheDrive) {
    // Lands beside the installation directory, outside drive C.
    writeHost("../outside/secret", "secret");
    fs::create_directory_symlink(scratch_ / "outside", install_ / "out");
    fs::create_symlink(scratch_ / "outside" / "secret", install_ / "secret.lnk");
    // The target does not exist yet: creating through this link would make a new file outside the
    // drive, which the check on "made" rules out.
    fs::create_symlink(scratch_ / "outside" / "made", install_ / "dangle");
    // This link stays inside the drive, so it is followed.
    fs::create_directory_symlink(install_ / "sub", install_ / "alias");
    Disk disk(install_);
    EXPECT_EQ(readThrough(disk, "C:\\OUT\\SECRET"), testing::PrintToString(kAccessDenied));
    EXPECT_EQ(readThrough(disk, "C:\\SECRET.LNK"), testing::PrintToString(kAccessDenied));
    EXPECT_LT(disk.create("C:\\DANGLE"), 0);
    EXPECT_FALSE(fs::exists(scratch_ / "outside" / "made"));
    EXPECT_TRUE(disk.list("C:\\OUT\\*.*", false).empty());
    EXPECT_EQ(readThrough(disk, "C:\\ALIAS\\MIXEDCASE.TXT"), "two");
}

TEST_F(DiskTest, ListsNamesMatchingDosWildcards) {
    for (const char* name : {"DATA.DT1", "Data.Dt2", "README", "notes.txt", "a.b.c"}) {
        writeHost(fs::path("list") / name, "12345");
    }
    fs::create_directory(install_ / "list" / "ym9312");
    fs::create_directory(install_ / "list" / "Graphs.d");
    // Neither a file nor a directory: never listed.
    ASSERT_EQ(::mkfifo((install_ / "list" / "pipe").c_str(), 0600), 0);
    Disk disk(install_);
    struct Case {
        std::string_view pattern;
        bool directories;
        std::vector<std::string> names;
    };
    // Sorted without regard to case; in byte order DATA.DT1 would come before a.b.c.
    const std::vector<std::string> allFiles{"a.b.c", "DATA.DT1", "Data.Dt2", "notes.txt", "README"};
    // "*.*" also takes names without a dot, "*." takes only those, and "README.*" matches the bare
    // README. A "?" needs a character to stand for, so "DATA.DT1?" finds nothing. The flag selects
    // either files or directories, never both.
    const Case cases[] = {
        {"C:\\LIST\\*.*", false, allFiles},
        {"C:\\LIST\\*", false, allFiles},
        {"C:\\LIST\\DATA.DT?", false, {"DATA.DT1", "Data.Dt2"}},
        {"c:/list/*.TXT", false, {"notes.txt"}},
        {"C:\\LIST\\README.*", false, {"README"}},
        {"C:\\LIST\\*.", false, {"README"}},
        {"C:\\LIST\\?EADME", false, {"README"}},
        {"C:\\LIST\\D*2", false, {"Data.Dt2"}},
        {"C:\\LIST\\*.B.*", false, {"a.b.c"}},
        {"C:\\LIST\\DATA.DT", false, {}},
        {"C:\\LIST\\DATA.DT1?", false, {}},
        {"C:\\LIST\\NOMATCH*", false, {}},
        {"C:\\LIST\\..\\LIST\\*.DT1", false, {"DATA.DT1"}},
        {"C:\\LIST\\*.*", true, {"Graphs.d", "ym9312"}},
        {"C:\\LIST\\YM*", true, {"ym9312"}},
        {"C:\\LIST\\*.", true, {"ym9312"}},
        {"C:\\LIST", true, {"list"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "pattern " << c.pattern << " directories " << c.directories);
        std::vector<std::string> names;
        for (const DirEntry& entry : disk.list(c.pattern, c.directories)) {
            names.push_back(entry.name);
        }
        EXPECT_EQ(names, c.names);
        // A pattern without matches is no fault, although the list is empty.
        EXPECT_EQ(disk.lastFault(), kNoFault);
    }
    EXPECT_EQ(disk.list("C:\\LIST\\DATA.DT1", false).at(0).size, 5U);
    // Here the directory part itself fails: one is missing, the other is a file.
    for (const std::string_view missing : {"C:\\NOSUCH\\*.*", "C:\\LIST\\DATA.DT1\\*.*"}) {
        EXPECT_TRUE(disk.list(missing, false).empty());
        EXPECT_EQ(disk.lastFault(), kPathNotFound) << "pattern " << missing;
    }
}

TEST_F(DiskTest, FreeSpaceComesFromTheHostUnlessOverridden) {
    Disk disk(install_);
    EXPECT_GE(disk.freeBytes('C'), 0);
    EXPECT_EQ(disk.lastFault(), kNoFault);
    disk.setFreeBytesOverride('C', 1500);
    EXPECT_EQ(disk.freeBytes('c'), 1500);
    // Clearing the override brings back the host's figure. The letter may be given in either case.
    disk.setFreeBytesOverride('c', std::nullopt);
    EXPECT_GE(disk.freeBytes('C'), 0);
    EXPECT_EQ(disk.freeBytes('Q'), -1);
    EXPECT_EQ(disk.lastFault(), kInvalidDrive);
}

// A nearly full drive that the program's writes fill further, down to
// nothing; the other drives keep their room.
TEST_F(DiskTest, WritesTakeRoomFromAPretendedDrive) {
    Disk disk(install_);
    // D lies inside the directory of C, yet room is counted by the letter the file was opened
    // through.
    disk.mapDrive('D', install_ / "sub");
    disk.setFreeBytesOverride('C', 100);
    disk.setFreeBytesOverride('D', 1000);
    const int onC = disk.create("C:\\FILL.DAT");
    ASSERT_GE(onC, 0);
    EXPECT_EQ(disk.write(onC, "0123456789", 10), 10);
    EXPECT_EQ(disk.freeBytes('C'), 90);
    EXPECT_TRUE(disk.seek(onC, 0));
    EXPECT_EQ(disk.write(onC, "0123", 4), 4);
    EXPECT_EQ(disk.freeBytes('C'), 86) << "an overwrite takes room too";
    const int onD = disk.create("D:\\FILL.DAT");
    ASSERT_GE(onD, 0);
    const std::string block(200, 'x');
    EXPECT_EQ(disk.write(onD, block.data(), block.size()), 200);
    EXPECT_EQ(disk.freeBytes('D'), 800);
    EXPECT_EQ(disk.freeBytes('C'), 86);
    // Only 86 bytes are left, but the write of 200 still succeeds in full; the room stops at 0 and
    // does not turn negative.
    EXPECT_EQ(disk.write(onC, block.data(), block.size()), 200);
    EXPECT_EQ(disk.freeBytes('C'), 0);
    disk.closeAll();
}

TEST_F(DiskTest, TellsAMissingFileFromAMissingPath) {
    Disk disk(install_);
    // Only a missing last name is a missing file. A missing directory, or a file used as one, is a
    // missing path. "NODIR\.." cancels out by name, without NODIR having to exist.
    const std::pair<std::string_view, DiskFault> cases[] = {
        {"C:\\NOFILE.TXT", kFileNotFound},        {"C:\\SUB\\NOFILE.TXT", kFileNotFound},
        {"C:\\NODIR\\FILE.TXT", kPathNotFound},   {"C:\\DATA.DT1\\FILE.TXT", kPathNotFound},
        {"C:\\NODIR\\..\\NOFILE", kFileNotFound},
    };
    for (const auto& [dosPath, expected] : cases) {
        EXPECT_EQ(disk.open(dosPath, Disk::Access::ReadWrite), -1) << "path " << dosPath;
        EXPECT_EQ(disk.lastFault(), expected) << "path " << dosPath;
    }
}

TEST_F(DiskTest, OpensOnlyRegularFiles) {
    ASSERT_EQ(::mkfifo((install_ / "pipe").c_str(), 0600), 0);
    Disk disk(install_);
    for (const std::string_view dosPath : {"C:\\SUB", "C:\\", "C:\\PIPE"}) {
        EXPECT_EQ(disk.open(dosPath, Disk::Access::Read), -1) << "path " << dosPath;
        EXPECT_EQ(disk.lastFault(), kAccessDenied) << "path " << dosPath;
        // create must refuse these as well: a directory cannot be emptied, and a pipe is no file
        // to truncate.
        EXPECT_EQ(disk.create(dosPath), -1) << "path " << dosPath;
        EXPECT_EQ(disk.lastFault(), kAccessDenied) << "path " << dosPath;
    }
    // A refused open or create must not leave a handle taken.
    EXPECT_EQ(disk.openCount(), 0);
}

TEST_F(DiskTest, HandlesStartAtFiveAndCarryTheirAccess) {
    Disk disk(install_);
    const int handle = disk.create("C:\\NEW.DAT");
    // DOS keeps handles 0 to 4 for the standard devices.
    EXPECT_EQ(handle, 5);
    EXPECT_EQ(disk.write(handle, "hello world", 11), 11);
    EXPECT_EQ(disk.length(handle), 11);
    EXPECT_EQ(disk.position(handle), 11);
    ASSERT_TRUE(disk.seek(handle, 6));
    // Zeroed, so the five bytes read below are followed by a terminator and can be viewed as a
    // string.
    char word[8] = {};
    // Asking for 8 bytes with 5 left is a short read and not a fault.
    EXPECT_EQ(disk.read(handle, word, sizeof word), 5);
    EXPECT_EQ(std::string_view(word), "world");
    EXPECT_EQ(disk.lastFault(), kNoFault);
    EXPECT_FALSE(disk.seek(handle, -1));
    EXPECT_EQ(disk.lastFault(), DiskFault::dos(dos_error::kInvalidFunction));

    // The same file is now open three times, and each handle has its own access, which read and
    // write check.
    const int reader = disk.open("C:\\new.dat", Disk::Access::Read);
    const int writer = disk.open("C:\\NEW.DAT", Disk::Access::Write);
    EXPECT_EQ(reader, 6);
    EXPECT_EQ(writer, 7);
    EXPECT_EQ(disk.write(reader, "x", 1), -1);
    EXPECT_EQ(disk.lastFault(), kAccessDenied);
    EXPECT_EQ(disk.read(writer, word, 1), -1);
    EXPECT_EQ(disk.lastFault(), kAccessDenied);

    EXPECT_TRUE(disk.close(reader));
    EXPECT_FALSE(disk.close(reader));
    EXPECT_EQ(disk.lastFault(), kInvalidHandle);
    // The lowest free number is handed out again: 5 and 7 are still open, so this is 6.
    EXPECT_EQ(disk.open("C:\\NEW.DAT", Disk::Access::Read), 6);
    EXPECT_EQ(disk.read(0, word, 1), -1);
    EXPECT_EQ(disk.lastFault(), kInvalidHandle);
    disk.closeAll();
    EXPECT_EQ(disk.openCount(), 0);
}

TEST_F(DiskTest, DirectoryRenameAndRemoveFollowDosRules) {
    Disk disk(install_);
    // Both letters lead into the same host tree, so only the comparison of drives can refuse the
    // rename from C to D.
    disk.mapDrive('D', install_ / "sub");
    struct Step {
        std::string_view what;
        std::function<bool(Disk&)> run;
        DiskFault expected;
    };
    // The steps share one disk and build on each other: the directory made first is removed later,
    // and DATA.DT1 must survive the refused renames to have its case changed. Keep the order when
    // adding a step.
    const Step steps[] = {
        {"make a directory", [](Disk& d) { return d.makeDir("C:\\NewDir"); }, kNoFault},
        {"make it again", [](Disk& d) { return d.makeDir("C:\\NEWDIR"); }, kAccessDenied},
        {"make under a missing one", [](Disk& d) { return d.makeDir("C:\\NOPE\\X"); },
         kPathNotFound},
        {"remove a full directory", [](Disk& d) { return d.removeDir("C:\\SUB"); }, kAccessDenied},
        {"remove the root", [](Disk& d) { return d.removeDir("C:\\"); },
         DiskFault::dos(dos_error::kCurrentDirectory)},
        {"remove a missing directory", [](Disk& d) { return d.removeDir("C:\\NOPE"); },
         kPathNotFound},
        {"remove a file as a directory", [](Disk& d) { return d.removeDir("C:\\DATA.DT1"); },
         kPathNotFound},
        {"remove the empty directory", [](Disk& d) { return d.removeDir("C:\\newdir"); }, kNoFault},
        {"rename across drives", [](Disk& d) { return d.rename("C:\\DATA.DT1", "D:\\X"); },
         DiskFault::dos(dos_error::kNotSameDevice)},
        {"rename onto a taken name",
         [](Disk& d) { return d.rename("C:\\DATA.DT1", "C:\\SUB\\MIXEDCASE.TXT"); }, kAccessDenied},
        {"rename a missing file", [](Disk& d) { return d.rename("C:\\NOFILE", "C:\\Y"); },
         kFileNotFound},
        {"rename the root", [](Disk& d) { return d.rename("C:\\", "C:\\Y"); }, kAccessDenied},
        {"change case only", [](Disk& d) { return d.rename("C:\\data.dt1", "C:\\DATA.DT1"); },
         kNoFault},
        {"delete a directory as a file", [](Disk& d) { return d.remove("C:\\SUB"); },
         kAccessDenied},
        {"delete a missing file", [](Disk& d) { return d.remove("C:\\NOFILE"); }, kFileNotFound},
    };
    for (const Step& step : steps) {
        // A fault converts to true, so !expected is true exactly for the steps that should
        // succeed. Those must also clear the fault left by the step before.
        EXPECT_EQ(step.run(disk), !step.expected) << step.what;
        EXPECT_EQ(disk.lastFault(), step.expected) << step.what;
    }
    EXPECT_EQ(hostNames(""), (std::set<std::string>{"DATA.DT1", "sub"}));
    EXPECT_EQ(hostNames("sub"), (std::set<std::string>{"MixedCase.Txt"}));
}

// A file written beside its name takes the old file's place in one step,
// whatever the case of the old name; a directory is never replaced.
TEST_F(DiskTest, AReplacementTakesTheFilesPlace) {
    Disk disk(install_);
    writeHost("Data.Tm1", "new");
    EXPECT_TRUE(disk.replace("C:\\DATA.TM1", "C:\\data.dt1"));
    // The new content stands under the old file's spelling, Data.Dt1, and the name Data.Tm1 is
    // gone.
    EXPECT_EQ(readThrough(disk, "C:\\DATA.DT1"), "new");
    EXPECT_EQ(hostNames(""), (std::set<std::string>{"Data.Dt1", "sub"}));
    writeHost("Other", "x");
    EXPECT_FALSE(disk.replace("C:\\OTHER", "C:\\SUB"));
    EXPECT_EQ(disk.lastFault(), kAccessDenied);
    // Works without an old file as well, and shows that the refused attempt left OTHER in place.
    EXPECT_TRUE(disk.replace("C:\\OTHER", "C:\\NEWNAME"));
}

TEST_F(DiskTest, PowerLossAfterOperationsStopsEveryChangeToTheMedium) {
    Disk disk(install_);
    disk.setPowerLossAfterOperations(2);
    // This and the create below use up the two operations allowed.
    EXPECT_TRUE(disk.makeDir("C:\\ONE"));
    const int handle = disk.create("C:\\ONE\\A");
    ASSERT_GE(handle, 0);
    // The write reports 0 bytes and not -1, while remove below fails with drive not ready.
    EXPECT_EQ(disk.write(handle, "xyz", 3), 0) << "the third operation finds no power";
    EXPECT_FALSE(disk.remove("C:\\DATA.DT1"));
    EXPECT_EQ(disk.lastFault(), kDriveNotReady);
    EXPECT_FALSE(disk.rename("C:\\DATA.DT1", "C:\\B"));
    disk.close(handle);
    EXPECT_EQ(hostNames(""), (std::set<std::string>{"Data.Dt1", "ONE", "sub"}));
    // The create came before the power loss, so the file exists, but nothing of the write reached
    // it.
    EXPECT_EQ(fs::file_size(install_ / "ONE" / "A"), 0U);
}

}  // namespace
}  // namespace vtx
