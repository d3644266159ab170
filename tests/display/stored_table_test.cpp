/*
 * Plays a scripted keyboard against RunStoredTable and checks what stood on the screen at each
 * step. Whenever the table asks for a key, poll first notes the screen, then takes the next
 * scripted step: it moves the clock, may append a record and returns the key. Entry k of shown_ is
 * therefore the screen before key k takes effect, and there is one entry more than there are
 * steps, because an Esc follows the last. The tests cover the three window ranges, the title row
 * and a missing data file.
 */
#include "display/stored_table.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/point_records.h"
#include "display_fixture.h"
#include "storage/stored_review_fixture.h"
#include "support/keys.h"
#include "support/messages/message_table.h"
#include "support/screen_services.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

// What the table showed when a key was asked for: the title row, the first
// channel's name and the first page row's date and time.
struct Shown {
    std::string title;
    std::string firstName;
    std::string firstRow;
};

// One poll of the table's wait: the seconds that pass before it, a record
// monitoring appends meanwhile, and the key it gives.
struct Poll {
    // An empty text stands for a poll in which no key was pressed.
    std::string key;
    int seconds = 0;
    bool appends = false;
};

// The program's screens and forms, twenty DAS-8 records of card 1 from
// 10:00 on 12/22/26, and a keyboard that plays polls and notes the screen.
class StoredTableTest : public testing::DisplayFixture {
  protected:
    // The directory has to exist before the first append, which writes its files there.
    StoredTableTest() {
        for (const char* file : {"Forms.Fr", "ScrLib.QSL"}) {
            fs::copy_file(fs::path(VANTRIX_HOME_DIR) / file, home_ / file);
        }
        parts_.global.MonthDir = "C:\\DATA1\\ym2612\\";
        fs::create_directories(home_ / "DATA1" / "ym2612");
        append(1, 20);
        vm_.keyboard.setPollHook([this](std::chrono::milliseconds) { return poll(); });
    }

    // Appends the records from `from` to `to`, both included. Record n lies at minute n - 1, so
    // record 20 is at 10:19 and record 21 at 10:20.
    void append(int from, int to) {
        testing::AppendMinuteRecords(
            parts_, card_type::kDas8, 17, to, [](int n, int c) { return n * 100.0F + c; }, from);
    }

    std::optional<std::string> poll() {
        TextScreen& screen = machine_.screen;
        // The screen is noted before anything else, so the entry shows the effect of the previous
        // step and not of this one.
        shown_.push_back({ReadScreenText(screen, 4, 1, 80), ReadScreenText(screen, 6, 21, 7),
                          ReadScreenText(screen, 9, 3, 17)});
        if (polls_.empty()) {
            return std::string(1, key::kEsc);
        }
        const Poll next = polls_.front();
        polls_.pop_front();
        // Time passes and the record arrives before the key is returned, so the table finds both
        // when it goes on.
        vm_.clock.advance(std::chrono::seconds(next.seconds));
        if (next.appends) {
            // Holds the number of the newest record; counting up first makes the first appended
            // one record 21.
            ++appended_;
            append(appended_, appended_);
        }
        return next.key;
    }

    // The final time is that of record 20, the last one the constructor stores.
    WindowSettings settings(WindowRange range = WindowRange::ToNewest) {
        WindowSettings s;
        s.cardType = card_type::kDas8;
        s.range = range;
        s.initialDate = "12/22/26";
        s.initialTime = "10:00:00";
        s.finalDate = "12/22/26";
        s.finalTime = "10:19:00";
        return s;
    }

    std::vector<std::string> rows() const {
        std::vector<std::string> first;
        for (const Shown& shown : shown_) {
            first.push_back(shown.firstRow);
        }
        return first;
    }

    static std::string arrow(int scanCode) {
        return key::extended(static_cast<unsigned char>(scanCode));
    }

    std::deque<Poll> polls_;
    std::vector<Shown> shown_;
    int appended_ = 20;
};

TEST_F(StoredTableTest, FromTheInitialTimeToTheNewestTheKeysMoveThroughRecordsAndChannels) {
    // Up goes one record later, Right moves one channel and keeps the rows, and Down goes one
    // record back. PgUp from 10:01 arrives at 10:05, the row at which the newest page of these
    // twenty records begins.
    polls_ = {{arrow(key::scan::kUp)},
              {arrow(key::scan::kRight)},
              {arrow(key::scan::kPgUp)},
              {arrow(key::scan::kDown)}};
    EXPECT_TRUE(RunStoredTable(parts_, settings()));
    ASSERT_EQ(shown_.size(), 5U);
    EXPECT_EQ(rows(), (std::vector<std::string>{"12/22/26 10:00:00", "12/22/26 10:01:00",
                                                "12/22/26 10:01:00", "12/22/26 10:05:00",
                                                "12/22/26 10:04:00"}));
    EXPECT_EQ(shown_[1].firstName, "PT1    ");
    EXPECT_EQ(shown_[2].firstName, "PT2    ");
    // Positions in the title count from 0, so index 9 is screen column 10.
    EXPECT_EQ(shown_[0].title.substr(9, 5), "DAS-8");
    EXPECT_EQ(shown_[0].title.substr(59, 1), "1");
    EXPECT_TRUE(reporter_.shown.empty());
}

TEST_F(StoredTableTest, BetweenInitialAndFinalTheTableStaysWhereItOpened) {
    polls_ = {{arrow(key::scan::kUp)}, {arrow(key::scan::kPgUp)}, {arrow(key::scan::kRight)}};
    EXPECT_TRUE(RunStoredTable(parts_, settings(WindowRange::InitialToFinal)));
    // Three keys and the closing Esc give four entries, all alike: in this range the keys move
    // neither records nor channels.
    EXPECT_EQ(rows(), std::vector<std::string>(4, "12/22/26 10:00:00"));
    EXPECT_EQ(shown_[3].firstName, "PT1    ");
}

// The newest page is opened again once an acquisition interval has passed,
// with what monitoring appended meanwhile.
TEST_F(StoredTableTest, PresentRecordsShowTheNewestPageEveryAcquisitionInterval) {
    parts_.settings.AcquisitionInterval = 20;
    // Record 21 arrives after 10 seconds, but the second entry still shows 10:05. After 20 seconds
    // the interval is complete and the page opens again one record later, at 10:06. The Down key
    // then changes nothing, since this range follows the newest records.
    polls_ = {{"", 10, true}, {"", 10}, {arrow(key::scan::kDown), 1}};
    EXPECT_TRUE(RunStoredTable(parts_, settings(WindowRange::Newest)));
    EXPECT_EQ(rows(), (std::vector<std::string>{"12/22/26 10:05:00", "12/22/26 10:05:00",
                                                "12/22/26 10:06:00", "12/22/26 10:06:00"}));
    EXPECT_EQ(shown_[0].title.substr(24, 9), " PRESENT ");
}

TEST_F(StoredTableTest, TheTitleNamesTotalsAndTheResultantsHaveNoCardNumber) {
    WindowSettings cumulative = settings();
    cumulative.cumulative = true;
    EXPECT_TRUE(RunStoredTable(parts_, cumulative));
    EXPECT_EQ(shown_[0].title.substr(9, 11), "DAS-8 (CUM)");
    testing::AppendMinuteRecords(parts_, card_type::kResultants, 16, 3,
                                 [](int n, int c) { return n * 1.0F + c; });
    WindowSettings results = settings();
    results.cardType = card_type::kResultants;
    // Without this, entry 0 would still be the title of the first run.
    shown_.clear();
    EXPECT_TRUE(RunStoredTable(parts_, results));
    EXPECT_EQ(shown_[0].title.substr(9, 7), "RESULTS");
    // These eight columns include index 59, where a card's title has its number.
    EXPECT_EQ(shown_[0].title.substr(52, 8), "        ");
}

TEST_F(StoredTableTest, AMissingDataFileIsReportedAndNoTableIsShown) {
    fs::remove(home_ / "DATA1" / "ym2612" / "DS2612mo.ds1");
    // A copy, taken to show afterwards that the title row was not touched.
    const TextScreen before = machine_.screen;
    EXPECT_FALSE(RunStoredTable(parts_, settings()));
    // No entry means the table never came as far as asking for a key.
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(reporter_.shown, std::vector<std::string>{MessageText(MessageModule::Display, 9) +
                                                        "C:\\DATA1\\ym2612\\DS2612mo.ds1" +
                                                        MessageText(MessageModule::Display, 4)});
    EXPECT_EQ(ReadScreenText(machine_.screen, 4, 1, 80), ReadScreenText(before, 4, 1, 80));
}

}  // namespace
}  // namespace vtx
