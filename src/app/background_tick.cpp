/*
 * Does the program's periodic work from one entry, BackgroundTick, which reads the clock, runs a
 * cycle when one is due, acts on the key it was given and redraws the clock. A scheduled cycle
 * runs the control and PIO step first and the acquisition after it. TickState carries the last
 * cycle time, the suspension and the pending requests from call to call. The key is passed by
 * reference and can change on the way: an alarm stop puts in a key that the same tick then
 * handles, and a menu hot key goes back to the caller as Esc.
 */
#include "app/background_tick.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "acquisition/card_passes.h"
#include "acquisition/card_tables.h"
#include "acquisition/driver_services.h"
#include "acquisition/drivers/pio.h"
#include "acquisition/output_writes.h"
#include "acquisition/run_switch.h"
#include "app/end_program.h"
#include "app/monitor_cycle.h"
#include "app/monitor_switch.h"
#include "app/system.h"
#include "control/output_pass.h"
#include "support/dates.h"
#include "support/keys.h"
#include "support/messages/message_table.h"
#include "support/screen_services.h"
#include "support/status_line.h"

namespace vtx {

namespace {

constexpr std::int32_t kSecondsPerDay = 86400;

std::int32_t timeOfDay(const System& system) {
    return static_cast<std::int32_t>(SecondsOfDay(system.machine.clock.now()));
}

// Sleeps until the clock's second changes, so that a cycle started by hand
// begins on a whole second as the scheduled ones do.
void waitForNextSecond(System& system) {
    Clock& clock = system.machine.clock;
    const std::int32_t start = timeOfDay(system);
    // The test is for a different second, not a later one, so the step from 86399 to 0 at midnight
    // ends the wait too.
    while (timeOfDay(system) == start) {
        const int hundredths = clock.now().hundredths;
        // Sleeps for the rest of the second: at 35 hundredths that is 650 ms. The loop checks the
        // clock again in case the sleep ends early.
        clock.sleep(std::chrono::milliseconds(std::max(10, (100 - hundredths) * 10)));
    }
}

void drawStatusLineKeepingCursor(System& system) {
    TextScreen& screen = system.machine.screen;
    const int row = screen.cursorRow();
    const int column = screen.cursorCol();
    DrawStatusLine(system);
    screen.setCursor(row, column);
}

void runImmediateCycle(System& system) {
    waitForNextSecond(system);
    RearmCtm05Cards(system, true);
    // Read after the wait, so that the schedule counts from the second in which this cycle really
    // starts.
    const std::int32_t now = timeOfDay(system);
    TickState& tick = system.tick;
    tick.LastCycleTime = now;
    tick.NextWriteTime = now + system.settings.DiskWriteInterval;
    // Set around the cycle because a message box inside it can tick again, and cycleDue refuses a
    // cycle while this flag stands.
    tick.InCycle = true;
    RunAcquisitionCycle(system, tick.NextWriteTime);
    tick.InCycle = false;
}

// A menu command suspends the cycles for a second after each request, so
// that the command's own screen work is not interrupted by a cycle.
void updateSuspension(System& system, std::int32_t now) {
    TickState& tick = system.tick;
    if (tick.Suspension == SuspendState::Requested) {
        // With neither monitoring nor controls on there is no cycle to hold back, so the request
        // is simply dropped.
        if (system.run.monitoring() || system.run.controlsOn()) {
            tick.ResumeTime = now + 1;
            ShowCycleSuspension(system.machine.screen, system.run, true);
            tick.Suspension = SuspendState::Suspended;
        } else {
            tick.Suspension = SuspendState::Normal;
        }
    } else if (tick.Suspension == SuspendState::Suspended && now > tick.ResumeTime) {
        tick.Suspension = SuspendState::Normal;
        ShowCycleSuspension(system.machine.screen, system.run, false);
    }
}

// The control step joins between the set-up and the read of the PIO cards,
// so that it works on the bits of the previous cycle. A set-up drives every
// line to 0: the controlled outputs get their off-levels at once, before
// any decision.
void runControlAndPioStep(System& system) {
    if (!CyclesWanted(system)) {
        return;
    }
    CardRows<PioCard>& pio = system.cards.Pio;
    TickState& tick = system.tick;
    if (pio.count() > 0 && tick.PioSetupRequest) {
        SetUpPioPorts(system.machine.bus, system.settings.DemoMode, pio);
        PutPioOutputsOff(system);
        // Cleared only once the ports are set up, so a request made while no PIO card exists stays
        // pending.
        tick.PioSetupRequest = false;
    }
    ControlStep(system);
    if (pio.count() > 0) {
        ReadPioCards(system.machine.bus, system.settings.DemoMode, pio, SystemPioServices(system));
    }
}

bool cycleDue(const System& system, int interval, TickMode mode, std::int32_t now) {
    // Only the On and Graph modes start scheduled cycles. With a last cycle at 100 and an interval
    // of 5, one is due from 105 on, and a late tick still runs it.
    return CyclesWanted(system) && (mode == TickMode::On || mode == TickMode::Graph) &&
           !system.tick.InCycle && system.tick.LastCycleTime + interval <= now;
}

void runScheduledCycle(System& system, std::int32_t now, std::string& key) {
    TickState& tick = system.tick;
    // The caller adds a day when the clock has passed midnight. It is taken off again here so that
    // LastCycleTime stays a time of day.
    if (now >= kSecondsPerDay) {
        now -= kSecondsPerDay;
    }
    tick.InCycle = true;
    runControlAndPioStep(system);
    // A suspension skips only the acquisition: the control and PIO step above has already run.
    // LastCycleTime moves on all the same, so a skipped cycle is not made up later.
    if (tick.Suspension != SuspendState::Suspended && tick.Suspension != SuspendState::Held) {
        RunAcquisitionCycle(system, tick.NextWriteTime);
    }
    tick.InCycle = false;
    tick.LastCycleTime = now;
    tick.NewValues = true;
    // An alarm stop is turned into the suspend key, replacing whatever key was there. The state
    // goes back to On first because the handler of that key acts only while controlsOn() holds.
    if (system.run.control == ControlState::StoppedByAlarm) {
        key = key::extended(key::scan::kSuspendControls);
        system.run.control = ControlState::On;
    }
}

void toggleValueSet(System& system) {
    TickState& tick = system.tick;
    if (tick.DisplayKind != 1 && tick.DisplayKind != 2) {
        return;
    }
    tick.ShowControlPointValues = !tick.ShowControlPointValues;
    ShowValueSetTitle(system.machine.screen, tick.ShowControlPointValues);
}

std::string screenMessage(int number) {
    return MessageText(MessageModule::Screen2, number);
}

void switchMonitoringOn(System& system) {
    if (system.run.GenInfEdited) {
        ShowMessage(system, screenMessage(23) + " " + screenMessage(31), message_kind::kNotice);
    } else if (!system.run.monitoring()) {
        SwitchMonitorControl(system, Switch::On, Switch::Unchanged);
    }
}

void switchControlsOn(System& system) {
    if (system.run.GenInfEdited) {
        ShowMessage(system, screenMessage(24), message_kind::kNotice);
    } else if (!system.run.controlsOn()) {
        SwitchMonitorControl(system, Switch::Unchanged, Switch::On);
    }
}

void handleExtendedKey(System& system, std::string& key) {
    const int code = key::scanCode(key);
    TickState& tick = system.tick;
    switch (code) {
        case key::scan::kF10:
            toggleValueSet(system);
            return;
        case key::scan::kMonitorOn:
            switchMonitoringOn(system);
            return;
        case key::scan::kMonitorOff:
            if (system.run.monitoring()) {
                SwitchMonitorControl(system, Switch::Off, Switch::Unchanged);
            }
            return;
        case key::scan::kControlsOn:
            switchControlsOn(system);
            return;
        case key::scan::kControlsOff:
            if (system.run.controlsActive()) {
                SwitchMonitorControl(system, Switch::Unchanged, Switch::Off);
            }
            return;
        case key::scan::kSuspendControls:
            if (system.run.controlsOn()) {
                tick.ControlSuspension = ControlRequest::Suspend;
            }
            return;
        case key::scan::kResumeControls:
            // Both tests are needed: a resume pressed before a control pass has carried out the
            // suspension is ignored.
            if (system.run.control == ControlState::Suspended &&
                tick.ControlSuspension == ControlRequest::Suspended) {
                tick.ControlSuspension = ControlRequest::Resume;
            }
            return;
        default:
            break;
    }
    // With a pull-down open the menu bar has taken the hot key itself.
    if (!system.menuEngine.pullDownOpen && key::isMenuHotKey(code)) {
        // The hot key is kept in PendingMenuKey while the caller receives Esc in its place.
        system.PendingMenuKey = code;
        key = std::string(1, key::kEsc);
    }
}

// The date and time on row 25, at most once a second.
void showClock(System& system, TickMode mode, std::int32_t now) {
    const DateTime today = system.machine.clock.now();
    const std::string date = DateTextLong(today);
    // SetTime redraws even within the same second.
    if (now == system.lastClockDisplay && mode != TickMode::SetTime &&
        date == system.lastDateShown) {
        return;
    }
    // Returns without noting the time, so the first tick that may draw again does so at once.
    if (mode == TickMode::Graph || !system.desktopShown) {
        return;
    }
    DrawStatusClock(system.machine.screen, today);
    system.lastClockDisplay = now;
    system.lastDateShown = date;
}

}  // namespace

void BackgroundTick(System& system, TickMode mode, std::string& key) {
    const int interval = system.settings.AcquisitionInterval;
    std::int32_t now = timeOfDay(system);
    if (mode == TickMode::Monitor) {
        drawStatusLineKeepingCursor(system);
    }
    // This mode and RealCtm return early: they handle no key and draw no clock.
    if (mode == TickMode::Immediate) {
        runImmediateCycle(system);
        return;
    }
    if (mode == TickMode::RealCtm) {
        waitForNextSecond(system);
        RearmCtm05Cards(system, true);
        return;
    }
    // With this switch a request is never turned into a suspension, and a mere request does not
    // hold back the acquisition.
    if (system.global.CommandLine.find("/NKS") == std::string::npos) {
        updateSuspension(system, now);
    }
    TickState& tick = system.tick;
    // The first tick only sets the starting point, so the first scheduled cycle comes one interval
    // later.
    if (tick.LastCycleTime == TickState::kNoCycleYet) {
        tick.LastCycleTime = now;
    }
    // A clock behind the last cycle is taken as past midnight. With a last cycle at 86395 and a
    // clock at 5, now becomes 86405 and 10 seconds have passed.
    if (now < tick.LastCycleTime) {
        now += kSecondsPerDay;
    }
    if (cycleDue(system, interval, mode, now)) {
        runScheduledCycle(system, now, key);
    }
    // Tested after the cycle, because the cycle may have put the suspend key into it.
    if (key::isExtended(key)) {
        handleExtendedKey(system, key);
    } else if (key.size() == 1 && key[0] == key::kCtrlC) {
        EndProgram(system);
    }
    // The clock is read again because a cycle may have taken time and now may carry an added day.
    showClock(system, mode, timeOfDay(system));
}

}  // namespace vtx
