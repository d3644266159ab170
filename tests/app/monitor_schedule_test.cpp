// The monitoring schedule seen through the index file of one DAS-8 card:
// when the records are written on the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/card_passes.h"
#include "acquisition/one_das8_fixture.h"
#include "app/background_tick.h"
#include "app/monitor_cycle.h"
#include "app/monitor_switch.h"
#include "storage/index_file.h"
#include "storage/record_text.h"
#include "support/keys.h"

namespace vtx {
namespace {

using namespace std::chrono_literals;

// What an index entry names, without its record number's line end.
struct Entry {
    std::string date;
    std::string time;
    std::string fileCode;
    int record = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& entry) {
    return out << "{" << entry.date << " " << entry.time << " " << entry.fileCode << " "
               << entry.record << "}";
}

// One DAS-8 on the simulated bus, real mode, monitoring every 20 s and a
// data-file write every 60 s; every message box is answered with Esc.
class MonitorScheduleTest : public testing::OneDas8Fixture {
  protected:
    MonitorScheduleTest() : OneDas8Fixture(1) {
        vm().keyboard.setPollHook([this](std::chrono::milliseconds) -> std::optional<std::string> {
            ++messagePolls_;
            return std::string(1, key::kEsc);
        });
    }

    void switchOnAt(const DateTime& when) {
        vm().clock.set(when);
        SwitchMonitorControl(system_, Switch::On, Switch::Unchanged);
    }

    // Ticks every quarter second for `seconds`, as a wait loop would.
    void runFor(int seconds) {
        for (int step = 0; step < seconds * 4; ++step) {
            vm().clock.advance(250ms);
            tick(TickMode::On);
        }
    }

    void tick(TickMode mode) {
        std::string key;
        BackgroundTick(system_, mode, key);
    }

    std::vector<Entry> index() const {
        const std::string text = readFile("DATA1/DSIndex.1");
        std::vector<Entry> entries;
        for (std::size_t at = 0; at + kIndexEntryLength <= text.size(); at += kIndexEntryLength) {
            const std::string entry = text.substr(at, kIndexEntryLength);
            entries.push_back({entry.substr(0, 8), entry.substr(8, 8), entry.substr(16, 6),
                               std::stoi(entry.substr(22))});
        }
        return entries;
    }

    int messagePolls_ = 0;
};

struct ScheduleCase {
    const char* name;
    DateTime switchedOn;
    int seconds;  // of ticking after it
    std::vector<Entry> records;
};

// The first cycle runs on the next second and writes nothing: the first
// record comes one write interval after it.
const ScheduleCase kSchedules[] = {
    {"morning",
     {1993, 12, 1, 10, 0, 0, 0},
     125,
     {{"12/01/93", "10:01:01", "9312mo", 3}, {"12/01/93", "10:02:01", "9312mo", 4}}},
    // The write at 23:59:50 moves the next one to 86450, past midnight: it
    // falls at 00:00:50 of the new day, in the new month's file.
    {"new year",
     {1993, 12, 31, 23, 58, 49, 0},
     130,
     {{"12/31/93", "23:59:50", "9312mo", 3}, {"01/01/94", "00:00:50", "9401mo", 3}}},
};

TEST_F(MonitorScheduleTest, RecordsFollowTheWriteIntervalAcrossMidnight) {
    for (const ScheduleCase& schedule : kSchedules) {
        SCOPED_TRACE(schedule.name);
        std::filesystem::remove_all(home() / "DATA1");
        std::filesystem::create_directory(home() / "DATA1");
        system_.tick = TickState{};
        switchOnAt(schedule.switchedOn);
        runFor(schedule.seconds);
        EXPECT_EQ(index(), schedule.records);
        SwitchMonitorControl(system_, Switch::Off, Switch::Unchanged);
    }
}

// The write at 23:59:00 puts the next one at 86400, the midnight of a clock
// that never shows 86400: it is due at 00:00:00 of the new day.
TEST_F(MonitorScheduleTest, AWriteDueAtMidnightIsWrittenAtMidnight) {
    switchOnAt({1993, 12, 31, 23, 57, 59, 0});
    runFor(150);
    const std::vector<Entry> expected = {{"12/31/93", "23:59:00", "9312mo", 3},
                                         {"01/01/94", "00:00:00", "9401mo", 3}};
    EXPECT_EQ(index(), expected);
}

// A cycle at 00:00:00 is followed by the next one an interval later.
TEST_F(MonitorScheduleTest, ACycleAtMidnightKeepsTheInterval) {
    switchOnAt({1993, 12, 31, 23, 59, 39, 0});
    runFor(40);
    EXPECT_EQ(system_.tick.LastCycleTime, 20);
}

// A cycle forced one second after a regular one has a gap of 1 s, below the
// acquisition interval, and writes nothing; the write schedule starts again
// from it.
TEST_F(MonitorScheduleTest, AnImmediateCycleRightAfterARegularOneWritesNothing) {
    switchOnAt({1993, 12, 1, 10, 0, 0, 0});
    runFor(60);
    ASSERT_EQ(index().size(), 1U) << "the record of 10:01:01, on the last tick";
    tick(TickMode::Immediate);
    EXPECT_EQ(system_.cards.Acquisition.Gaps.at(1), 1);
    EXPECT_EQ(index().size(), 1U);
    runFor(62);
    const std::vector<Entry> expected = {{"12/01/93", "10:01:01", "9312mo", 3},
                                         {"12/01/93", "10:02:02", "9312mo", 4}};
    EXPECT_EQ(index(), expected);
}

// The month's directory is looked for again only when the date gives it
// another name: the first record after the midnight that begins a month
// makes the new month's directory, and a directory removed while
// monitoring runs is made again by the next record, without a message.
TEST_F(MonitorScheduleTest, TheMonthsDirectoryIsMadeAfterMidnightAndAgainWhenRemoved) {
    switchOnAt({1993, 12, 31, 23, 59, 0, 0});
    runFor(125);
    const std::filesystem::path january = home() / "DATA1" / "ym9401";
    ASSERT_TRUE(std::filesystem::exists(january / "DS9401mo.ds1"));
    std::filesystem::remove_all(january);
    runFor(60);
    EXPECT_TRUE(std::filesystem::exists(january / "DS9401mo.ds1"));
    const std::vector<Entry> expected = {{"01/01/94", "00:00:01", "9401mo", 3},
                                         {"01/01/94", "00:01:01", "9401mo", 4},
                                         {"01/01/94", "00:02:01", "9401mo", 3}};
    EXPECT_EQ(index(), expected);
    EXPECT_EQ(messagePolls_, 0);
    EXPECT_TRUE(system_.run.monitoring());
}

// Within a month the directory stays, but the records after midnight carry
// the new date.
TEST_F(MonitorScheduleTest, RecordsAfterMidnightWithinAMonthCarryTheNewDate) {
    switchOnAt({1993, 12, 1, 23, 59, 0, 0});
    runFor(125);
    const std::vector<Entry> expected = {{"12/02/93", "00:00:01", "9312mo", 3},
                                         {"12/02/93", "00:01:01", "9312mo", 4}};
    EXPECT_EQ(index(), expected);
    EXPECT_EQ(messagePolls_, 0);
}

struct FullDriveCase {
    const char* name;
    int secondsWithRoom;  // of monitoring before the drive fills
    std::size_t records;  // written before it filled
};

// The drive is checked after every card, so a full drive stops monitoring in
// the next cycle whether it writes or not.
const FullDriveCase kFullDrives[] = {
    {"full when switched on", -1, 0},
    {"full before the first write", 30, 0},
    {"full after the first write", 61, 1},
};

TEST_F(MonitorScheduleTest, AFullDriveStopsMonitoringWithOneMessage) {
    const std::optional<std::int64_t> full = kMinimumFreeBytes - 1;
    for (const FullDriveCase& c : kFullDrives) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(home() / "DATA1");
        std::filesystem::create_directory(home() / "DATA1");
        system_.tick = TickState{};
        messagePolls_ = 0;
        vm().disk.setFreeBytesOverride('C', c.secondsWithRoom < 0 ? full : std::nullopt);
        switchOnAt({1993, 12, 1, 10, 0, 0, 0});
        runFor(std::max(c.secondsWithRoom, 0));
        vm().disk.setFreeBytesOverride('C', full);
        runFor(120);
        EXPECT_FALSE(system_.run.monitoring());
        EXPECT_EQ(messagePolls_, 1);
        EXPECT_EQ(index().size(), c.records);
    }
}

}  // namespace
}  // namespace vtx
