/*
 * Checks how one raw reading becomes a point's full value under its scaling, its key (sum, mean,
 * extreme, rate, time total, transition count) and its range check. The tests build the cycle
 * state and the parameters by hand, pass readings to ProcessPointValue and compare the PointValues
 * it leaves. Running results need the same PointValues handed back for every reading, in cycle
 * order, since the cycle state is made anew each time. Reports and shutdowns are checked by
 * counting or matching texts in Error.Mes. The last test takes the gap history alone, which
 * supplies the seconds behind rates and time totals.
 */
#include "acquisition/point_processor.h"

#include <memory>
#include <string>
#include <vector>

#include "app/program_fixture.h"
#include "config/point_records.h"
#include "support/dates.h"
#include "support/strings.h"

namespace vtx {
namespace {

// Divisor and factor of the expected numbers below: a rise of 40 between two cycles is a rate of
// 40 / 10 = 4, and a reading of 2 adds 2 * 10 = 20 to a time total.
constexpr int kGapSeconds = 10;

// Everything but the key and the interval keeps its default, so a test sets only the fields it is
// about.
PointParameters parametersWith(char aKey, int interval = 1) {
    PointParameters parameters;
    parameters.AKey = aKey;
    parameters.Int = interval;
    return parameters;
}

// The first-cycle flag is set for cycles 0 and 1 alike and clears at cycle 2, which is why several
// expected sequences change their behaviour there.
AcquisitionState stateAt(int cycle, bool afterWrite = false) {
    AcquisitionState state;
    state.CycleCount = cycle;
    state.FirstCycle = cycle <= 1;
    state.AfterWrite = afterWrite;
    // Fills the whole history, so a point read at any interval sees the same 10 s per cycle.
    state.Gaps.Fill(kGapSeconds);
    return state;
}

// Gives each test a System on the virtual machine, and a way to run one point through a list of
// readings.
class PointProcessorTest : public testing::ProgramFixture {
  protected:
    // Each call replaces the System, so a reference from an earlier call must not be used
    // afterwards; expectSequence makes such a call too.
    System& system(const std::string& switches = "") {
        machine_ = std::make_unique<Machine>(vm().machine());
        system_ = std::make_unique<System>(*machine_, switches);
        system_->global.DataDir = "C:\\";
        return *system_;
    }

    struct Reading {
        int cycle;
        float value;
        float full;  // expected
        bool afterWrite = false;
    };

    // Feeds the readings to one point in order; each full value must follow.
    void expectSequence(const PointParameters& parameters, const PointIdentity& point,
                        const std::vector<Reading>& readings, bool deltaInput = false) {
        // A new System and new values for each sequence, so two sequences in one test do not
        // affect each other.
        System& sys = system("/HO");
        PointValues values;
        for (const Reading& reading : readings) {
            ProcessPointValue(sys, stateAt(reading.cycle, reading.afterWrite), parameters, point,
                              reading.value, deltaInput, values);
            EXPECT_FLOAT_EQ(values.Full, reading.full)
                << "key " << parameters.AKey << " at cycle " << reading.cycle << " reading "
                << reading.value;
        }
    }

    // The log grows over a test, so a count covers every call since the file was last removed.
    std::string errorLog() const { return readFile("Error.Mes"); }

  private:
    // Declared before system_, which is built on it, so that on destruction the System goes first.
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<System> system_;
};

const PointIdentity kAnalog{card_type::kDas8, 1, 3};
const PointIdentity kPioBit{card_type::kPio, 2, 7};

// The reading is the left operand: 3 to the power 2 is 9, 2 / 4 is 0.5, and 2 - 1 + 0.5 is 1.5. An
// operator number outside the known ones, here 9, scales nothing but still adds the offset: 3 + 1
// = 4.
TEST_F(PointProcessorTest, ScalingAppliesTheOperatorThenTheOffset) {
    const struct {
        int op;
        float constant;
        float offset;
        float reading;
        float full;
    } cases[] = {
        {point_op::kMultiply, 2.5F, -1.0F, 4.0F, 9.0F},
        {point_op::kPower, 2.0F, 0.0F, 3.0F, 9.0F},
        {point_op::kNone, 7.0F, 0.0F, 3.0F, 3.0F},
        {point_op::kAdd, 1.0F, 0.0F, 2.0F, 3.0F},
        {point_op::kSubtract, 1.0F, 0.5F, 2.0F, 1.5F},
        {point_op::kDivide, 4.0F, 0.0F, 2.0F, 0.5F},
        {9, 7.0F, 1.0F, 3.0F, 4.0F},
    };
    System& sys = system();
    for (const auto& c : cases) {
        PointParameters parameters = parametersWith(' ');
        parameters.OP = c.op;
        parameters.Constant = c.constant;
        parameters.Offset = c.offset;
        PointValues values;
        ProcessPointValue(sys, stateAt(3), parameters, kAnalog, c.reading, false, values);
        EXPECT_FLOAT_EQ(values.Full, c.full) << "op " << c.op << " constant " << c.constant;
        EXPECT_FLOAT_EQ(values.Instant, c.reading) << "op " << c.op << ": the unscaled reading";
    }
}

TEST_F(PointProcessorTest, DivisionByAZeroConstantIsReportedAtEveryReading) {
    System& sys = system("/HO");
    // The constant stays at its default 0, so the division is done by 1 instead: 6 / 1 + 1 = 7.
    PointParameters parameters = parametersWith('I');
    parameters.OP = point_op::kDivide;
    parameters.Offset = 1.0F;
    PointValues values;
    for (int cycle = 2; cycle <= 3; ++cycle) {
        ProcessPointValue(sys, stateAt(cycle), parameters, kAnalog, 6.0F, false, values);
        EXPECT_FLOAT_EQ(values.Full, 7.0F);
    }
    EXPECT_EQ(CountMatches(errorLog(),
                           "Constant = 0.  Cannot divide.  Resetting to Constant = 1. Card Type "
                           "=Das. Card Number = 1. Channel Number = 3. Flag =  201."),
              2);
    // The substitute 1 is not written back to the parameters, which is why the second reading
    // reports again.
    EXPECT_FLOAT_EQ(parameters.Constant, 0.0F);
}

// Cycle 0 adds nothing. The reading that carries the write flag still completes the old sum, 15,
// and the next one starts again from 5.
TEST_F(PointProcessorTest, SumRestartsAfterADataFileWrite) {
    expectSequence(parametersWith('S'), kAnalog,
                   {{0, 5, 0}, {1, 5, 5}, {2, 5, 10}, {3, 5, 15, true}, {4, 5, 5}, {5, 5, 10}});
}

// The 10 of cycle 0 is shown but not averaged: cycle 2 gives 20 rather than 15, and cycle 4 gives
// (20 + 40) / 2 = 30.
TEST_F(PointProcessorTest, AverageLeavesOutTheFirstCycle) {
    expectSequence(parametersWith('A', 2), kAnalog, {{0, 10, 10}, {2, 20, 20}, {4, 40, 30}});
}

// The first reading sets the starting extreme; a minimum that started from 0 would never show 5.
TEST_F(PointProcessorTest, MinimumAndMaximumFollowTheExtremes) {
    expectSequence(parametersWith('N'), kAnalog, {{0, 5, 5}, {1, 3, 3}, {2, 4, 3}, {3, 1, 1}});
    expectSequence(parametersWith('X'), kAnalog, {{0, 5, 5}, {1, 7, 7}, {2, 4, 7}, {3, 9, 9}});
}

// Cycle 1 still gives no rate for the rise from 10 to 30, but its 30 is kept as the base for cycle
// 2.
TEST_F(PointProcessorTest, RateOfALevelInputStartsAtTheSecondCycle) {
    // Rates (70-30)/10 = 4, then (130-70)/10 = 6: the full value is their mean.
    expectSequence(parametersWith('R'), kAnalog, {{0, 10, 0}, {1, 30, 0}, {2, 70, 4}, {3, 130, 5}});
}

// A delta reading is already the events since the last one, so cycle 1 has a rate: 50 / 10 = 5.
// Later rates are not averaged: cycle 2 gives 3, not 4.
TEST_F(PointProcessorTest, RateOfADeltaInputDividesTheEventsByTheTime) {
    expectSequence(parametersWith('R'), {card_type::kCtm05, 1, 2},
                   {{0, 50, 0}, {1, 50, 5}, {2, 30, 3}}, true);
}

TEST_F(PointProcessorTest, RateOverNoTimeKeepsTheCarryValue) {
    System& sys = system("/HO");
    AcquisitionState state = stateAt(2);
    state.Gaps.Fill(0);
    // 12 differs from the old full value 0 and from the reading 20, so the result can only come
    // from the carry.
    PointValues values{0.0F, 0.0F, 12.0F};
    ProcessPointValue(sys, state, parametersWith('R'), kAnalog, 20.0F, false, values);
    EXPECT_FLOAT_EQ(values.Full, 12.0F);
    EXPECT_EQ(CountMatches(errorLog(),
                           "Divide by zero error. Resetting calculation to previous "
                           "value. Card Type =Das."),
              1);
}

TEST_F(PointProcessorTest, TimeTotalAddsTheReadingTimesTheGap) {
    // The running total starts once the first-cycle flag has cleared.
    System& sys = system();
    PointValues values;
    for (int cycle = 0; cycle <= 5; ++cycle) {
        ProcessPointValue(sys, stateAt(cycle), parametersWith('T'), kAnalog, 2.0F, false, values);
        if (cycle >= 2) {
            EXPECT_FLOAT_EQ(values.Full, 20.0F * static_cast<float>(cycle - 1)) << cycle;
            // Under this key Instant holds reading times gap, 2 * 10, not the bare reading as in
            // the scaling test.
            EXPECT_FLOAT_EQ(values.Instant, 20.0F) << "cycle " << cycle;
        }
    }
}

// Only a change from 0 to 1 counts, and a point with no history counts as 0, so a first reading of
// 1 is an edge. On a DAS-8 slot 13 is digital, while slot 3 is analog.
TEST_F(PointProcessorTest, TransitionCountCountsRisingEdgesOfADigitalSlot) {
    expectSequence(parametersWith('O'), kPioBit,
                   {{2, 0, 0}, {3, 1, 1}, {4, 1, 1}, {5, 0, 1}, {6, 1, 2}});
    expectSequence(parametersWith('O'), {card_type::kDas8, 1, 13},
                   {{2, 1, 1}, {3, 0, 1}, {4, 1, 2}});
}

TEST_F(PointProcessorTest, TransitionKeyOnAnAnalogSlotGivesTheScaledValue) {
    PointParameters parameters = parametersWith('O');
    parameters.OP = point_op::kMultiply;
    parameters.Constant = 3.0F;
    expectSequence(parameters, kAnalog, {{2, 1, 3}, {3, 1, 3}, {4, 2, 6}});
}

// Readings of 15 against the range 0..10 after a full value of 3, so that
// "previous" is told apart from every other rule.
TEST_F(PointProcessorTest, RangeKeysReplaceAValueOutsideTheRange) {
    // Range keys are numbers that add up: kLogged is added to another key, and on its own it acts
    // like kPrevious. kMessage and kLimit both move the value to the nearer limit.
    const struct {
        int rangeKey;
        float low;
        float high;
        float reading;
        float full;
    } cases[] = {
        {range_key::kPrevious, 0, 10, 15, 3},
        {range_key::kMessage, 0, 10, 15, 10},
        {range_key::kMessage, 0, 10, -5, 0},
        {range_key::kLimit, 0, 10, 15, 10},
        {range_key::kLimit, 2, 10, -5, 2},
        {range_key::kZero, 0, 10, 15, 0},
        {range_key::kZero, 5, 5, 15, 15},  // equal limits: no range check
        {range_key::kNone, 0, 10, 15, 15},
        {range_key::kPrevious + range_key::kLogged, 0, 10, 15, 3},
        {range_key::kLogged, 0, 10, 15, 3},  // two characters, no known letter
        {range_key::kZero, 0, 10, 7, 7},
    };
    System& sys = system("/HO");
    for (const auto& c : cases) {
        PointParameters parameters = parametersWith('I');
        parameters.RKey = c.rangeKey;
        parameters.LowVal = c.low;
        parameters.HiVal = c.high;
        PointValues values{3.0F, 0.0F, 0.0F};
        ProcessPointValue(sys, stateAt(3), parameters, kAnalog, c.reading, false, values);
        EXPECT_FLOAT_EQ(values.Full, c.full) << "key " << c.rangeKey << " range " << c.low << ".."
                                             << c.high << " reading " << c.reading;
    }
    // One match each shows that only kMessage reports; kLimit and kZero reach the same 10 and 0
    // silently.
    EXPECT_EQ(CountMatches(errorLog(), "Point Value Error.  Resetting value to 10 Card Type =Das."),
              1);
    EXPECT_EQ(CountMatches(errorLog(), "Point Value Error.  Resetting value to 0 Card Type =Das."),
              1);
}

TEST_F(PointProcessorTest, OffKeyShutsMonitoringAndControlsDown) {
    System& sys = system("/HO");
    sys.run.monitor = MonitorState::On;
    // Suspended rather than on, to show that the shutdown turns off a paused control as well.
    sys.run.control = ControlState::Suspended;
    PointParameters parameters = parametersWith('I');
    parameters.RKey = range_key::kOff;
    parameters.HiVal = 10.0F;
    PointValues values;
    ProcessPointValue(sys, stateAt(3), parameters, kAnalog, 15.0F, false, values);
    EXPECT_FALSE(sys.run.monitoring());
    EXPECT_EQ(sys.run.control, ControlState::Off);
    // The shutdown leaves the value itself alone, although it is above the limit.
    EXPECT_FLOAT_EQ(values.Full, 15.0F);
    ProcessPointValue(sys, stateAt(3), parameters, kAnalog, 15.0F, false, values);
    EXPECT_EQ(CountMatches(errorLog(), "System Shutdown due to Point Value Error. Card Type"), 1);
    EXPECT_EQ(CountMatches(errorLog(), ":??Point Value Error. Card Type"), 1)
        << "with everything off already the error is only reported";
}

TEST_F(PointProcessorTest, TwoCharacterRangeKeyLogsTheEvent) {
    PointParameters parameters = parametersWith('I');
    parameters.RKey = range_key::kPrevious + range_key::kLogged;
    parameters.HiVal = 10.0F;
    for (const std::string switches : {"", "/HO"}) {
        // The text is compared whole below, so nothing from an earlier pass may remain.
        removeFile("Error.Mes");
        System& sys = system(switches);
        PointValues values{3.0F, 0.0F, 0.0F};
        ProcessPointValue(sys, stateAt(3), parameters, {card_type::kMtherm20, 2, 14}, 12.5F, false,
                          values);
        EXPECT_FLOAT_EQ(values.Full, 3.0F);
        const std::string line =
            " Point Value Error -  12.5 Card Type =Mtherm. Card Number = 2. Channel Number = "
            "14.\r\n";
        if (switches.empty()) {
            // The match needs the clock to show the same time here as when the line was logged.
            const DateTime now = sys.machine.clock.now();
            EXPECT_EQ(errorLog(), DateTextLong(now) + TimeText(now) + line);
        } else {
            EXPECT_EQ(CountMatches(errorLog(), "Point Value Error - "), 0)
                << "with /HO only the message routine logs";
        }
    }
}

// The limit is 1E+38, not the largest float: 10 * 1E+38 and 1E+30 / 1E-30 both pass it. The root
// of -4 has no real value and gets the general error text instead.
TEST_F(PointProcessorTest, ResultsBeyondTheSingleRangeBecomeZero) {
    const struct {
        int op;
        float constant;
        float reading;
        const char* message;
    } cases[] = {
        {point_op::kMultiply, 10.0F, 1E+38F, "A value is above the maximum 1E+38. Resetting to 0."},
        {point_op::kMultiply, 10.0F, -1E+38F,
         "A value is below the minimum -1E+38. Resetting to 0."},
        {point_op::kDivide, 1E-30F, 1E+30F, "A value is above the maximum 1E+38. Resetting to 0."},
        {point_op::kPower, 0.5F, -4.0F, "Point Value Error. Card Type"},
    };
    for (const auto& c : cases) {
        removeFile("Error.Mes");
        System& sys = system("/HO");
        PointParameters parameters = parametersWith('I');
        parameters.OP = c.op;
        parameters.Constant = c.constant;
        // Starts from 3, so that a 0 afterwards is a result and not the old value left standing.
        PointValues values{3.0F, 0.0F, 0.0F};
        ProcessPointValue(sys, stateAt(3), parameters, kAnalog, c.reading, false, values);
        EXPECT_FLOAT_EQ(values.Full, 0.0F) << c.message;
        EXPECT_EQ(CountMatches(errorLog(), c.message), 1) << c.message;
    }
}

TEST(CycleGapHistoryTest, TimeSinceAPointWasLastRead) {
    CycleGapHistory gaps;
    gaps.Fill(20);
    for (int gap = 1; gap <= 10; ++gap) {
        gaps.Push(gap);  // newest first: 10, 9, ..., 1
    }
    // Three cycles give 10 + 9 + 8 = 27. An interval of 20 reaches past the ten pushed gaps and
    // gives 20 times their mean, 20 * 5.5 = 110; the earlier fill of 20 s no longer counts, or it
    // would be 55 + 200 = 255.
    const struct {
        int interval;
        double seconds;
    } cases[] = {{1, 10}, {3, 27}, {10, 55}, {20, 110}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(gaps.SecondsOverNewest(c.interval), c.seconds) << c.interval;
    }
}

}  // namespace
}  // namespace vtx
