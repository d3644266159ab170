/*
 * Feeds values to CheckAlarm for one on/off entry and checks the result it returns together with
 * its side effects: the entry's flag and state, the speaker's beeps and the alarm log. The flag
 * carries the memory between calls, so beeps and log lines come when an alarm begins and not while
 * it lasts. Tests that run several cases on the same entry therefore depend on the flag the
 * previous check left.
 */
#include "control/alarm_check.h"

#include <gtest/gtest.h>

#include <string>

#include "control/control_fixture.h"

namespace vtx {
namespace {

class AlarmCheckTest : public testing::ControlFixture {
  protected:
    AlarmCheckTest() {
        system_.global.DataDir = "C:\\";
        name(1, "FAN", control::kPio, 1, 1);
        entry(1).State = "AUT";
        entry(1).ControlType = "O";
        setAlarm("RBS", 50.0F, 10.0F);
    }

    // Leaves AlarmFlag alone, so the next check still compares with the alarm state from before
    // the change.
    void setAlarm(const std::string& key, float high, float low) {
        entry(1).OnOff.AlarmKey = key;
        entry(1).OnOff.High = high;
        entry(1).OnOff.Low = low;
    }

    AlarmResult check(float value) { return CheckAlarm(system_, AlarmType::OnOff, value, 1); }
    long beeps() { return vm().speaker.beeps(); }
    std::string alarmLog() { return readFile("Alarm"); }
};

TEST_F(AlarmCheckTest, AnExcursionBeepsAndLogsOnce) {
    // The clock stands still because the expected log lines contain its date and time.
    vm().clock.set({2027, 1, 4, 10, 15, 30, 0});
    const std::string header = "\"Channel\",\"Value\",\"Date\",\"Time\",\"Key\"\r\n";
    const std::string line = "\" 1\", 9,\"01/04/2027\",\"10:15:30\",\"RBS\"\r\n";
    // Beeps and log are running totals. 9 is below the low limit 10 and starts an alarm; 8 repeats
    // the result but adds nothing; 30 ends it with flag "X". 10 then starts a second alarm, which
    // shows that the limit itself counts as an excursion.
    struct Step {
        float value;
        AlarmResult result;
        const char* flag;
        long beeps;
        std::string log;
    } steps[] = {
        {9.0F, AlarmResult::ForceOff, "L", 3, header + line},
        {8.0F, AlarmResult::ForceOff, "L", 3, header + line},
        {30.0F, AlarmResult::None, "X", 3, header + line},
        {10.0F, AlarmResult::ForceOff, "L", 6,
         header + line + "\" 1\", 10,\"01/04/2027\",\"10:15:30\",\"RBS\"\r\n"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(check(step.value), step.result) << step.value;
        EXPECT_EQ(entry(1).AlarmFlag, step.flag) << step.value;
        EXPECT_EQ(beeps(), step.beeps) << step.value;
        EXPECT_EQ(alarmLog(), step.log) << step.value;
    }
}

TEST_F(AlarmCheckTest, CrossingFromOneLimitToTheOtherIsANewAlarm) {
    // 50 is exactly the high limit. The jump to 5 skips the normal band, and the flag still turns
    // from "H" to "L".
    setAlarm("SX", 50.0F, 10.0F);
    EXPECT_EQ(check(50.0F), AlarmResult::Suspend);
    EXPECT_EQ(entry(1).AlarmFlag, "H");
    EXPECT_EQ(check(5.0F), AlarmResult::Suspend);
    EXPECT_EQ(entry(1).AlarmFlag, "L");
    EXPECT_EQ(beeps(), 0);
    EXPECT_FALSE(exists("Alarm")) << "no log without the S";
}

TEST_F(AlarmCheckTest, EveryKeyInAlarm) {
    // The first letter picks the result, and P also switches the entry's state to "OFF". A B adds
    // three beeps, even in "BP", which forces nothing. An unknown key still sets the flag, whereas
    // "OFF" leaves it blank.
    struct Case {
        const char* key;
        AlarmResult result;
        const char* flag;
        long beeps;
        const char* state;
    } cases[] = {
        {"OFF", AlarmResult::None, " ", 0, "AUT"},    {"BP", AlarmResult::None, "H", 3, "AUT"},
        {"RB", AlarmResult::ForceOff, "H", 3, "AUT"}, {"RX", AlarmResult::ForceOff, "H", 0, "AUT"},
        {"PB", AlarmResult::ForceOff, "H", 3, "OFF"}, {"PX", AlarmResult::ForceOff, "H", 0, "OFF"},
        {"SB", AlarmResult::Suspend, "H", 3, "AUT"},  {"SX", AlarmResult::Suspend, "H", 0, "AUT"},
        {"ZZ", AlarmResult::None, "H", 0, "AUT"},
    };
    for (const Case& c : cases) {
        // State and flag are put back for each case: P keys change the state, and a leftover "H"
        // would make 60 a continuing alarm without beeps.
        entry(1).State = "AUT";
        entry(1).AlarmFlag = " ";
        const long before = beeps();
        setAlarm(c.key, 50.0F, 10.0F);
        EXPECT_EQ(check(60.0F), c.result) << c.key;
        EXPECT_EQ(entry(1).AlarmFlag, c.flag) << c.key;
        EXPECT_EQ(beeps() - before, c.beeps) << c.key;
        EXPECT_EQ(entry(1).State, c.state) << c.key;
    }
}

TEST_F(AlarmCheckTest, EqualLimitsDisableTheAlarmAndAFullDriveSkipsTheLog) {
    // With both limits at 0, -5 would otherwise count as below the low one.
    setAlarm("RBS", 0.0F, 0.0F);
    EXPECT_EQ(check(-5.0F), AlarmResult::None);
    EXPECT_EQ(entry(1).AlarmFlag, " ");
    setAlarm("RXS", 50.0F, 10.0F);
    // With only 2000 bytes free the log line is dropped, although the key has its S; the
    // forced-off result is unaffected.
    vm().disk.setFreeBytesOverride('C', 2000);
    EXPECT_EQ(check(60.0F), AlarmResult::ForceOff);
    EXPECT_FALSE(exists("Alarm"));
}

}  // namespace
}  // namespace vtx
