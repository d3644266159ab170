/*
 * Keeps the operator's list of tests and carries out what is done in it: choosing, copying and
 * deleting a test. "DtName" ties each name to a test number and so to the last character of the
 * test's file names, while "TestNum" only gives the order of display and can be rebuilt from it.
 * RunTestList shows the list, and TestListOwner does the file work for insertions and deletions.
 * New files are copied before the index names them, and old ones are deleted only after the index
 * has dropped them. A change of the current test is noticed by comparing TestNumber before and
 * after, and then the whole test is loaded.
 */
#include "app/test_list.h"

#include <algorithm>
#include <optional>

#include "app/system.h"
#include "app/test_index.h"
#include "app/test_loader.h"
#include "support/keys.h"
#include "support/messages/message_table.h"
#include "support/strings.h"
#include "ui/name_list.h"
#include "ui/pick_list.h"

namespace vtx {

namespace {

constexpr std::size_t kRecord = kTestIndexRecordLength;
// A test's files are copied through a fixed buffer: there is always room
// for one this size.
constexpr std::size_t kCopyBuffer = 4096;
// Free bytes the program drive needs before a test is copied.
constexpr std::int64_t kRoomForTest = 250000;

const std::string kInitial = "Initial";
const std::string kCorrupt =
    "The DtName and/or TestNum files appear to be corrupt. Refer to the manual for instructions.";

std::string indexPath(const System& system) {
    return system.global.ProgramDir + "DtName";
}

std::string listPath(const System& system) {
    return system.global.ProgramDir + "TestNum";
}

// "DtName" as its bytes: records 1..9 the names by test number, record 10
// the current test; whatever else the file holds is kept.
class TestIndex {
  public:
    // Pads a short or empty file with blanks to at least 10 * 8 = 80 bytes, so that each record
    // can be read and replaced without a range check. A longer file keeps its extra bytes.
    explicit TestIndex(std::string bytes) : bytes_(std::move(bytes)) {
        bytes_.resize(std::max(bytes_.size(), kRecord * kCurrentTestRecord), ' ');
    }
    std::string name(int test) const { return TrimBoth(record(test)); }
    void setName(int test, std::string_view name) { setRecord(test, PadRight(name, kRecord)); }
    void setCurrent(int test) {
        setRecord(kCurrentTestRecord, PadRight(std::to_string(test), kRecord));
    }
    // The test whose record holds the name (without regard to case, as names
    // are unique so); 0 when none does.
    int find(std::string_view wanted) const {
        // Blank records are skipped, so an empty name finds nothing and gives 0 rather than the
        // first free record.
        const std::string upper = UCase(TrimBoth(wanted));
        for (int test = 1; test <= kTests; ++test) {
            if (!name(test).empty() && UCase(name(test)) == upper) {
                return test;
            }
        }
        return 0;
    }
    bool holdsNames() const {
        for (int test = 1; test <= kTests; ++test) {
            if (!name(test).empty()) {
                return true;
            }
        }
        return false;
    }
    const std::string& bytes() const { return bytes_; }

  private:
    // Records count from 1: record 1 starts at byte 0 and record 10 at byte 72.
    std::string record(int number) const {
        return bytes_.substr(static_cast<std::size_t>(number - 1) * kRecord, kRecord);
    }
    // The text must be exactly one record long, as any other length would shift the records behind
    // it.
    void setRecord(int number, const std::string& text) {
        bytes_.replace(static_cast<std::size_t>(number - 1) * kRecord, kRecord, text);
    }
    std::string bytes_;
};

// Only a failed read gives no index. A file that is there but empty gives one with blank records,
// and callers treat the two cases differently.
std::optional<TestIndex> readIndex(System& system) {
    std::optional<std::string> bytes = system.files.ReadWholeFile(indexPath(system));
    if (!bytes) {
        return std::nullopt;
    }
    return TestIndex(std::move(*bytes));
}

// An index made from the list: its names as records 1..n, the current test
// in record 10.
TestIndex indexFromList(const System& system, const std::vector<std::string>& items) {
    TestIndex index{std::string()};
    // Names beyond the ninth are left out, since record 10 belongs to the current test.
    for (std::size_t i = 0; i < items.size() && i < static_cast<std::size_t>(kTests); ++i) {
        index.setName(static_cast<int>(i) + 1, items[i]);
    }
    index.setCurrent(system.global.TestNumber);
    return index;
}

bool writeIndex(System& system, const TestIndex& index) {
    return system.files.WriteFileInPlace(indexPath(system), index.bytes());
}

// A failure here is reported but not returned. "DtName" is the file that decides, and LoadTestList
// can make the list again from it.
void writeList(System& system, const std::vector<std::string>& items) {
    if (!WriteNameFile(system.files, listPath(system), items, 0)) {
        ShowMessage(system, "Error in creating the file TestNum.", message_kind::kNotice);
    }
}

std::vector<std::string> readList(System& system) {
    return ReadNameFile(system.files, listPath(system), kTests);
}

void makeCurrent(System& system, int test) {
    system.global.TestNumber = test;
    system.global.TestDigit = std::to_string(test);
}

char digitOf(int test) {
    return static_cast<char>('0' + test);
}

// The data base: DataDir without its test digit and final "\" ("C:\DATA"
// of "C:\DATA1\"); a test's data directory is the base and its digit.
std::string dataBase(const System& system) {
    // Cuts the last two characters, whichever test's digit they hold, so the base also serves to
    // reach the directories of other tests. A DataDir of two characters or fewer gives an empty
    // base, which DeleteDataTree refuses.
    const std::string& dataDir = system.global.DataDir;
    return dataDir.size() > 2 ? dataDir.substr(0, dataDir.size() - 2) : std::string();
}

// The six kinds of a test's files, in the order they are copied.
struct TestFileKind {
    bool inScreenDir;
    std::string_view extension;
};
constexpr TestFileKind kTestFiles[] = {
    {false, ".Dt"}, {false, ".Nm"}, {false, ".GP"}, {false, ".GR"}, {true, ".Qs"}, {true, ".Fr"},
};

// The digit completes the extension: ".Dt" and '3' give "*.Dt3" in the program directory, ".Qs"
// and '3' give "*.Qs3" in the screen directory.
std::string testFilePattern(const System& system, const TestFileKind& kind, char digit) {
    const std::string& dir =
        kind.inScreenDir ? system.settings.ScreenDir : system.global.ProgramDir;
    return dir + "*" + std::string(kind.extension) + digit;
}

void deleteTestFiles(System& system, char digit) {
    for (const TestFileKind& kind : kTestFiles) {
        const std::string pattern = testFilePattern(system, kind, digit);
        // ListFiles gives bare names, so the directory is cut from the pattern and put in front
        // again. Without a separator npos + 1 wraps to 0 and the directory is empty.
        const std::size_t cut = pattern.find_last_of("\\:");
        const std::string dir = pattern.substr(0, cut + 1);
        for (const std::string& name : system.files.ListFiles(pattern)) {
            system.files.DeleteFile(dir + name);
        }
    }
}

// Copies the files of test `from` to test `to`: the configuration always,
// the others when there are any. False at the first copy that fails.
bool copyTest(System& system, int from, int to) {
    const std::string target(1, digitOf(to));
    for (const TestFileKind& kind : kTestFiles) {
        const std::string pattern = testFilePattern(system, kind, digitOf(from));
        const bool always = kind.extension == ".Dt";
        // CopyTestFiles treats a pattern without matches as an error, so the optional kinds are
        // tried only when files exist. The configuration is tried regardless, so a missing one
        // makes the copy fail.
        if ((always || system.files.FileExists(pattern)) &&
            CopyTestFiles(system, pattern, target) == 0) {
            return false;
        }
    }
    // Only the directory is made, the acquired data of the source test are not copied. One that
    // already exists is accepted.
    const std::string dataDir = dataBase(system) + digitOf(to);
    if (system.files.CountDirs(dataDir) > 0 || system.files.MakeDir(dataDir)) {
        return true;
    }
    ShowMessage(system, "Copy Error in file" + dataDir + ".", message_kind::kNotice);
    return false;
}

// The lowest free record, preferring one without files left behind by a
// lost index; 0 when every record is taken.
int freeRecord(System& system, const TestIndex& index) {
    int free = 0;
    // Counting down lets a lower record replace a higher one unless files were left behind for it.
    // With 3, 5 and 7 free and "Data.Dt3" present, 7 is taken, then 5, and 3 is passed over. When
    // all free records have such files, the first one met, the highest, stays.
    for (int test = kTests; test >= 1; --test) {
        if (index.name(test).empty()) {
            const bool leftBehind = system.files.FileExists(system.global.ProgramDir + "Data.Dt" +
                                                            std::to_string(test));
            if (!leftBehind || free == 0) {
                free = test;
            }
        }
    }
    return free;
}

class TestListOwner : public NameListOwner {
  public:
    explicit TestListOwner(System& system) : system_(system) {}

    // Both positions count from 1, and the items already contain the new name. The source test is
    // found by its name, as a position in the list says nothing about the test number.
    bool Insert(const std::vector<std::string>& items, int source, int inserted) override {
        std::optional<TestIndex> index = readIndex(system_);
        if (!index) {
            // Without "DtName" the index is made from the list as it was before the insertion.
            // Left in, the new name would take a record of its own before its files are copied.
            std::vector<std::string> before = items;
            before.erase(before.begin() + inserted - 1);
            index = indexFromList(system_, before);
        }
        const int from = index->find(items[static_cast<std::size_t>(source - 1)]);
        const int to = freeRecord(system_, *index);
        if (from == 0 || to == 0) {
            ShowMessage(system_, kCorrupt, message_kind::kNotice);
            return false;
        }
        const SavedRect wait = ShowWaitBox(system_);
        const bool copied = copyTest(system_, from, to);
        if (copied) {
            index->setName(to, items[static_cast<std::size_t>(inserted - 1)]);
        }
        // A failed copy skips the write, so "DtName" on disk never learns of the new test.
        const bool kept = copied && writeIndex(system_, *index);
        if (kept) {
            writeList(system_, items);
        } else {
            // Removes the copies made so far, so that a failed insertion does not leave part of a
            // test in the record chosen for it.
            deleteTestFiles(system_, digitOf(to));
            system_.files.RemoveDir(dataBase(system_) + digitOf(to));
        }
        RestoreRect(system_.machine.screen, wait);
        return kept;
    }

    void DeleteOnly(const std::vector<std::string>& items) override {
        if (!ShowMessage(system_, "DELETING stored acquisition data files.  Continue?",
                         message_kind::kQuestion)
                 .yes()) {
            return;
        }
        // Only the first item is looked up. A missing index and an unknown name both give 0 and
        // the same message.
        const std::optional<TestIndex> index = readIndex(system_);
        const int test = index ? index->find(items.front()) : 0;
        if (test == 0) {
            ShowMessage(system_, kCorrupt, message_kind::kNotice);
            return;
        }
        const SavedRect wait = ShowWaitBox(system_);
        // With false the emptied directory stays, as the test itself remains in the list and goes
        // on using it.
        DeleteDataTree(system_, digitOf(test), false);
        RestoreRect(system_.machine.screen, wait);
    }

    bool Delete(const std::vector<std::string>& items, const std::string& name,
                int current) override {
        std::optional<TestIndex> index = readIndex(system_);
        const int test = index ? index->find(name) : 0;
        if (test == 0) {
            ShowMessage(system_, kCorrupt, message_kind::kNotice);
            return false;
        }
        // The running test cannot lose its files: the test the list now
        // shows becomes current first.
        const int next = test == system_.global.TestNumber
                             ? index->find(items[static_cast<std::size_t>(current - 1)])
                             : system_.global.TestNumber;
        if (next == 0) {
            ShowMessage(system_, kCorrupt, message_kind::kNotice);
            return false;
        }
        const SavedRect wait = ShowWaitBox(system_);
        index->setName(test, "");
        if (next != system_.global.TestNumber) {
            index->setCurrent(next);
        }
        // The lists stop naming the test before its files go: a crash in
        // between leaves files no list names, never a name without files.
        const bool written = writeIndex(system_, *index);
        // Nothing is deleted when the index could not be written: the old one still names the
        // test, so its files must stay.
        if (written) {
            writeList(system_, items);
            // The number in memory changes only after record 10 is on disk. The new test is not
            // loaded here, RunTestList does that once the list is closed.
            if (next != system_.global.TestNumber) {
                makeCurrent(system_, next);
            }
            deleteTestFiles(system_, digitOf(test));
            DeleteDataTree(system_, digitOf(test), true);
        }
        RestoreRect(system_.machine.screen, wait);
        return written;
    }

  private:
    System& system_;
};

void deleteFilesIn(System& system, const std::string& dir) {
    for (const std::string& name : system.files.ListFiles(dir + "\\*.*")) {
        system.files.DeleteFile(dir + "\\" + name);
    }
}

}  // namespace

// Tries the sources in order: the list file, then the names in the index, then a single new name.
// The first that yields anything ends the search.
std::vector<std::string> LoadTestList(System& system) {
    std::vector<std::string> items = readList(system);
    if (!items.empty()) {
        return items;
    }
    std::optional<TestIndex> index = readIndex(system);
    if (index && index->holdsNames()) {
        // The rebuilt list follows the test numbers, so an order of display that differed from
        // them is lost.
        for (int test = 1; test <= kTests; ++test) {
            if (!index->name(test).empty()) {
                items.push_back(index->name(test));
            }
        }
        writeList(system, items);
        return items;
    }
    // An index that exists but holds no names skips this step and keeps its other bytes, among
    // them record 10.
    if (!index) {
        ShowMessage(system, MessageText(MessageModule::Acquire, 28), message_kind::kNotice);
        index = TestIndex(std::string());
        index->setCurrent(system.global.TestNumber);
    }
    index->setName(system.global.TestNumber, kInitial);
    writeIndex(system, *index);
    items = {kInitial};
    writeList(system, items);
    return items;
}

bool SelectTest(System& system, std::string_view name) {
    std::optional<TestIndex> index = readIndex(system);
    if (!index) {
        ShowMessage(system, "The DtName file has not been found.", message_kind::kNotice);
        return false;
    }
    int test = 0;
    // The loop stops at the first match, so the lowest test number wins if a name occurs twice.
    for (int k = 1; k <= kTests && test == 0; ++k) {
        if (index->name(k) == TrimBoth(name)) {
            test = k;
        }
    }
    if (test == 0) {
        ShowMessage(system, kCorrupt, message_kind::kNotice);
        return false;
    }
    index->setCurrent(test);
    writeIndex(system, *index);
    makeCurrent(system, test);
    return true;
}

// The target must not be empty, as its last character is used. A result of 0 stands for failure,
// even when some files were copied before the one that failed, and those copies are left for the
// caller to remove.
int CopyTestFiles(System& system, std::string_view sourcePattern, std::string_view target) {
    const std::size_t cut = sourcePattern.find_last_of("\\:");
    std::string dir(sourcePattern.substr(0, cut == std::string_view::npos ? 0 : cut + 1));
    if (!dir.empty() && dir.back() != '\\' && dir.back() != ':') {
        dir += '\\';
    }
    const std::vector<std::string> names = system.files.ListFiles(sourcePattern);
    int copied = 0;
    // Starting with the pattern itself makes a search without matches take the same error path as
    // a failed copy.
    std::string failed = names.empty() ? std::string(sourcePattern) : std::string();
    for (const std::string& name : names) {
        // Only the last character changes: "Data.Dt1" with target "3" is copied to "Data.Dt3" in
        // the same directory.
        const std::string to = dir + name.substr(0, name.size() - 1) + target.back();
        if (!system.files.CopyFile(dir + name, to, kCopyBuffer)) {
            failed = dir + name;
            break;
        }
        ++copied;
    }
    if (!failed.empty()) {
        ShowMessage(system, "Copy Error in file" + failed + ".", message_kind::kNotice);
        system.global.ReplyFlag = "Y";
        return 0;
    }
    return copied;
}

// The checks come before any deletion, because a wrong base or digit would empty some other
// directory. A true result says that the request was accepted, not that each file went.
bool DeleteDataTree(System& system, char digit, bool removeDirectory) {
    const std::string base = dataBase(system);
    // The base must start with a drive, a colon and a backslash. A relative one would depend on
    // the current directory.
    const bool rooted = base.size() >= 3 && base[1] == ':' && base[2] == '\\';
    if (digit < '1' || digit > '9' || !rooted) {
        return false;
    }
    const std::string dir = base + digit;
    if (system.files.SamePlace(dir, system.global.ProgramDir)) {
        return false;
    }
    // Sub-directories are emptied and removed before the directory itself, and the search goes no
    // deeper than this one level.
    for (const std::string& sub : system.files.ListDirs(dir + "\\*.*")) {
        deleteFilesIn(system, dir + "\\" + sub);
        system.files.RemoveDir(dir + "\\" + sub);
    }
    deleteFilesIn(system, dir);
    if (removeDirectory) {
        system.files.RemoveDir(dir);
    }
    return true;
}

void RunTestList(System& system) {
    TestListOwner owner(system);
    // The list holds only a pointer to the owner, so the owner is declared first and lives until
    // the list is done.
    NameList list{.mode = "YY",
                  .items = LoadTestList(system),
                  .mostEntries = kTests,
                  .roomNeeded = kRoomForTest,
                  .deleteWarning = "Stored acquisition data files will also be deleted. ",
                  .owner = &owner};
    const int before = system.global.TestNumber;
    // Read after the items were loaded, since LoadTestList may just have made the index.
    const std::optional<TestIndex> index = readIndex(system);
    const auto shown = std::find(list.items.begin(), list.items.end(),
                                 index ? index->name(before) : std::string());
    // Turns the iterator into a position counted from 1. If the running test's name is not in the
    // list, the bar starts on the first entry.
    int current = shown == list.items.end() ? 1 : static_cast<int>(shown - list.items.begin()) + 1;
    int bottom = 0;
    std::string key;
    PickState state = PickState::RunToEnd;
    PickNameList(system, list, current, kNameLength + 1, bottom, key, state);
    // Leaving with another key selects nothing. The range check guards the index below, for
    // example when the list is empty.
    if (key == std::string(1, key::kEnter) && current >= 1 &&
        current <= static_cast<int>(list.items.size())) {
        SelectTest(system, list.items[static_cast<std::size_t>(current - 1)]);
    }
    // Covers both ways the number can change, Enter on another name and deletion of the running
    // test. Enter on the test already running loads nothing.
    if (system.global.TestNumber != before) {
        ReloadAfterSetupChange(system, SetupCompletion{SetupItem::TestName, true, 0, 0});
    }
}

}  // namespace vtx
