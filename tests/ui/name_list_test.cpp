/*
 * Feeds scripted keys to PickNameList on a virtual machine and checks what becomes of the names,
 * the current position and the ending key, then how name files are read and written. The list
 * tests go through run(), which builds a fresh list and copies the changed items back out.
 * Insertions and deletions also pass through the fixture's one RecordingOwner, whose accept flags
 * decide whether they stand. Its logs outlive a run, so tests that loop over cases clear them
 * first.
 */
#include "ui/name_list.h"

#include "app/program_fixture.h"
#include "support/keys.h"
#include "ui/pick_list.h"

namespace vtx {
namespace {

const std::string kEnter(1, key::kEnter);
const std::string kEsc(1, key::kEsc);
const std::string kIns = key::extended(key::scan::kIns);
const std::string kDel = key::extended(key::scan::kDel);
const std::string kDown = key::extended(key::scan::kDown);
const std::string kBackspace(1, key::kBackspace);

// An owner that records what the list asked of it.
class RecordingOwner : public NameListOwner {
  public:
    // source and inserted count from 1, and the list handed over must already hold the new name.
    // With {"Temp", "Oven2", "Flow"}, source 1 and inserted 2, the record is "Temp>Oven2".
    bool Insert(const std::vector<std::string>& items, int source, int inserted) override {
        inserts.push_back(items[static_cast<std::size_t>(source - 1)] + ">" +
                          items[static_cast<std::size_t>(inserted - 1)]);
        return acceptInsert;
    }
    void DeleteOnly(const std::vector<std::string>&) override { ++onlyDeletes; }
    bool Delete(const std::vector<std::string>&, const std::string& name, int) override {
        deletes.push_back(name);
        return acceptDelete;
    }
    std::vector<std::string> inserts;
    std::vector<std::string> deletes;
    int onlyDeletes = 0;
    bool acceptInsert = true;
    bool acceptDelete = true;
};

class NameListTest : public testing::ProgramFixture {
  protected:
    NameListTest() : machine_(vm().machine()), system_(machine_, "") {
        system_.global.ProgramDir = "C:\\";
        vm().screen.setCursor(2, 10);
    }

    struct Result {
        std::vector<std::string> items;
        int current;
        std::string key;
        std::string seen;  // every screen the keys met, row by row
    };

    // The names are moved into the list, so the outcome is read back from list.items. current goes
    // in as the starting position and comes out as the final one.
    Result run(std::vector<std::string> items, std::vector<std::string> keys, int current = 1,
               int most = 9) {
        Result result{{}, current, {}, {}};
        // The hook gathers text at each poll, so a message that was up only for a while can still
        // be found after the list has closed.
        feedKeys(std::move(keys), [&](std::size_t, const TextScreen& screen) {
            for (int row = 1; row <= screen.rows(); ++row) {
                result.seen += rowText(screen, row) + "\n";
            }
        });
        NameList list{.mode = "YR",
                      .items = std::move(items),
                      .mostEntries = most,
                      .roomNeeded = 2000,
                      .deleteWarning = "",
                      .owner = &owner_};
        int bottom = 0;
        PickState state = PickState::RunToEnd;
        PickNameList(system_, list, result.current, 8, bottom, result.key, state);
        result.items = list.items;
        return result;
    }

    static std::vector<std::string> typed(std::string_view text) {
        std::vector<std::string> keys;
        for (char c : text) {
            keys.emplace_back(1, c);
        }
        return keys;
    }
    // Ins, the notice answered, the name typed and Enter, then a key for a
    // refusal (or a choice) and Esc.
    static std::vector<std::string> inserting(std::vector<std::string> name) {
        std::vector<std::string> keys{kIns, kEnter};
        keys.insert(keys.end(), name.begin(), name.end());
        keys.push_back(kEnter);
        keys.push_back(kEnter);  // answers a refusal, if any
        keys.push_back(kEsc);
        return keys;
    }

    // system_ is built from machine_, and members are initialised in the order they are declared,
    // so machine_ has to come first.
    Machine machine_;
    System system_;
    RecordingOwner owner_;
};

// The filter case types 13 keys: the blank and the hyphen are dropped, and the remaining
// abc12345678 stops at seven characters, abc1234. In the editing case Backspace turns XY into X, Z
// makes it XZ, and Del empties the whole name, which leaves Q1. A duplicate is refused before the
// owner is asked.
TEST_F(NameListTest, InsertTypesANameBelowTheCurrentItem) {
    const struct {
        const char* what;
        std::vector<std::string> keys;
        std::vector<std::string> items;
        std::vector<std::string> inserts;
        const char* message;
    } cases[] = {
        {"a new name", typed("Oven2"), {"Temp", "Oven2", "Flow"}, {"Temp>Oven2"}, ""},
        {"the same name in other case",
         typed("TEMP"),
         {"Temp", "Flow"},
         {},
         "The name is identical to another."},
        {"an empty name", {}, {"Temp", "Flow"}, {}, ""},
        {"only letters and digits, seven at most",
         typed("a b-c12345678"),
         {"Temp", "abc1234", "Flow"},
         {"Temp>abc1234"},
         ""},
        {"Backspace and Del edit the name",
         {"X", "Y", kBackspace, "Z", kDel, "Q", "1"},
         {"Temp", "Q1", "Flow"},
         {"Temp>Q1"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        owner_.inserts.clear();
        const Result result = run({"Temp", "Flow"}, inserting(c.keys));
        EXPECT_EQ(result.items, c.items);
        EXPECT_EQ(owner_.inserts, c.inserts);
        EXPECT_NE(result.seen.find(c.message), std::string::npos);
    }
}

TEST_F(NameListTest, AFullListRefusesAnInsertWithItsSize) {
    const Result result = run({"A", "B", "C"}, {kIns, kEnter, kEsc}, 1, 3);
    EXPECT_EQ(result.items, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_NE(result.seen.find("There are a maximum of  3 items."), std::string::npos);
    EXPECT_TRUE(owner_.inserts.empty());
}

TEST_F(NameListTest, EscWhileTypingClosesTheListWithNothingInserted) {
    // A single Esc is fed, and it must end both the typing and the list.
    const Result result = run({"Temp"}, {kIns, kEnter, "N", "e", kEsc});
    EXPECT_EQ(result.items, (std::vector<std::string>{"Temp"}));
    EXPECT_EQ(result.key, kEsc);
    EXPECT_TRUE(owner_.inserts.empty());
}

TEST_F(NameListTest, AnInsertTheOwnerCannotMakeLeavesTheListAsItWas) {
    // The owner is asked once the name is typed; its false makes the list take the name out again.
    owner_.acceptInsert = false;
    const Result result = run({"Temp"}, inserting(typed("New")));
    EXPECT_EQ(result.items, (std::vector<std::string>{"Temp"}));
    EXPECT_EQ(owner_.inserts, (std::vector<std::string>{"Temp>New"}));
}

TEST_F(NameListTest, TooLittleRoomOnTheDiskRefusesTheInsert) {
    // One byte under the 2000 that run() sets as roomNeeded, so the refusal comes before the owner
    // is asked.
    vm().disk.setFreeBytesOverride('C', 1999);
    const Result result = run({"Temp"}, inserting(typed("New")));
    EXPECT_EQ(result.items, (std::vector<std::string>{"Temp"}));
    EXPECT_NE(result.seen.find("There is not enough room on the disk"), std::string::npos);
    EXPECT_TRUE(owner_.inserts.empty());
}

// Position 2 stays current after B goes and then means C; when C goes from position 3, two names
// are left and current drops to 2. If the owner refuses, the name stays, yet deletes still shows
// it because Delete() logs before it answers.
TEST_F(NameListTest, DeleteAsksAndRemovesTheCurrentName) {
    const struct {
        const char* what;
        std::vector<std::string> keys;
        int current;
        bool ownerAccepts;
        std::vector<std::string> items;
        int currentAfter;
        std::vector<std::string> deletes;
    } cases[] = {
        {"answered y", {kDel, "y", kEnter}, 2, true, {"A", "C"}, 2, {"B"}},
        {"answered n", {kDel, "n", kEnter}, 2, true, {"A", "B", "C"}, 2, {}},
        {"the last item: the one above becomes current",
         {kDel, "Y", kEnter},
         3,
         true,
         {"A", "B"},
         2,
         {"C"}},
        {"the owner cannot find it", {kDel, "Y", kEnter}, 2, false, {"A", "B", "C"}, 2, {"B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        owner_.deletes.clear();
        owner_.acceptDelete = c.ownerAccepts;
        const Result result = run({"A", "B", "C"}, c.keys, c.current);
        EXPECT_EQ(result.items, c.items);
        EXPECT_EQ(result.current, c.currentAfter);
        EXPECT_EQ(owner_.deletes, c.deletes);
        EXPECT_NE(result.seen.find("You are DELETING an entry. Continue?"), std::string::npos);
    }
}

// A list of one name does not reach Delete(): DeleteOnly() is called instead and the name stays.
TEST_F(NameListTest, DeleteOnTheOnlyNameIsTheOwnersToAnswer) {
    const Result result = run({"A"}, {kDel, kEsc});
    EXPECT_EQ(result.items, (std::vector<std::string>{"A"}));
    EXPECT_EQ(owner_.onlyDeletes, 1);
    EXPECT_TRUE(owner_.deletes.empty());
}

// Records are eight bytes wide, padded with blanks. The blank third record is skipped, while a
// blank first record gives no names at all. "Temp    Fl" holds one full record and two bytes of a
// second, which is dropped.
TEST_F(NameListTest, ANameFileReadsItsNamesInRecordOrder) {
    const struct {
        const char* what;
        std::string bytes;
        int most;
        std::vector<std::string> names;
    } cases[] = {
        {"names with a gap", "Temp    Flow            Rate    ", 15, {"Temp", "Flow", "Rate"}},
        {"no more than the most", "A       B       C       ", 2, {"A", "B"}},
        {"a blank first record", "        Flow    ", 15, {}},
        {"a record cut short", "Temp    Fl", 15, {"Temp"}},
    };
    for (const auto& c : cases) {
        writeFile("GraphR.Nm1", c.bytes);
        EXPECT_EQ(ReadNameFile(system_.files, "C:\\GraphR.Nm1", c.most), c.names) << c.what;
    }
    removeFile("GraphR.Nm1");
    EXPECT_TRUE(ReadNameFile(system_.files, "C:\\GraphR.Nm1", 15).empty()) << "no file";

    ASSERT_TRUE(WriteNameFile(system_.files, "C:\\GraphR.Nm1", {"Temp", "Flow"}, 15));
    // The file is filled up to the 15 records asked for: two names and 13 blank ones, 15 * 8 = 120
    // bytes.
    EXPECT_EQ(readFile("GraphR.Nm1"), "Temp    Flow    " + std::string(13 * 8, ' '));
}

}  // namespace
}  // namespace vtx
