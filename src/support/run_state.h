#pragma once

namespace vtx {

enum class MonitorState { Off, On };

enum class ControlState {
    Off,
    On,
    Suspended,
    // An alarm asked for a suspension during the control pass; the tick turns
    // it into the Ctrl+F5 request after the cycle, so controls are suspended
    // the way the operator suspends them.
    StoppedByAlarm,
};

// Whether monitoring and controls run. The status line shows it; every
// layer reads it.
struct RunState {
    MonitorState monitor = MonitorState::Off;
    ControlState control = ControlState::Off;
    // The General Information form is open with edits not yet saved or
    // aborted: monitoring and controls may not be switched on.
    bool GenInfEdited = false;

    bool monitoring() const { return monitor == MonitorState::On; }
    bool controlsOn() const { return control == ControlState::On; }
    // Controls on or suspended: their outputs are held.
    bool controlsActive() const {
        return control == ControlState::On || control == ControlState::Suspended;
    }
    // Something the operator switched on runs: forms of the cards are
    // locked, and changing the test or ending asks first.
    bool anyRunning() const { return monitoring() || controlsActive(); }
};

}  // namespace vtx
