/*
 * Runs the resultant pass cycle by cycle with a chosen input and compares the value that each kind
 * of resultant builds up. Sums, averages and extremes live in the system's tables between cycles,
 * so the steps of a test depend on the ones before them. The later tests cover translating
 * equations again after points have moved, storing and reloading the table, and the check that
 * equations refer to installed cards.
 */
#include "calc/resultants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_fixture.h"
#include "app/system.h"
#include "config/config_store.h"

namespace vtx {
namespace {

// Resultant 1 of a test whose DAS-8 input 1 the cycles set; the cycles run
// 5 seconds apart.
class ResultantTest : public testing::ProgramFixture {
  protected:
    explicit ResultantTest(std::string_view switches = "")
        : machine_(vm().machine()), system_(machine_, switches) {
        system_.global.ProgramDir = "C:\\";
        system_.global.DataDir = "C:\\";
        system_.cards.Das8.recreate(1);
        system_.cards.Acquisition.Gaps.Fill(5);
        // Set directly in internal form, so the pass can run without a translation; it reads input
        // 1 of card 1.
        first().Internal = "[DASVAL!(1,1)]     NNNN0";
        // Queued Enter keys answer messages that wait for the operator.
        feedKeys(std::vector<std::string>(8, "\r"));
    }

    Resultant& first() { return system_.resultants.Results.at(1); }

    // Runs the pass of a cycle with input 1 at the value; the full value of
    // resultant 1 afterwards.
    float cycle(int count, float input) {
        AcquisitionState& state = system_.cards.Acquisition;
        state.CycleCount = count;
        // Cycles 0 and 1 both count as first cycles.
        state.FirstCycle = count <= 1;
        // The input has to be in place before the pass, which reads it through the equation.
        system_.cards.Das8.at(1).values.at(1).Full = input;
        ResultantPass(system_);
        return first().Full;
    }

    struct Step {
        int cycle;
        float input;
        float full;
    };
    void expectSteps(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            EXPECT_FLOAT_EQ(cycle(step.cycle, step.input), step.full) << "cycle " << step.cycle;
        }
    }

    Machine machine_;
    System system_;
};

TEST_F(ResultantTest, ComputesOnFirstCyclesAndEveryPeriod) {
    system_.resultants.Period = 3;
    first().Kind = "I";
    std::vector<int> computed;
    // The input differs in every cycle, so a value kept from an earlier cycle cannot pass for a
    // computed one. Cycle 2 still shows 101 from cycle 1; after the first cycles come the
    // multiples of 3.
    for (int c = 0; c <= 9; ++c) {
        if (cycle(c, static_cast<float>(c + 100)) == static_cast<float>(c + 100)) {
            computed.push_back(c);
        }
    }
    EXPECT_EQ(computed, (std::vector<int>{0, 1, 3, 6, 9}));
}

TEST_F(ResultantTest, RunningSumStartsOnTheSecondCycle) {
    first().Kind = "S";
    // Cycle 0 adds nothing; from cycle 1 on the input 2 is added each time.
    expectSteps({{0, 2, 0}, {1, 2, 2}, {2, 2, 4}, {3, 2, 6}});
}

TEST_F(ResultantTest, AverageOverThePeriodsSoFar) {
    system_.resultants.Period = 3;
    first().Kind = "A";
    // Cycles 0 and 1 show their own input and stay out of the average, which starts at cycle 3: 3,
    // then (3+6)/2 = 4.5, then (3+6+9)/3 = 6.
    expectSteps({{0, 7, 7}, {1, 8, 8}, {3, 3, 3}, {6, 6, 4.5F}, {9, 9, 6}});
}

TEST_F(ResultantTest, RateIsTheMeanChangePerSecond) {
    first().Kind = "R";
    // The changes from cycle 1 on are 30, 50 and 70 in 5 seconds, thus rates of 6, 10 and 14.
    // Their running mean is 6, 8 and 10. The change from cycle 0 to 1 does not count.
    expectSteps({{0, 0, 0}, {1, 10, 0}, {2, 40, 6}, {3, 90, 8}, {4, 160, 10}});
}

TEST_F(ResultantTest, TotalAddsValueTimesPeriodSeconds) {
    system_.resultants.Period = 2;
    first().Kind = "T";
    // A period is 2 cycles of 5 seconds, so an input of 1 adds 10. The totals of cycles 0 and 1
    // are not carried on, which is why cycle 2 shows 10 and not 30.
    expectSteps({{0, 1, 10}, {1, 1, 10}, {2, 1, 10}, {4, 1, 20}, {6, 1, 30}});
}

TEST_F(ResultantTest, ExtremesFollowTheFirstCycleValue) {
    first().Kind = "X";
    // The maximum starts from an input, not from 0, or negative inputs would never show. Cycle 1
    // starts it afresh, so -7 replaces the larger -5.
    expectSteps({{0, -5, -5}, {1, -7, -7}, {2, -9, -7}, {3, 4, 4}});
    first().Kind = "N";
    // Beginning again at cycle 0 drops the 4 that the maximum left behind.
    expectSteps({{0, 5, 5}, {2, 9, 5}, {3, 1, 1}});
}

TEST_F(ResultantTest, OverflowClearsTheValue) {
    first().Kind = "S";
    cycle(0, 6E37F);
    EXPECT_FLOAT_EQ(cycle(1, 6E37F), 6E37F);
    // The sum would be 1.2E38. A float could still hold that, but it is above the program's own
    // limit of 1E38. The carried part is cleared as well, so the old sum does not come back in the
    // next cycle.
    EXPECT_FLOAT_EQ(cycle(2, 6E37F), 0);
    EXPECT_FLOAT_EQ(first().Carry, 0);
}

TEST_F(ResultantTest, MakeupErrorStopsMonitoring) {
    system_.run.monitor = MonitorState::On;
    // The leading "%" marks an equation that failed its translation. The pass then clears the old
    // value 4 and switches monitoring off.
    first().Internal = "%1     NNNN0";
    first().Full = 4;
    cycle(2, 1);
    EXPECT_FALSE(system_.run.monitoring());
    EXPECT_FLOAT_EQ(first().Full, 0);
}

TEST_F(ResultantTest, SwitchedOffComputesOnlyTheFirstCycle) {
    system_.resultants.Switch = "N";
    first().Kind = "I";
    // The first cycle computes even with the switch at "N"; the next one keeps 3 although the
    // input is now 4.
    EXPECT_FLOAT_EQ(cycle(0, 3), 3);
    EXPECT_FLOAT_EQ(cycle(1, 4), 3);
}

// Differs from its base in the switch handed to System; its test reads the message back from
// Error.Mes.
class ResultantLogTest : public ResultantTest {
  protected:
    ResultantLogTest() : ResultantTest("/HO") {}
};

TEST_F(ResultantLogTest, ValueErrorKeepsThePreviousValueAndNamesANullEquation) {
    system_.resultants.MessageInterval = 1;
    first().Kind = "I";
    cycle(0, 6);
    first().Internal = "1/0     NNNY0";
    // Two failing cycles are needed: at an interval of 1 the first failure is silent and the
    // second writes its message. The value 6 stays through both.
    EXPECT_FLOAT_EQ(cycle(2, 0), 6);
    EXPECT_FLOAT_EQ(cycle(3, 0), 6);
    EXPECT_NE(readFile("Error.Mes")
                  .find("There is an error in the value of a null equation of "
                        "the Resultant Values. Resetting to previous value."),
              std::string::npos);
}

TEST_F(ResultantTest, TranslatedAgainEquationsFollowTheirPointsAndRejectsKeepTheirForm) {
    system_.cards.Das8.at(1).settings.Names.at(1) = "TEMP";
    // The stored form still points to input 3 while TEMP is on input 1, so translating the source
    // again has to change the reference. No point is called GONE, so the second equation is
    // rejected and keeps its old form.
    first().Source = "temp*2";
    first().Internal = "[DASVAL!(1,3)]*2     NNNY0";
    Resultant& second = system_.resultants.Results.at(2);
    second.Source = "GONE+1";
    second.Internal = "[DASVAL!(1,2)]+1     NNYN0";
    TranslateResultants(system_);
    EXPECT_EQ(first().Internal, "[DASVAL!(1,1)]*2     NNNY0");
    EXPECT_EQ(second.Internal, "[DASVAL!(1,2)]+1     NNYN0");
}

// The equation file beside a configuration whose "ResIn" section the tests fill.
class ResultantFileTest : public ResultantTest {
  protected:
    // Starts from the section as the store delivers it, so a test sets just the fields it is
    // about.
    FieldTexts blankTable() {
        FieldTexts texts;
        LoadSection(system_, "ResIn", texts, "", "N");
        return texts;
    }
};

TEST_F(ResultantFileTest, AcceptedTableReadsBack) {
    system_.cards.Das8.at(1).settings.Names.at(1) = "TEMP";
    FieldTexts texts = blankTable();
    // Empty entries are accepted and come back as defaults after loading: -1 for the message
    // interval, which shows no messages, and 1 for the period.
    texts[resultant_field::kMessageInterval] = "";
    texts[resultant_field::kPeriod] = "";
    texts[resultant_field::Name(1)] = "TWICE";
    texts[resultant_field::Kind(1)] = "S";
    texts[resultant_field::Equation(1)] = "temp*2";
    // Returns 0 for an accepted table and otherwise the field number of the rejected equation.
    // Accepting writes the equation file, while the names and kinds go into the section by the
    // next call; the reload needs both.
    ASSERT_EQ(AcceptResultantTable(system_, texts), 0);
    ASSERT_TRUE(WriteSection(system_, "ResIn", 1, texts));
    const std::string firstLine = "\"[DASVAL!(1,1)]*2     NNNY0\"\r\n";
    EXPECT_EQ(readFile("SetupR.Dt1").substr(0, firstLine.size()), firstLine);

    // Emptied first, so that what is checked below can come from the stored files alone.
    system_.resultants = ResultantTables{};
    LoadResultantTable(system_);
    const ResultantTables& tables = system_.resultants;
    EXPECT_EQ(tables.Switch, "Y");
    EXPECT_EQ(tables.MessageInterval, -1);
    EXPECT_EQ(tables.Period, 1);
    EXPECT_EQ(tables.Results.at(1).Name, "TWICE  ");
    EXPECT_EQ(tables.Results.at(1).Kind, "S");
    EXPECT_EQ(tables.Results.at(1).Source, "temp*2");
    EXPECT_EQ(tables.Results.at(1).Internal, "[DASVAL!(1,1)]*2     NNNY0");
    EXPECT_EQ(tables.Results.at(2).Internal, "0     YNNN0");
}

TEST_F(ResultantFileTest, RejectedEquationWritesNothing) {
    FieldTexts texts = blankTable();
    texts[resultant_field::Equation(2)] = "(1+2";
    // Taken before the attempt, to show that a rejected table leaves the equation file unchanged.
    const std::string before = readFile("SetupR.Dt1");
    EXPECT_EQ(AcceptResultantTable(system_, texts), resultant_field::Equation(2));
    EXPECT_EQ(readFile("SetupR.Dt1"), before);
}

TEST_F(ResultantFileTest, MissingEquationFileTurnsResultantsOff) {
    removeFile("SetupR.Dt1");
    LoadResultantTable(system_);
    EXPECT_EQ(system_.resultants.Switch, "N");
}

TEST_F(ResultantFileTest, ReferenceToACardNotInstalledStopsMonitoring) {
    // Time and resultant references need no card, so this equation passes. The EPVAL reference
    // below does need one, and the fixture installs none of that type.
    writeFile("SetupR.Dt1", "\"[TM&]+[RESVAL!(9,1)]     NNYN0\"\r\n");
    EXPECT_TRUE(CheckEquationFiles(system_, "C:\\"));
    writeFile("SetupEq.Dt1", "\"[EPVAL!(1,3)]     NNNN0\"\r\n");
    system_.run.monitor = MonitorState::On;
    first().Full = 5;
    EXPECT_FALSE(CheckEquationFiles(system_, "C:\\"));
    EXPECT_FALSE(system_.run.monitoring());
    EXPECT_FLOAT_EQ(first().Full, 0);
}

}  // namespace
}  // namespace vtx
