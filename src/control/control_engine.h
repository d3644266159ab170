#pragma once

#include "acquisition/drivers/card_settings.h"
#include "control/control_table.h"

namespace vtx {

struct ControlParts;
struct OutputPass;

// What the engine keeps between passes.
struct ControlEngineState {
    // The proportional start-up: requested when controls are switched on;
    // running during the first pass, in which every proportional entry starts
    // from its bias; done from the pass after.
    enum class StartUp { Done, Requested, Running };
    StartUp startUp = StartUp::Done;
    int lastStartUpEntry = 0;
    // The bias (percent) of each entry when it started from it.
    Numbered<int, control::kEntries> bias{0};
    // A complete pass has run since controls were switched on: until then
    // the schedules' reference moments follow the clock.
    bool outputsWritten = false;
};

// How an entry's decision ends the pass.
enum class EntryStep {
    Next,     // the next entry
    Suspend,  // an alarm suspends controls: the pass writes and ends
    End,      // the operator stopped monitoring and controls: nothing more
};

// Decides an entry under automatic control ("AUT"): equation or on/off
// control of a digital output, equation or proportional control of an
// analog one. Digital levels go into the pass's images, analog values onto
// their MAO-8 outputs. An entry of any other state keeps its output.
EntryStep DecideAutomaticEntry(ControlParts& system, OutputPass& pass, int k);

// One proportional step of analog entry k with range [q, r]: due once its
// interval has passed since its last step, midnight included.
EntryStep ProportionalStep(ControlParts& system, int k, float q, float r);

// Controls switched on or off: every entry's integral, step time and
// previous error cleared, the start-up requested for the next pass and the
// schedules' reference moments following the clock until a pass completes.
void ResetControlEngine(ControlParts& system);

// The clock was set: every proportional entry that has stepped counts its
// next interval from now, and the schedules' reference moments follow the
// clock until a pass completes.
void RearmControlSteps(ControlParts& system);

}  // namespace vtx
