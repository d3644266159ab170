#include "ui/wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/virtual_machine.h"
#include "support/keys.h"
#include "temp_directory.h"
#include "ui/ui_parts.h"

namespace vtx {
namespace {

// An idle hook that records what each wait handed it and turns F2 into Esc,
// as the tick turns a menu hot key into Esc.
class RecordingHook : public IdleHook {
  public:
    void Idle(TickMode mode, std::string& key) override {
        calls.push_back({mode, key});
        if (key == key::extended(key::scan::kF1 + 1)) {
            key = std::string(1, key::kEsc);
        }
    }
    struct Call {
        TickMode mode;
        std::string key;
    };
    std::vector<Call> calls;
};

class WaitKeyTest : public ::testing::Test {
  protected:
    WaitKeyTest()
        : home_(MakeTempDirectory("vtx-wait")),
          vm_(home_),
          machine_(vm_.machine()),
          ui_(machine_, "") {
        ui_.idle = &hook_;
    }
    ~WaitKeyTest() override { std::filesystem::remove_all(home_); }

    std::filesystem::path home_;
    VirtualMachine vm_;
    Machine machine_;
    UiParts ui_;
    RecordingHook hook_;
};

TEST_F(WaitKeyTest, EveryWaitRunsTheHookWithItsModeAndGivesTheKeyAsTheHookLeftIt) {
    const std::string f2 = key::extended(key::scan::kF1 + 1);
    vm_.keyboard.press("a");
    vm_.keyboard.press(f2);
    EXPECT_EQ(WaitKey(ui_), "a");
    EXPECT_EQ(WaitKey(ui_, TickMode::Graph), std::string(1, key::kEsc));
    EXPECT_EQ(WaitKey(ui_, TickMode::Monitor), "") << "no key: the hook still runs";
    ASSERT_EQ(hook_.calls.size(), 3U);
    EXPECT_EQ(hook_.calls[0].mode, TickMode::On);
    EXPECT_EQ(hook_.calls[1].mode, TickMode::Graph);
    EXPECT_EQ(hook_.calls[1].key, f2);
    EXPECT_EQ(hook_.calls[2].mode, TickMode::Monitor);
}

TEST_F(WaitKeyTest, AStepBeforeTheHookSeesTheKeyFirstAndMayChangeIt) {
    vm_.keyboard.press("x");
    const std::string key = WaitKey(ui_, TickMode::On, [](std::string& read) { read = "y"; });
    EXPECT_EQ(key, "y");
    ASSERT_EQ(hook_.calls.size(), 1U);
    EXPECT_EQ(hook_.calls[0].key, "y");
}

// An idle program wakes once a second: a wait without a key sleeps until the
// next whole second of the clock, wherever in the second it began.
TEST_F(WaitKeyTest, AnIdleWaitSleepsUntilTheNextWholeSecond) {
    const struct {
        int hundredths;
        int milliseconds;
    } cases[] = {{0, 1000}, {37, 630}, {99, 10}};
    for (const auto& c : cases) {
        vm_.clock.set(DateTime{1993, 12, 1, 10, 0, 0, c.hundredths});
        std::chrono::milliseconds asked{0};
        vm_.keyboard.setPollHook([&](std::chrono::milliseconds timeout) {
            asked = timeout;
            return std::optional<std::string>{};
        });
        EXPECT_EQ(WaitKey(ui_), "");
        EXPECT_EQ(asked.count(), c.milliseconds) << c.hundredths;
    }
}

}  // namespace
}  // namespace vtx
