/*
 * Runs whole control passes against simulated cards and checks what reaches the outputs. A test
 * sets an entry's type and settings, translates its equation into a slot, and calls ControlStep or
 * the background tick; the pass evaluates the slot, applies alarms and limits, and drives the
 * output. The engine remembers things between passes: the start-up phase, step times, integrals
 * and alarm flags. So the sequence of passes and clock advances in a test is part of what it
 * checks.
 */
#include "control/control_engine.h"

#include <gtest/gtest.h>

#include <string>

#include "app/background_tick.h"
#include "app/monitor_switch.h"
#include "calc/translate.h"
#include "control/control_fixture.h"
#include "control/output_channels.h"
#include "control/output_pass.h"
#include "sim/output_log.h"
#include "sim/sim_cards.h"
#include "support/keys.h"

namespace vtx {
namespace {

constexpr int kPioBase = 784;
constexpr int kMetraBusBase = 800;
constexpr int kMao8Address = 16;
constexpr int kLamp = 1;    // PIO bit 1
constexpr int kHeater = 2;  // MAO-8 output 1, 4-20 mA
constexpr int kValve = 3;   // MAO-8 output 2, 0-10 V

// A real-mode test with a PIO card and an MAO-8 board (output 1 "I", output
// 2 "V") on simulated cards, controls on, entries 1..3 named.
class ControlEngineTest : public testing::ControlFixture {
  protected:
    ControlEngineTest() : log_(vm().clock) {
        vm().clock.set({2027, 1, 4, 10, 0, 0, 0});
        system_.settings.DemoMode = false;
        system_.settings.ControlKey = "Y";
        CardTables& cards = system_.cards;
        cards.Pio.recreate(1);
        cards.Pio.at(1).settings.BaseAddress = kPioBase;
        cards.Pio.at(1).settings.ControlWord = "xxx10x01";
        cards.Mao8.recreate(1);
        Mao8Settings& mao = cards.Mao8.at(1).settings;
        mao.BusAddress = kMao8Address;
        mao.InterfaceCard = 1;
        mao.StartOutput = 1;
        mao.EndOutput = 8;
        mao.RangeLetter.at(1) = "I";
        mao.RangeLetter.at(2) = "V";
        system_.settings.MetraBus.count = 1;
        system_.settings.MetraBus.baseAddress(1) = kMetraBusBase;
        system_.settings.Mao8Count = 1;
        SimCardsConfig config;
        // The simulated cards need the same addresses as the card tables above, or what the engine
        // writes would not reach them.
        config.pio.push_back({kPioBase, {}});
        SimMetraBusSettings bus;
        bus.mao8.push_back({kMao8Address, {}});
        config.metraBus.push_back({kMetraBusBase, bus});
        cards_ = InstallSimCards(vm().bus, vm().clock, config, &log_);

        name(kLamp, "LAMP", control::kPio, 1, 1);
        name(kHeater, "HEATER", control::kMao, 1, 1, "A");
        name(kValve, "VALVE", control::kMao, 1, 2, "A");
        system_.control.Count = 3;
        system_.run.control = ControlState::On;
        // After the reset the next pass is the start-up pass, in which proportional outputs take
        // their bias. Tests that want an ordinary step at once set startUp to Done themselves.
        ResetControlEngine(system_);
    }

    // The type is "O" for on/off, "E" for an equation and "P" for proportional control.
    void automatic(int k, const char* type) {
        entry(k).State = "AUT";
        entry(k).ControlType = type;
    }

    // The slot decides the role of the expression: a time block of an equation entry, a window of
    // an on/off entry, or the measured value of a proportional one.
    void equation(int k, int slot, const std::string& source) {
        std::string status = "N";
        TranslateEquation(system_, source, entry(k).Slots.at(slot), status);
    }

    void pass() { ControlStep(system_); }
    // Time moves first, so the pass sees the full number of seconds since the last one.
    void passAfter(int seconds) {
        vm().clock.advance(std::chrono::seconds(seconds));
        pass();
    }

    // The background tick once a second, cycles every 10 s.
    void tickFor(int seconds) {
        system_.settings.AcquisitionInterval = 10;
        for (int second = 0; second < seconds; ++second) {
            vm().clock.advance(std::chrono::seconds(1));
            std::string key;
            BackgroundTick(system_, TickMode::On, key);
        }
    }

    int lamp() { return system_.cards.Pio.at(1).settings.OutputImage.at(1); }
    float analog(int output) { return system_.cards.Mao8.at(1).outputs.at(output); }
    std::string shown(int k) { return TrimBoth(entry(k).OutputValue); }

    // The heater under proportional control of a constant measured value.
    ProportionalSettings& heater(float measured) {
        automatic(kHeater, "P");
        equation(kHeater, control::kMeasuredSlot, std::to_string(measured));
        ProportionalSettings& settings = entry(kHeater).Proportional;
        settings.Interval = 30;
        return settings;
    }

    SimOutputLog log_;
    SimCards cards_;
};

TEST_F(ControlEngineTest, OnlyExactlyMinusOneIsTrue) {
    automatic(kLamp, "E");
    equation(kLamp, control::BlockSlot(1), "0");
    entry(kLamp).Equation.Blocks.at(1).StartTime = -60;  // block 1 always
    struct Case {
        const char* source;
        int level;
        // A true comparison yields -1, so "2>1" switches on while the plain number 1 does not.
        const char* value;
    } cases[] = {{"-1", 1, "T"}, {"1", 0, "F"}, {"-1.5", 0, "F"}, {"2>1", 1, "T"}, {"0", 0, "F"}};
    for (const Case& c : cases) {
        equation(kLamp, control::BlockSlot(1), c.source);
        pass();
        EXPECT_EQ(lamp(), c.level) << c.source;
        EXPECT_EQ(TrimBoth(entry(kLamp).EquationValue), c.value) << c.source;
        EXPECT_EQ(shown(kLamp), c.level == 1 ? "ON" : "OFF") << c.source;
    }
}

TEST_F(ControlEngineTest, TheOnOffBand) {
    automatic(kLamp, "O");
    OnOffSettings& onOff = entry(kLamp).OnOff;
    onOff.WindowMode = 1;
    // With "R" the output goes on above the ON value and off at or below the OFF value; between
    // them it keeps its state, so 15 gives 1 after 1 and 0 after 0. "F" is the mirror image, on at
    // 5 and off at 20. Limits in the wrong order for the key, or an unknown key, give off.
    struct Case {
        const char* rf;
        float on, off, x;
        int before, after;
    } cases[] = {
        {"R", 20, 10, 25, 0, 1}, {"R", 20, 10, 15, 1, 1}, {"R", 20, 10, 15, 0, 0},
        {"R", 20, 10, 10, 1, 0}, {"R", 10, 20, 25, 1, 0}, {"R", 10, 20, 15, 1, 0},
        {"F", 10, 20, 5, 0, 1},  {"F", 10, 20, 15, 1, 1}, {"F", 10, 20, 15, 0, 0},
        {"F", 10, 20, 20, 1, 0}, {"F", 20, 10, 5, 1, 0},  {"X", 20, 10, 25, 1, 0},
    };
    for (const Case& c : cases) {
        onOff.RfKey = c.rf;
        onOff.OnValue.at(1) = c.on;
        onOff.OffValue.at(1) = c.off;
        // The present state is set in the output image, which is where the pass looks to hold an
        // output inside the band.
        system_.cards.Pio.at(1).settings.OutputImage.at(1) = c.before;
        equation(kLamp, control::WindowSlot(1), std::to_string(c.x));
        pass();
        EXPECT_EQ(lamp(), c.after) << c.rf << " ON " << c.on << " OFF " << c.off << " x " << c.x;
    }
}

TEST_F(ControlEngineTest, AnOnOffAlarmsForceOffIsFinal) {
    // A cooling fan: on at 25, off at 20, its HI alarm at 30 drives it off.
    automatic(kLamp, "O");
    OnOffSettings& onOff = entry(kLamp).OnOff;
    onOff.WindowMode = 1;
    onOff.OnValue.at(1) = 25;
    onOff.OffValue.at(1) = 20;
    onOff.AlarmKey = "RX";
    onOff.High = 30;
    onOff.Low = -100;
    // 31 is above the ON value 25 and also above the alarm limit 30; the alarm must win. At 26 the
    // alarm is over but the ON condition still holds, so the lamp comes on.
    equation(kLamp, control::WindowSlot(1), "31");
    pass();
    EXPECT_EQ(lamp(), 0);
    EXPECT_EQ(entry(kLamp).AlarmFlag, "H");
    equation(kLamp, control::WindowSlot(1), "26");
    pass();
    EXPECT_EQ(lamp(), 1);
    EXPECT_EQ(entry(kLamp).AlarmFlag, "X");
}

TEST_F(ControlEngineTest, ASuspendingAlarmDrivesItsOutputOffAndWritesThePass) {
    automatic(kLamp, "O");
    OnOffSettings& onOff = entry(kLamp).OnOff;
    onOff.WindowMode = 1;
    onOff.OnValue.at(1) = 25;
    onOff.OffValue.at(1) = 20;
    equation(kLamp, control::WindowSlot(1), "26");
    pass();
    // The lamp has to be on first, or the 0 after the alarm would prove nothing.
    ASSERT_EQ(lamp(), 1);
    onOff.AlarmKey = "SX";
    onOff.High = 30;
    onOff.Low = -100;
    equation(kLamp, control::WindowSlot(1), "31");
    // The count taken here shows that the last logged write belongs to the alarming pass and not
    // to the earlier one.
    const std::size_t before = log_.writes().size();
    pass();
    EXPECT_EQ(lamp(), 0);
    EXPECT_EQ(system_.run.control, ControlState::StoppedByAlarm);
    ASSERT_GT(log_.writes().size(), before) << "the pass wrote the PIO port";
    // The lamp is PIO bit 1, the lowest bit of the written value.
    EXPECT_EQ(log_.writes().back().value & 1, 0);
}

TEST_F(ControlEngineTest, Ctrl5SuspendsAtTheNextPassAndCtrl6Resumes) {
    automatic(kLamp, "E");
    entry(kLamp).Equation.Blocks.at(1).StartTime = -60;
    equation(kLamp, control::BlockSlot(1), "-1");
    // The request is only noted here; the next pass picks it up, changes the run state and updates
    // the screen.
    system_.tick.ControlSuspension = ControlRequest::Suspend;
    pass();
    EXPECT_EQ(system_.run.control, ControlState::Suspended);
    EXPECT_EQ(rowText(system_.machine.screen, 25, 22).substr(0, 4), "SUSP");
    EXPECT_EQ(lamp(), 0) << "the pass that suspends decides nothing";
    pass();
    EXPECT_EQ(lamp(), 0);
    system_.tick.ControlSuspension = ControlRequest::Resume;
    pass();
    EXPECT_EQ(system_.run.control, ControlState::On);
    EXPECT_EQ(rowText(system_.machine.screen, 25, 22).substr(0, 4), " ON ");
    EXPECT_EQ(lamp(), 1);
}

TEST_F(ControlEngineTest, AMalformedEquationTakesTheEntryOutOfControl) {
    automatic(kValve, "E");
    entry(kValve).Equation.Blocks.at(1).StartTime = -60;
    // Stored directly, bypassing TranslateEquation, so that the malformed text is first met when
    // the pass evaluates it.
    entry(kValve).Slots.at(control::BlockSlot(1)) = "%2+*     YNNN0";
    pass();
    EXPECT_EQ(entry(kValve).State, "OFF");
    EXPECT_EQ(TrimBoth(entry(kValve).EquationValue), "ERR");
    EXPECT_EQ(analog(2), 0.0F);
}

TEST_F(ControlEngineTest, EscOnAValueErrorStopsMonitoringAndControls) {
    automatic(kLamp, "E");
    entry(kLamp).Equation.Blocks.at(1).StartTime = -60;
    equation(kLamp, control::BlockSlot(1), "1/0");
    // Monitoring must be on beforehand, so that the check after Esc sees it being switched off.
    system_.run.monitor = MonitorState::On;
    system_.resultants.MessageInterval = 1;
    system_.resultants.Evaluator.messageCounter = 1;
    feedKeys({std::string(1, key::kEsc)});
    pass();
    EXPECT_FALSE(system_.run.monitoring());
    EXPECT_FALSE(system_.run.controlsActive());
    EXPECT_EQ(entry(kLamp).State, "AUT") << "the entry itself is left as it was";
}

TEST_F(ControlEngineTest, AnAnalogEquationIsLimitedToTheRange) {
    automatic(kValve, "E");
    entry(kValve).Equation.Blocks.at(1).StartTime = -60;
    // Only the written value is limited to 0-10 V. The entry's shown equation value keeps the raw
    // result, so 150 is displayed while 10 goes out.
    struct Case {
        const char* source;
        float written;
    } cases[] = {{"150", 10.0F}, {"-3", 0.0F}, {"2.5", 2.5F}};
    for (const Case& c : cases) {
        equation(kValve, control::BlockSlot(1), c.source);
        pass();
        EXPECT_EQ(analog(2), c.written) << c.source;
        EXPECT_EQ(TrimBoth(entry(kValve).EquationValue), TrimBoth(c.source)) << c.source;
    }
}

// The base is 4 + 50 % of 16 = 12. The first step adds 0.5 x 10 = 5 for the gain and 0.01 x 30 s x
// 10 = 3 for the integral, giving 20, the top of the range.
TEST_F(ControlEngineTest, TheProportionalStepOfTheWorkedExample) {
    // 4-20 mA, bias 50 % (base 12), Kp 0.5, Ki 0.01, setpoint 60, m 50.
    ProportionalSettings& settings = heater(50.0F);
    settings.Bias = 50;
    settings.Setpoint = 60.0F;
    settings.Gain = 0.5F;
    settings.IntegralGain = 0.01F;
    pass();
    EXPECT_EQ(analog(1), 12.0F) << "the start-up pass starts from the bias";
    passAfter(29);
    EXPECT_EQ(analog(1), 12.0F) << "not due before its interval";
    passAfter(1);
    EXPECT_EQ(analog(1), 20.0F);
    EXPECT_FLOAT_EQ(settings.Integral, 3.0F);
}

TEST_F(ControlEngineTest, TheStepTimeCountsAcrossMidnightAndDtIsTheTimeThatPassed) {
    ProportionalSettings& settings = heater(50.0F);
    settings.Setpoint = 60.0F;
    settings.IntegralGain = 0.01F;
    system_.engine.startUp = ControlEngineState::StartUp::Done;
    vm().clock.set({2027, 1, 4, 23, 59, 50, 0});
    // Step times are seconds since midnight, and 86390 is 23:59:50. At 00:00:10 the plain
    // difference would be negative; counted across midnight it is 20 s, which is not yet due.
    settings.LastStepTime = 86390.0F;
    vm().clock.set({2027, 1, 5, 0, 0, 10, 0});
    pass();
    EXPECT_EQ(settings.Integral, 0.0F) << "20 s of 30 passed";
    vm().clock.set({2027, 1, 5, 0, 0, 50, 0});
    pass();
    // 60 s passed: 0.01 x 60 x 10.
    EXPECT_FLOAT_EQ(settings.Integral, 6.0F);
    EXPECT_EQ(settings.LastStepTime, 50.0F);
}

TEST_F(ControlEngineTest, AFirstStepWithoutStepTimeHasNoIntegralAndGainZeroClearsIt) {
    ProportionalSettings& settings = heater(50.0F);
    settings.Setpoint = 60.0F;
    settings.Gain = 0.5F;
    settings.IntegralGain = 0.01F;
    system_.engine.startUp = ControlEngineState::StartUp::Done;
    settings.Integral = 0.0F;
    // With no earlier step time the entry is due at once, but no elapsed time is known, so the
    // integral must not grow from a made-up interval.
    pass();
    EXPECT_EQ(settings.Integral, 0.0F) << "dt is 0";
    EXPECT_EQ(analog(1), 9.0F) << "base 4 + P 5";
    settings.IntegralGain = 0.0F;
    // A leftover integral of 7 has to go once the integral gain is 0; otherwise it would keep
    // shifting the output.
    settings.Integral = 7.0F;
    passAfter(30);
    EXPECT_EQ(settings.Integral, 0.0F);
}

TEST_F(ControlEngineTest, TheDerivativeNeitherKicksNorShiftsA4To20Output) {
    // The process steady at its setpoint with a derivative gain: 4 mA, not 8.
    ProportionalSettings& settings = heater(60.0F);
    settings.Setpoint = 60.0F;
    settings.Gain = 1.0F;
    settings.DerivativeGain = 0.1F;
    // The error is now 0, so measuring the change from this stale -50 would produce a derivative
    // kick on the first step.
    settings.PreviousError = -50.0F;  // left from an earlier run
    pass();
    passAfter(30);
    EXPECT_EQ(analog(1), 4.0F);
    // A second step shows that the output stays put and does not drift from step to step.
    passAfter(30);
    EXPECT_EQ(analog(1), 4.0F);
}

TEST_F(ControlEngineTest, TheLimitKeyNarrowsTheRangeAndNeverLeavesIt) {
    ProportionalSettings& settings = heater(50.0F);
    settings.Setpoint = 60.0F;
    settings.Gain = 0.5F;
    settings.LimitKey = "Y";
    // Without limits each step gives 4 + 0.5 x 10 = 9. Limits of 0 and 0 still leave 4, the bottom
    // of the 4-20 range, and 25 to 30 is held at 20. The reversed pair 14 and 6 leaves 9 as it is,
    // and 5 to 8 cuts it to 8.
    struct Case {
        float low, high, written;
    } cases[] = {{0, 0, 4}, {25, 30, 20}, {14, 6, 9}, {5, 8, 8}};
    pass();
    for (const Case& c : cases) {
        settings.OutputLow = c.low;
        settings.OutputHigh = c.high;
        passAfter(30);
        EXPECT_EQ(analog(1), c.written) << c.low << ".." << c.high;
    }
}

TEST_F(ControlEngineTest, ABiasChangeRestartsFromTheNewBase) {
    ProportionalSettings& settings = heater(50.0F);
    settings.Setpoint = 60.0F;
    settings.IntegralGain = 0.01F;
    pass();
    passAfter(30);
    EXPECT_GT(settings.Integral, 0.0F);
    // The new base is 4 + 25 % of 16 = 8. The 3 collected by the integral in the last step is
    // dropped, so the output lands exactly on 8.
    settings.Bias = 25;
    passAfter(30);
    EXPECT_EQ(analog(1), 8.0F);
    EXPECT_EQ(settings.Integral, 0.0F);
}

TEST_F(ControlEngineTest, AnAlarmsSuspensionGoesThroughTheTick) {
    automatic(kValve, "E");
    entry(kValve).Equation.Blocks.at(1).StartTime = -60;
    entry(kValve).Equation.AlarmKey = "SX";
    entry(kValve).Equation.High = 8.0F;
    entry(kValve).Equation.Low = -1.0F;
    equation(kValve, control::BlockSlot(1), "9");
    // With a cycle every 10 s, 25 ticks leave time for a further pass after the one that alarms;
    // the end state is Suspended, where a direct ControlStep leaves StoppedByAlarm.
    tickFor(25);
    EXPECT_EQ(analog(2), 0.0F) << "the alarming output at its off end";
    EXPECT_EQ(system_.run.control, ControlState::Suspended);
    EXPECT_EQ(rowText(system_.machine.screen, 25, 22).substr(0, 4), "SUSP");
}

TEST_F(ControlEngineTest, EveryProportionalEntryStartsFromItsBiasOnceThenSteps) {
    ProportionalSettings& first = heater(50.0F);
    first.Bias = 25;
    first.Setpoint = 60.0F;
    first.Gain = 0.1F;
    automatic(kValve, "P");
    equation(kValve, control::kMeasuredSlot, "5");
    ProportionalSettings& second = entry(kValve).Proportional;
    second.Interval = 30;
    second.Bias = 50;
    second.Setpoint = 6.0F;
    second.Gain = 1.0F;
    // One start-up pass must serve both entries: the heater goes to 4 + 25 % of 16 = 8 and the
    // valve to 50 % of 10 = 5. If the phase ended after the first entry, the second would miss its
    // bias.
    pass();
    EXPECT_EQ(analog(1), 8.0F);
    EXPECT_EQ(analog(2), 5.0F);
    passAfter(30);
    EXPECT_EQ(analog(1), 9.0F) << "base 8 + 0.1 x 10";
    EXPECT_EQ(analog(2), 6.0F) << "base 5 + 1 x 1";
    EXPECT_EQ(system_.engine.startUp, ControlEngineState::StartUp::Done);
}

TEST_F(ControlEngineTest, InDemoModeTheMeasuredValueIsThePresentOutput) {
    system_.settings.DemoMode = true;
    // The measured expression is 0, yet it plays no part in demo mode: the step takes the output
    // of 12 from the start-up pass as its measurement.
    ProportionalSettings& settings = heater(0.0F);
    settings.Bias = 50;
    settings.Setpoint = 14.0F;
    settings.Gain = 1.0F;
    pass();
    EXPECT_EQ(shown(kHeater), "12");
    passAfter(30);
    EXPECT_EQ(TrimBoth(entry(kHeater).EquationValue), "12");
    EXPECT_EQ(shown(kHeater), "14") << "base 12 + (14 - 12)";
}

TEST_F(ControlEngineTest, AlarmsAndOtherTypesDriveTheOffState) {
    // A proportional entry in alarm goes to its off end, reverse acting to
    // the top; an analog equation in alarm too; a digital entry of another
    // type is off.
    ProportionalSettings& pid = heater(90.0F);
    // The reverse-acting key makes the top of the range the off end, so the alarm at 90 drives the
    // heater to 20 mA rather than 4.
    pid.ActionKey = "R";
    pid.AlarmKey = "RX";
    pid.High = 80.0F;
    pid.Low = 0.0F;
    automatic(kValve, "E");
    entry(kValve).Equation.Blocks.at(1).StartTime = -60;
    entry(kValve).Equation.AlarmKey = "PX";
    entry(kValve).Equation.High = 5.0F;
    entry(kValve).Equation.Low = 1.0F;
    equation(kValve, control::BlockSlot(1), "7");
    automatic(kLamp, "P");
    // Starts at 1 so that the 0 after the pass is a real change; proportional control has no
    // meaning for a digital output.
    system_.cards.Pio.at(1).settings.OutputImage.at(1) = 1;
    system_.engine.startUp = ControlEngineState::StartUp::Done;
    pass();
    EXPECT_EQ(analog(1), 20.0F);
    EXPECT_EQ(entry(kHeater).AlarmFlag, "H");
    EXPECT_EQ(analog(2), 0.0F);
    EXPECT_EQ(entry(kValve).State, "OFF");
    EXPECT_EQ(lamp(), 0);
}

TEST_F(ControlEngineTest, SwitchingControlsOnStartsEveryLoopAfresh) {
    ProportionalSettings& settings = heater(50.0F);
    settings.Bias = 25;
    settings.Setpoint = 60.0F;
    settings.Gain = 0.5F;
    settings.IntegralGain = 0.01F;
    pass();
    passAfter(30);
    passAfter(30);
    ASSERT_GT(settings.Integral, 0.0F);
    // Switching off drives the heater to the bottom of its range, 4 mA, not to its bias of 8 mA.
    SwitchMonitorControl(system_, Switch::Unchanged, Switch::Off);
    EXPECT_EQ(analog(1), 4.0F);
    // The pause is longer than the 30 s interval, so an old step time kept across the switch would
    // make an ordinary step due instead of a start from the bias.
    vm().clock.advance(std::chrono::seconds(60));
    SwitchMonitorControl(system_, Switch::Unchanged, Switch::On);
    EXPECT_EQ(settings.Integral, 0.0F);
    // The next cycle's pass is the start-up pass, from the bias.
    tickFor(15);
    EXPECT_EQ(analog(1), 8.0F);
    // Fifteen ticks contain just one pass, and the start-up phase is marked Done only by a later
    // one.
    EXPECT_EQ(system_.engine.startUp, ControlEngineState::StartUp::Running);
}

}  // namespace
}  // namespace vtx
