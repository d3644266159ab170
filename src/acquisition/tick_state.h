#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace vtx {

// The suspension of cycles while a menu command runs.
enum class SuspendState {
    Normal,
    Suspended,  // until the resume time
    Requested,  // by a chosen menu command or a form's accept or leave
    Held,       // by a command that must meet no cycle (a transfer), until it ends
};

// Ctrl+F5 and Ctrl+F6 as the control engine's next pass takes them.
enum class ControlRequest {
    None,
    Suspend,    // Ctrl+F5: the next pass suspends controls
    Suspended,  // passes do nothing until Ctrl+F6
    Resume,     // Ctrl+F6: the next pass resumes and runs
};

// The schedule and switches the background tick keeps between calls. Times
// are seconds since midnight; the next write time may pass 86400 until the
// cycle's wrap step brings it back.
struct TickState {
    // Before the first tick: no cycle yet (a cycle at midnight has time 0).
    static constexpr std::int32_t kNoCycleYet = -1;

    std::int32_t LastCycleTime = kNoCycleYet;
    std::int32_t NextWriteTime = 0;
    // Seconds taken off 86400 in the write test after the write time wrapped,
    // so that no write falls between the last one of the day and midnight.
    std::int32_t WriteWrapGuard = 0;
    std::int32_t PreviousCycleTime = 0;
    // The time of the cycle's records, "hh:mm:ss".
    std::string RecordTime;

    // A live screen is open: cycles run with monitoring and controls off.
    bool LiveDisplay = false;
    // The next cycle is a first cycle.
    bool Restart = false;
    SuspendState Suspension = SuspendState::Normal;
    std::int32_t ResumeTime = 0;
    // Set after every cycle; the live screens clear it when they redraw.
    bool NewValues = false;
    // The control and PIO step programs the PIO ports once.
    bool PioSetupRequest = false;
    // A cycle is running: a tick from a message box inside it does not start
    // another one.
    bool InCycle = false;

    ControlRequest ControlSuspension = ControlRequest::None;

    // The Control Operation Table form with live values (display kind 1 or
    // 2) shows output values, or with F10 the control point values.
    int DisplayKind = 0;
    bool ShowControlPointValues = false;

    // The source of demo readings.
    std::minstd_rand DemoRandom;
};

}  // namespace vtx
