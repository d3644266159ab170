// A data drive that fills while a cycle writes the records of many cards.
// The room is checked after every card, so monitoring stops at the first
// check after the append that took the room below the limit, with one
// message, wherever in the cycle that falls.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>

#include "acquisition/card_passes.h"
#include "every_card_installation.h"
#include "temp_directory.h"

namespace vtx::testing {
namespace {

using namespace std::chrono_literals;

// Every card the configuration takes, read every 10 s, written every 60 s:
// monitoring goes on at 10:00:00, and the cycle of 10:01:01 writes the
// records of 20 cards.
constexpr EveryCardTest kManyCards{kLargestTest.cards, 10, 60};
constexpr auto kBeforeTheWrite = 55s;
constexpr auto kOverTheWrite = 5s;
constexpr auto kPollStep = 250ms;
constexpr std::int64_t kPlentyOfRoom = 1'000'000'000;

// A fresh installation of the test for every run, removed afterwards.
class Installation {
  public:
    Installation() : home_(MakeTempDirectory("vantrix-drive-fills")) {
        CopyProgramFiles(VANTRIX_HOME_DIR, home_);
        ready_ = WriteEveryCardInstallation(home_, kManyCards);
    }
    ~Installation() { std::filesystem::remove_all(home_); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    bool ready() const { return ready_; }
    const std::filesystem::path& home() const { return home_; }

    // The largest file monitoring left in the data directory (an index) and
    // in the month's directory (a card's data file): after the first write
    // of a run, together they exceed what any one card's append wrote.
    std::int64_t largestAppend() const {
        return largestFileIn(home_ / "DATA1") + largestFileIn(home_ / "DATA1" / "ym9312");
    }

  private:
    static std::int64_t largestFileIn(const std::filesystem::path& dir) {
        std::uintmax_t largest = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.is_regular_file()) {
                largest = std::max(largest, entry.file_size());
            }
        }
        return static_cast<std::int64_t>(largest);
    }

    std::filesystem::path home_;
    bool ready_ = false;
};

// What the run up to the first write and over it did.
struct Outcome {
    std::int64_t roomUsed = 0;  // by the write cycle
    std::int64_t roomLeft = 0;
    bool monitoring = false;
    int messages = 0;
};

// Monitoring with plenty of room until the eve of the first write, then
// with `room` bytes free on drive C: over it.
Outcome runOverTheFirstWrite(const Installation& installation, std::int64_t room) {
    EveryCardSession session(installation.home());
    VirtualMachine& vm = session.vm();
    vm.disk.setFreeBytesOverride('C', kPlentyOfRoom);
    session.startMonitoring();
    session.run(kBeforeTheWrite, kPollStep, [] {});
    vm.disk.setFreeBytesOverride('C', room);
    session.run(kOverTheWrite, kPollStep, [] {});
    const std::int64_t left = vm.disk.freeBytes('C');
    return {room - left, left, session.system().run.monitoring(), session.messages()};
}

TEST(DriveFills, MonitoringStopsAtTheFirstCheckAfterTheRoomRanOut) {
    std::int64_t cycleBytes = 0;
    std::int64_t largestAppend = 0;
    {
        const Installation roomy;
        ASSERT_TRUE(roomy.ready());
        const Outcome written = runOverTheFirstWrite(roomy, kPlentyOfRoom);
        ASSERT_TRUE(written.monitoring);
        ASSERT_EQ(written.messages, 0);
        cycleBytes = written.roomUsed;
        largestAppend = roomy.largestAppend();
        ASSERT_GT(cycleBytes, 4 * largestAppend) << "the cycle writes many cards";
    }
    // The room runs out early, halfway and late in the cycle; and at once.
    for (const std::int64_t share :
         {cycleBytes / 5, cycleBytes / 2, cycleBytes * 4 / 5, std::int64_t{0}}) {
        SCOPED_TRACE(share);
        const Installation filling;
        ASSERT_TRUE(filling.ready());
        const Outcome full = runOverTheFirstWrite(filling, kMinimumFreeBytes + share);
        EXPECT_FALSE(full.monitoring);
        EXPECT_EQ(full.messages, 1);
        EXPECT_LT(full.roomLeft, kMinimumFreeBytes) << "no card was refused while there was room";
        EXPECT_GE(full.roomLeft, kMinimumFreeBytes - largestAppend)
            << "no card was written after the room ran out";
        EXPECT_LT(full.roomUsed, cycleBytes);
    }
}

}  // namespace
}  // namespace vtx::testing
