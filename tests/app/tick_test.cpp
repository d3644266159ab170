/*
 * Calls BackgroundTick by hand against a virtual clock, so hours of schedule can be checked
 * without waiting. SwitchMonitorControl starts monitoring with an immediate cycle, and later ticks
 * run a cycle when the interval has passed and a data-file write when its own time has come. The
 * tests follow this through the tick state, the cycle counter and the status line, including
 * midnight, a clock set back, a full disk and suspension by commands.
 */
#include "app/background_tick.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/monitor_switch.h"
#include "app/program_fixture.h"
#include "formats/fields/clock.h"
#include "forms/clock_setter.h"
#include "support/dates.h"
#include "support/keys.h"

namespace vtx {
namespace {

using namespace std::chrono_literals;

struct Cycle {
    int time;   // seconds since midnight when it ran
    int count;  // the monitoring cycle counter it left
    friend bool operator==(const Cycle&, const Cycle&) = default;
};

// GoogleTest prints values through this operator, so a failed comparison shows clock times and not
// seconds since midnight.
std::ostream& operator<<(std::ostream& out, const Cycle& cycle) {
    return out << "{" << SecondsToTime(cycle.time) << ", " << cycle.count << "}";
}

// A program state on the virtual machine with monitoring every 20 s and a
// data-file write every 60 s; every message box is answered with Esc.
class TickTest : public testing::ProgramFixture {
  protected:
    TickTest() : machine_(vm().machine()), system_(machine_, "") {
        // A write every 60 s with a cycle every 20 s makes every third cycle a writing one, so the
        // counter runs 1, 2, 0.
        system_.settings.AcquisitionInterval = 20;
        system_.settings.DiskWriteInterval = 60;
        std::filesystem::create_directory(home() / "DATA1");
        system_.global.DataDir = "C:\\DATA1\\";
        // The tick gets its key as an argument and not from the keyboard, so a poll here means
        // that a message box is waiting. The count therefore tells how many boxes were shown.
        vm().keyboard.setPollHook([this](std::chrono::milliseconds) -> std::optional<std::string> {
            ++messagePolls_;
            return std::string(1, key::kEsc);
        });
    }

    void setClock(int hour, int minute, int second) {
        vm().clock.set(DateTime{1993, 12, 1, hour, minute, second, 0});
    }

    // BackgroundTick may replace the key it is given. The parameter is a copy, and returning it
    // shows the caller what was left in it.
    std::string tick(std::string key, TickMode mode = TickMode::On) {
        BackgroundTick(system_, mode, key);
        return key;
    }

    // Ticks every quarter second for `seconds`, as a wait loop would.
    std::vector<Cycle> runFor(int seconds) {
        std::vector<Cycle> cycles;
        // A cycle raises NewValues and leaves it to the reader to clear. Clearing it first keeps
        // the cycle made by switching on out of the result.
        system_.tick.NewValues = false;
        for (int step = 0; step < seconds * 4; ++step) {
            vm().clock.advance(250ms);
            tick("");
            if (system_.tick.NewValues) {
                system_.tick.NewValues = false;
                cycles.push_back({static_cast<int>(SecondsOfDay(vm().clock.now())),
                                  system_.cards.Acquisition.CycleCount});
            }
        }
        return cycles;
    }

    // "Monitor:" takes the first eight columns of row 25, so the four from column 9 hold the
    // state, such as " OFF" or "SUSP".
    std::string monitorField() { return rowText(vm().screen, 25, 9).substr(0, 4); }

    Machine machine_;
    System system_;
    int messagePolls_ = 0;
};

struct ScheduleCase {
    const char* name;
    int hour, minute, second;  // when monitoring is switched on
    int firstCycle;            // the immediate cycle, on the next second
    std::vector<Cycle> cycles;
};

// A write restarts the counter at 0; the first cycle after switching on
// writes nothing, so the first record comes one write interval later.
const ScheduleCase kSchedules[] = {
    {"morning",
     10,
     0,
     0,
     36001,
     {{36021, 1}, {36041, 2}, {36061, 0}, {36081, 1}, {36101, 2}, {36121, 0}}},
    // The write at 23:59:50 moves the next one to 86450: it wraps to 00:00:50.
    {"midnight",
     23,
     58,
     49,
     86330,
     {{86350, 1}, {86370, 2}, {86390, 0}, {10, 1}, {30, 2}, {50, 0}}},
    // The write at 23:59:30 wraps the next one to 00:00:30; the cycle at
    // 23:59:50 is past that time of day, yet must not write before midnight.
    {"before midnight",
     23,
     58,
     29,
     86310,
     {{86330, 1}, {86350, 2}, {86370, 0}, {86390, 1}, {10, 2}, {30, 0}}},
};

TEST_F(TickTest, CyclesFollowTheIntervalAndTheWritesTheirOwnSchedule) {
    for (const ScheduleCase& schedule : kSchedules) {
        SCOPED_TRACE(schedule.name);
        // The cases jump between times of day. Without a fresh state, the last and next times of
        // the previous case would decide when this one's cycles run.
        system_.tick = TickState{};
        setClock(schedule.hour, schedule.minute, schedule.second);
        SwitchMonitorControl(system_, Switch::On, Switch::Unchanged);
        EXPECT_EQ(system_.tick.LastCycleTime, schedule.firstCycle);
        EXPECT_EQ(system_.cards.Acquisition.CycleCount, 0);
        // In the morning case the first cycle is at 36001, so 125 s hold the six cycles from 36021
        // to 36121; the next, 36141, is out of reach. The writes fall on 36061 and 36121.
        EXPECT_EQ(runFor(125), schedule.cycles);
        SwitchMonitorControl(system_, Switch::Off, Switch::Unchanged);
    }
}

TEST_F(TickTest, SettingTheClockBackReschedulesTheCyclesAndWrites) {
    setClock(14, 0, 0);
    SwitchMonitorControl(system_, Switch::On, Switch::Unchanged);
    runFor(30);
    // 50420 is 14:00:20, later than the new time of 03:00:00. Left as it is, the step would seem
    // to lie hours ahead, so setting the clock must move it to 10800.
    system_.control.at(1).Proportional.LastStepTime = 50420.0F;
    EXPECT_FALSE(SetClockFromField(system_, fields::clock::kNewTime, "03:00:00"));
    // The next write is counted from the new time: 10800 plus the write interval of 60 gives
    // 10860.
    EXPECT_EQ(system_.tick.NextWriteTime, 3 * 3600 + 60);
    EXPECT_EQ(system_.control.at(1).Proportional.LastStepTime, 3 * 3600.0F);
    EXPECT_FALSE(system_.engine.outputsWritten);
    // A first cycle at once by the new time, then a record every minute.
    const std::vector<Cycle> cycles = runFor(125);
    ASSERT_FALSE(cycles.empty());
    EXPECT_EQ(cycles.front(), (Cycle{3 * 3600 + 20, 0}));
    const auto writes = std::count_if(cycles.begin(), cycles.end(),
                                      [](const Cycle& cycle) { return cycle.count == 0; });
    EXPECT_GE(writes, 2);
}

TEST_F(TickTest, NoCycleRunsWithMonitoringAndControlsOff) {
    EXPECT_TRUE(runFor(60).empty());
}

TEST_F(TickTest, AModeOtherThanOnOrGraphNeverStartsACycle) {
    SwitchMonitorControl(system_, Switch::On, Switch::Unchanged);
    const int last = system_.tick.LastCycleTime;
    for (const TickMode mode : {TickMode::SetTime, TickMode::Monitor}) {
        // 30 s is more than the interval of 20, so a cycle is due. Without that, an unchanged
        // LastCycleTime would prove nothing.
        vm().clock.advance(30s);
        tick("", mode);
        EXPECT_EQ(system_.tick.LastCycleTime, last) << "mode " << static_cast<int>(mode);
    }
}

struct SwitchKeyCase {
    int code;
    bool monitoringBefore;
    bool formEdited;
    bool monitoringAfter;
    const char* field;
};

// Ctrl+F1 switches monitoring on unless the form has been edited, in which case it stays off. The
// next code is Ctrl+F2, which ends in off from either state.
const SwitchKeyCase kSwitchKeys[] = {
    {key::scan::kCtrlF1, false, false, true, " ON "},
    {key::scan::kCtrlF1, false, true, false, " OFF"},
    {key::scan::kCtrlF1 + 1, true, false, false, " OFF"},
    {key::scan::kCtrlF1 + 1, false, false, false, " OFF"},
};

TEST_F(TickTest, CtrlF1AndF2SwitchMonitoringAndTheStatusLineShowsIt) {
    for (const SwitchKeyCase& c : kSwitchKeys) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << ", on " << c.monitoringBefore
                                          << ", edited " << c.formEdited);
        SwitchMonitorControl(system_, c.monitoringBefore ? Switch::On : Switch::Off,
                             Switch::Unchanged);
        system_.run.GenInfEdited = c.formEdited;
        tick(key::extended(static_cast<unsigned char>(c.code)));
        EXPECT_EQ(system_.run.monitoring(), c.monitoringAfter);
        EXPECT_EQ(monitorField(), c.field);
    }
}

TEST_F(TickTest, AMenuHotKeyBecomesEscAndOpensItsMenu) {
    EXPECT_EQ(tick(key::extended(32)), std::string(1, key::kEsc));
    // The caller sees a plain Esc, while the code of the hot key waits in PendingMenuKey for the
    // menu to pick up.
    EXPECT_EQ(system_.PendingMenuKey, 32);
}

TEST_F(TickTest, AFullDiskStopsMonitoringWithOneMessage) {
    vm().disk.setFreeBytesOverride('C', 1999);
    SwitchMonitorControl(system_, Switch::On, Switch::Unchanged);
    // The 60 s cover three intervals. Monitoring goes off at the first failure, so later ticks
    // have no cycle that could bring up the message again.
    runFor(60);
    EXPECT_FALSE(system_.run.monitoring());
    EXPECT_EQ(monitorField(), " OFF");
    EXPECT_EQ(messagePolls_, 1);
}

TEST_F(TickTest, AMenuCommandSuspendsCyclesForASecond) {
    SwitchMonitorControl(system_, Switch::On, Switch::Unchanged);
    // At 19 s no cycle is due yet, so the request is in place before the next one. One second
    // later the interval is full and the cycle has to be passed over; after another 2 s the
    // suspension has lapsed by itself.
    vm().clock.advance(19s);
    system_.tick.Suspension = SuspendState::Requested;
    tick("");
    EXPECT_EQ(monitorField(), "SUSP");
    const AcquisitionState before = system_.cards.Acquisition;
    vm().clock.advance(1s);
    tick("");
    EXPECT_EQ(system_.cards.Acquisition.CycleCount, before.CycleCount)
        << "a suspended cycle reads nothing";
    vm().clock.advance(2s);
    tick("");
    EXPECT_EQ(monitorField(), " ON ");
}

TEST_F(TickTest, CyclesHeldByACommandReadNothingUntilItLetsGo) {
    SwitchMonitorControl(system_, Switch::On, Switch::Unchanged);
    const AcquisitionState before = system_.cards.Acquisition;
    // Held does not lapse with time as Requested does. The five ticks are 20 s apart, so cycles
    // fall due over 100 s and none of them may run or change the state.
    system_.tick.Suspension = SuspendState::Held;
    for (int i = 0; i < 5; ++i) {
        vm().clock.advance(20s);
        tick("");
    }
    EXPECT_EQ(system_.cards.Acquisition.CycleCount, before.CycleCount);
    EXPECT_EQ(system_.tick.Suspension, SuspendState::Held);
}

}  // namespace
}  // namespace vtx
