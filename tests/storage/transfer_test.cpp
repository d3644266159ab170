/*
 * Moves one month of a card's records between two directories of the virtual machine and checks
 * the indexes and data files left on both sides. The helpers build an index from short entries,
 * give each entry's data file a text of its own, and run the transfer with scripted keys while
 * gathering the screens shown. Expected indexes are built by the same helper as the written ones,
 * so the tests compare whole entries. The last suite repeats one transfer with the power cut ever
 * later, until a run completes.
 */
#include "storage/transfer.h"

#include <filesystem>

#include "app/program_fixture.h"
#include "storage/index_file.h"
#include "support/keys.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

const std::string kEnter(1, key::kEnter);

// An entry "12/05/93 9312mo 3": date, file code, record number.
struct Entry {
    std::string date;
    std::string code;
    int record;
};

// The time is the same for every entry, so entries in a test differ only by date, file code and
// record number.
std::string entryText(const Entry& entry) {
    return IndexEntryText(entry.date, "10:00:01", entry.code, entry.record);
}

// The closing 0x1A is the DOS end-of-file character. An empty list therefore still gives an index
// of one byte, not an empty file.
std::string indexOf(const std::vector<Entry>& entries) {
    std::string bytes;
    for (const Entry& entry : entries) {
        bytes += entryText(entry);
    }
    return bytes + "\x1A";
}

// Cuts the index into pieces of the fixed entry length. The loop condition drops a shorter tail,
// such as the closing 0x1A, so the result can be compared directly with texts(). Empty input gives
// an empty list.
std::vector<std::string> entriesIn(const std::string& bytes) {
    std::vector<std::string> entries;
    for (std::size_t at = 0; at + kIndexEntryLength <= bytes.size(); at += kIndexEntryLength) {
        entries.push_back(bytes.substr(at, kIndexEntryLength));
    }
    return entries;
}

std::vector<std::string> texts(const std::vector<Entry>& entries) {
    std::vector<std::string> result;
    for (const Entry& entry : entries) {
        result.push_back(entryText(entry));
    }
    return result;
}

// A DAS-8 card 1's data in C:\DATA1 and an archive drive D:.
class TransferTest : public testing::ProgramFixture {
  protected:
    // Drive D: is a host directory of its own beside DATA1, so tests can look at both sides of a
    // transfer through home().
    TransferTest() {
        fs::create_directories(home() / "ARCHIVE");
        vm().disk.mapDrive('D', home() / "ARCHIVE");
        fs::create_directories(home() / "DATA1");
    }

    // Writes the index and, for each entry, the data file its code names: "9312mo" goes to
    // DATA1/ym9312/DS9312mo.ds1. Entries that share a code write the same file again with the same
    // text, so there is one file per code. The text carries the code, which lets a test tell that
    // the right file arrived whole.
    void writeSource(const std::vector<Entry>& entries) {
        writeFile("DATA1/DSIndex.1", indexOf(entries));
        for (const Entry& entry : entries) {
            const std::string dir = "DATA1/ym" + entry.code.substr(0, 4);
            fs::create_directories(home() / dir);
            writeFile(dir + "/DS" + entry.code + ".ds1", "records of " + entry.code);
        }
    }
    // Only the index is written here, no data files. A test that needs a file at the destination
    // has to create it itself.
    void writeDestination(const std::vector<Entry>& entries) {
        writeFile("ARCHIVE/DSIndex.1", indexOf(entries));
    }

    struct Outcome {
        TransferResult result;
        bool moved;
        std::string seen;  // the screens met, row by row
    };

    // Each call builds a new Machine and System on the same virtual machine, so a test can run
    // several transfers on the files as the earlier ones left them. The given keys come first, in
    // the order the questions are expected.
    Outcome transfer(const std::string& month, std::vector<std::string> keys = {},
                     const std::string& from = "C:\\DATA1", const std::string& to = "D:") {
        Machine machine = vm().machine();
        System system(machine, "");
        std::string seen;
        // The extra Enters dismiss messages that follow the scripted answers, so a test lists only
        // the keys it cares about.
        keys.insert(keys.end(), 12, kEnter);
        // Screens are added one after another and never cleared, so said() also finds a message
        // that a later screen has replaced. Rows count from 1.
        feedKeys(std::move(keys), [&](std::size_t, const TextScreen& screen) {
            for (int row = 1; row <= screen.rows(); ++row) {
                seen += rowText(screen, row) + "\n";
            }
        });
        const TransferResult result = TransferMonth(system, TransferRequest{1, 1, month, from, to});
        return {result, result == TransferResult::Moved, seen};
    }

    static bool said(const Outcome& outcome, std::string_view text) {
        return outcome.seen.find(text) != std::string::npos;
    }
};

// December lies between two other months and has two entries with one file code. Moving it must
// take entries out of the middle of the index, yet move a single data file.
const std::vector<Entry> kThreeMonths = {{"11/30/93", "9311mo", 3},
                                         {"12/01/93", "9312mo", 3},
                                         {"12/02/93", "9312mo", 4},
                                         {"01/03/94", "9401mo", 3}};

TEST_F(TransferTest, TheMonthMergesInTimeOrderAndItsFileMoves) {
    // Each case gives both indexes before and after the move. The last one shows that order goes
    // by the full year: as plain text "01/10/00" sorts before "11/10/99", but January 2000 must
    // come last. It also keeps January 2000 in the source although the destination has entries of
    // that month.
    const struct {
        const char* what;
        std::vector<Entry> source;
        std::vector<Entry> destination;  // empty: no destination index
        const char* month;
        std::vector<Entry> sourceAfter;
        std::vector<Entry> destinationAfter;
    } cases[] = {
        {"into a new index",
         kThreeMonths,
         {},
         "12/93",
         {kThreeMonths[0], kThreeMonths[3]},
         {kThreeMonths[1], kThreeMonths[2]}},
        {"between the months around it",
         {{"12/05/93", "9312mo", 3}},
         {{"11/10/93", "9311mo", 3}, {"01/10/94", "9401mo", 3}},
         "12/93",
         {},
         {{"11/10/93", "9311mo", 3}, {"12/05/93", "9312mo", 3}, {"01/10/94", "9401mo", 3}}},
        {"before every month there",
         {{"10/05/93", "9310mo", 3}},
         {{"11/10/93", "9311mo", 3}},
         "10/93",
         {},
         {{"10/05/93", "9310mo", 3}, {"11/10/93", "9311mo", 3}}},
        {"after every month there",
         {{"02/05/94", "9402mo", 3}},
         {{"11/10/93", "9311mo", 3}},
         "02/94",
         {},
         {{"11/10/93", "9311mo", 3}, {"02/05/94", "9402mo", 3}}},
        {"across 1999 and 2000",
         {{"12/15/99", "9912mo", 3}, {"01/15/00", "0001mo", 3}},
         {{"11/10/99", "9911mo", 3}, {"01/10/00", "0001mo", 3}},
         "12/99",
         {{"01/15/00", "0001mo", 3}},
         {{"11/10/99", "9911mo", 3}, {"12/15/99", "9912mo", 3}, {"01/10/00", "0001mo", 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from empty directories, since files moved by the case before would
        // count as already present.
        fs::remove_all(home() / "DATA1");
        fs::remove_all(home() / "ARCHIVE");
        fs::create_directories(home() / "DATA1");
        fs::create_directories(home() / "ARCHIVE");
        writeSource(c.source);
        // Without entries no index file is written at all, which is a different start from an
        // index holding only its end byte.
        if (!c.destination.empty()) {
            writeDestination(c.destination);
        }
        const std::string code = c.destinationAfter.empty() ? "" : c.source[0].code;
        const Outcome outcome = transfer(c.month, {"y"});
        EXPECT_TRUE(outcome.moved);
        // The question about merging is expected exactly when the destination had an index
        // beforehand.
        EXPECT_EQ(said(outcome, "Merge records?"), !c.destination.empty());
        EXPECT_EQ(entriesIn(readFile("ARCHIVE/DSIndex.1")), texts(c.destinationAfter));
        if (c.sourceAfter.empty()) {
            EXPECT_FALSE(exists("DATA1/DSIndex.1")) << "an index without entries goes";
        } else {
            EXPECT_EQ(entriesIn(readFile("DATA1/DSIndex.1")), texts(c.sourceAfter));
        }
        // Finds the first source entry of the moved month by the two month digits alone; for
        // "12/93" in the first case it skips "11/30/93" and stops at "12/01/93". The result is
        // dereferenced unchecked, so each case needs a source entry of its month.
        const Entry& movedEntry =
            *std::find_if(c.source.begin(), c.source.end(), [&](const Entry& e) {
                return e.date.substr(0, 2) == std::string(c.month).substr(0, 2);
            });
        const std::string name =
            "ym" + movedEntry.code.substr(0, 4) + "/DS" + movedEntry.code + ".ds1";
        EXPECT_EQ(readFile("ARCHIVE/" + name), "records of " + movedEntry.code);
        EXPECT_FALSE(exists("DATA1/" + name));
        // Neither of these two files may remain in its directory after a completed transfer.
        EXPECT_FALSE(exists("ARCHIVE/~DIndex~.VTX"));
        EXPECT_FALSE(exists("DATA1/~SIndex~.VTX"));
    }
}

TEST_F(TransferTest, AMonthTheDestinationAlreadyHoldsIsRefusedBeforeAnyIndexIsTouched) {
    writeSource(kThreeMonths);
    writeDestination({{"12/20/93", "9312mo", 3}});
    fs::create_directories(home() / "ARCHIVE" / "ym9312");
    // This file has the path the moved file would take. Its different text shows below that it was
    // not overwritten.
    writeFile("ARCHIVE/ym9312/DS9312mo.ds1", "the archived month");
    const std::string sourceBefore = readFile("DATA1/DSIndex.1");
    const std::string destinationBefore = readFile("ARCHIVE/DSIndex.1");
    const Outcome outcome = transfer("12/93", {"y"});
    EXPECT_FALSE(outcome.moved);
    EXPECT_TRUE(said(outcome, "File/Path already exists."));
    EXPECT_EQ(readFile("DATA1/DSIndex.1"), sourceBefore);
    EXPECT_EQ(readFile("ARCHIVE/DSIndex.1"), destinationBefore);
    EXPECT_EQ(readFile("ARCHIVE/ym9312/DS9312mo.ds1"), "the archived month");
    EXPECT_TRUE(exists("DATA1/ym9312/DS9312mo.ds1"));
}

TEST_F(TransferTest, RefusalsLeaveEveryFileAsItWas) {
    fs::create_directories(home() / "DATA1" / "ARCH");
    // E: leads to the same host directory as C:\DATA1, so the first case can be caught only by
    // looking past the drive letter.
    vm().disk.mapDrive('E', home() / "DATA1");
    const struct {
        const char* what;
        const char* from;
        const char* to;
        std::vector<std::string> keys;
        const char* message;
    } cases[] = {
        {"the same directory by another drive",
         "C:\\DATA1",
         "E:",
         {},
         "Cannot copy Source file onto itself."},
        {"the same text in other case",
         "C:\\DATA1",
         "c:\\data1",
         {},
         "Cannot copy Source file onto itself."},
        {"a source with an ending slash",
         "C:\\DATA1\\",
         "D:",
         {},
         "Source Drive cannot have an ending slash."},
        {"an invalid source drive", "Q:\\DATA1", "D:", {}, "Source Drive is invalid."},
        {"a destination not from the root",
         "C:\\DATA1",
         "D:ARCH",
         {},
         "Destination Drive is not referenced to the root directory."},
        {"a missing destination not made",
         "C:\\DATA1",
         "D:\\NEW\\PLACE",
         {"n"},
         "Path not found.  Create new path?"},
        {"a merge refused", "C:\\DATA1", "D:", {"n"}, "Merge records?"},
    };
    writeSource(kThreeMonths);
    // An index at the destination is needed for the last case, where the merge question is
    // answered with "n".
    writeDestination({{"11/10/93", "9311mo", 3}});
    const std::string sourceBefore = readFile("DATA1/DSIndex.1");
    const std::string destinationBefore = readFile("ARCHIVE/DSIndex.1");
    // The files are written once for all cases. That works because each refusal must leave them
    // untouched, and a case that changed them would also upset those after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = transfer("12/93", c.keys, c.from, c.to);
        EXPECT_FALSE(outcome.moved);
        EXPECT_TRUE(said(outcome, c.message));
        EXPECT_EQ(readFile("DATA1/DSIndex.1"), sourceBefore);
        EXPECT_EQ(readFile("ARCHIVE/DSIndex.1"), destinationBefore);
        EXPECT_TRUE(exists("DATA1/ym9312/DS9312mo.ds1"));
        // A refusal must not leave a new directory behind either, whether for the month or for the
        // path that was asked about.
        EXPECT_FALSE(fs::exists(home() / "ARCHIVE" / "ym9312"));
        EXPECT_FALSE(fs::exists(home() / "ARCHIVE" / "NEW"));
    }
}

TEST_F(TransferTest, AMissingDestinationIsMadeOneLevelAtATime) {
    writeSource(kThreeMonths);
    // Neither NEW nor PLACE exists, so both levels have to be made before the index and the month
    // directory can be placed in them.
    const Outcome outcome = transfer("12/93", {"y"}, "C:\\DATA1", "D:\\NEW\\PLACE");
    EXPECT_TRUE(outcome.moved);
    EXPECT_EQ(entriesIn(readFile("ARCHIVE/NEW/PLACE/DSIndex.1")),
              texts({kThreeMonths[1], kThreeMonths[2]}));
    EXPECT_TRUE(exists("ARCHIVE/NEW/PLACE/ym9312/DS9312mo.ds1"));
}

TEST_F(TransferTest, NoSourceIndexOrNoEntryOfTheMonthMovesNothing) {
    Outcome outcome = transfer("12/93");
    EXPECT_FALSE(outcome.moved);
    EXPECT_TRUE(said(outcome, "File not found. C:\\DATA1\\DSIndex.1"));
    // Looking for a missing index must not create an empty one, which a later run would take for a
    // real index.
    EXPECT_FALSE(exists("DATA1/DSIndex.1")) << "nothing is created";
    EXPECT_FALSE(exists("ARCHIVE/DSIndex.1"));

    writeSource(kThreeMonths);
    const std::string before = readFile("DATA1/DSIndex.1");
    // The index exists but has no entry for June, so this ends with a result of its own and leaves
    // the destination without index or month directories.
    outcome = transfer("06/93");
    EXPECT_EQ(outcome.result, TransferResult::NothingToMove);
    EXPECT_EQ(readFile("DATA1/DSIndex.1"), before);
    EXPECT_FALSE(exists("ARCHIVE/DSIndex.1"));
    for (const char* month : {"ym9311", "ym9312", "ym9401"}) {
        EXPECT_FALSE(fs::exists(home() / "ARCHIVE" / month)) << month;
    }
}

TEST_F(TransferTest, EveryFileCodeOfTheMonthMovesItsFile) {
    // The two codes differ only in their last letters and share the directory ym9312, so the
    // transfer has to collect each code of the month and not stop at the first.
    writeSource({{"12/01/93", "9312mo", 3}, {"12/20/93", "9312tu", 3}});
    EXPECT_TRUE(transfer("12/93").moved);
    EXPECT_TRUE(exists("ARCHIVE/ym9312/DS9312mo.ds1"));
    EXPECT_TRUE(exists("ARCHIVE/ym9312/DS9312tu.ds1"));
    EXPECT_FALSE(exists("DATA1/ym9312/DS9312mo.ds1"));
    EXPECT_FALSE(exists("DATA1/ym9312/DS9312tu.ds1"));
}

TEST_F(TransferTest, TheDirectoryCheckWantsARootedPathOnAWritableDrive) {
    // A drive letter passes with or without its colon, and spaces at the end are ignored. A
    // well-formed path to a missing directory counts as not writable, apart from the invalid
    // drives.
    const struct {
        const char* directory;
        int check;
    } cases[] = {
        {"D:", directory_check::kUsable},
        {"D", directory_check::kUsable},
        {"C:\\DATA1  ", directory_check::kUsable},
        {"C:\\DATA1\\", directory_check::kEndingSlash},
        {"C:DATA1", directory_check::kNotFromRoot},
        {"Q:\\DATA1", directory_check::kInvalidDrive},
        {"1:\\DATA1", directory_check::kInvalidDrive},
        {"C:\\NOWHERE", directory_check::kNotWritable},
    };
    Machine machine = vm().machine();
    System system(machine, "");
    for (const auto& c : cases) {
        EXPECT_EQ(CheckDirectory(system, c.directory), c.check) << c.directory;
    }
    EXPECT_FALSE(exists("DATA1/~DirOK~.VTX")) << "the probe is removed";
}

TEST_F(TransferTest, AFileErrorNamesItsKindAndThePath) {
    // The first three numbers have a text of their own; 5 stands for those without one and gets
    // the general wording, still followed by the path.
    const struct {
        int number;
        const char* text;
    } cases[] = {
        {61, "Disk is full. C:\\X"},
        {76, "Path not found. C:\\X"},
        {71, "Disk not ready. C:\\X"},
        {5, "Undefined error C:\\X"},
    };
    for (const auto& c : cases) {
        std::string seen;
        // One Enter is enough to leave the message, and its screen is recorded when the key is
        // asked for.
        feedKeys({kEnter}, [&](std::size_t, const TextScreen& screen) {
            for (int row = 1; row <= screen.rows(); ++row) {
                seen += rowText(screen, row) + "\n";
            }
        });
        Machine machine = vm().machine();
        System system(machine, "");
        ReportFileError(system, "C:\\X", c.number);
        EXPECT_NE(seen.find(c.text), std::string::npos) << c.number;
    }
}

// Power fails after each operation that changes a disk in turn, and after
// each byte written: whatever the transfer has done by then, every record
// stays named by an index whose data file is there and whole.
class TransferCrashTest : public TransferTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TransferCrashTest, APowerLossAtAnyStepLeavesEveryRecordReachable) {
    const bool byOperations = GetParam();
    // The codes end in "ar" where the source has "mo", so no destination entry can be mistaken for
    // a source entry and no data file path is shared.
    const std::vector<Entry> destination = {{"11/10/93", "9311ar", 3}, {"01/10/94", "9401ar", 3}};
    const fs::path pristine = home() / "pristine";
    writeSource(kThreeMonths);
    writeDestination(destination);
    // The starting state is copied aside once and restored before each round, because an
    // interrupted transfer leaves the directories half changed.
    fs::create_directories(pristine);
    for (const char* dir : {"DATA1", "ARCHIVE"}) {
        fs::copy(home() / dir, pristine / dir, fs::copy_options::recursive);
    }
    std::int64_t operations = 0;
    // The limit grows by one each round, so the power fails at every point in turn. The loop has
    // no upper bound of its own: it ends with the first completed transfer or the first failed
    // check.
    for (;; ++operations) {
        SCOPED_TRACE("power lost after " + std::to_string(operations) +
                     (byOperations ? " operations" : " bytes"));
        for (const char* dir : {"DATA1", "ARCHIVE"}) {
            fs::remove_all(home() / dir);
            fs::copy(pristine / dir, home() / dir, fs::copy_options::recursive);
        }
        // Drive D: was mapped on the machine being replaced, so it is mapped again before the
        // power limit is set.
        freshMachine();
        vm().disk.mapDrive('D', home() / "ARCHIVE");
        if (byOperations) {
            vm().disk.setPowerLossAfterOperations(operations);
        } else {
            vm().disk.setPowerLossAfter(operations);
        }
        const bool moved = transfer("12/93", {"y"}).moved;

        // After the restart: which index names each record, and is its file there?
        const auto reachable = [&](const Entry& entry, const char* dir) {
            const std::string index = readFile(std::string(dir) + "/DSIndex.1");
            const std::vector<std::string> names = entriesIn(index);
            const std::string file =
                std::string(dir) + "/ym" + entry.code.substr(0, 4) + "/DS" + entry.code + ".ds1";
            return std::find(names.begin(), names.end(), entryText(entry)) != names.end() &&
                   readFile(file) == "records of " + entry.code;
        };
        for (const Entry& entry : kThreeMonths) {
            // Either side will do, since the cut may fall before or after the indexes change. What
            // counts is that one index names the entry and the file beside that same index is
            // whole.
            EXPECT_TRUE(reachable(entry, "DATA1") || reachable(entry, "ARCHIVE")) << entry.date;
        }
        // These entries have no data files, so only their names in the index are checked. The
        // merge must not lose them at any step.
        for (const Entry& entry : destination) {
            const std::vector<std::string> names = entriesIn(readFile("ARCHIVE/DSIndex.1"));
            EXPECT_NE(std::find(names.begin(), names.end(), entryText(entry)), names.end());
        }
        if (HasFailure() || moved) {
            EXPECT_TRUE(moved) << "the transfer ends";
            break;
        }
    }
    // If the power limit had no effect, the first round would complete and the loop would end at 0
    // with nothing tested.
    EXPECT_GT(operations, 10) << "a transfer takes many steps";
}

// Runs the test twice: true counts disk operations, false counts bytes written.
INSTANTIATE_TEST_SUITE_P(Hooks, TransferCrashTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ByOperation" : "ByByte";
                         });

}  // namespace
}  // namespace vtx
