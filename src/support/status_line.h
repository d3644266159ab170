#pragma once

#include <cstdint>
#include <string_view>

#include "platform/clock.h"
#include "platform/text_screen.h"
#include "support/run_state.h"

namespace vtx {

// Row 25 has one owner, this file: the monitor field at column 9, the control
// field at column 22, a band of 36 columns from column 26 for the test title
// or a prompt, and the date and time from column 62. The tick, the monitor
// switch, the form prompt and the test loader all draw through it.

// What a run field shows: " ON " in white on red, " OFF" or "SUSP" in black
// on grey.
enum class RunMark { Off, On, Suspended };

// The whole line: both fields from the run state, the title centred on
// column 40, the date and time.
void DrawStatusLine(TextScreen& screen, const DateTime& now, const RunState& run,
                    std::string_view title);
void ShowMonitorField(TextScreen& screen, RunMark mark);
void ShowControlField(TextScreen& screen, RunMark mark);
// While cycles are suspended for a menu command, "SUSP" over the field of
// each of monitoring and controls that is on; " ON " there again after.
void ShowCycleSuspension(TextScreen& screen, const RunState& run, bool suspended);
// The band cleared in black on cyan, then the text centred on `centre`.
void ShowStatusBand(TextScreen& screen, std::string_view text, int centre, std::uint8_t attribute);

// The band while the Control Operation Table shows live values: which values
// its columns show and what F10 turns them to.
void ShowValueSetTitle(TextScreen& screen, bool controlPointValues);
// The test title in the band, centred on column 40.
void ShowTestTitle(TextScreen& screen, std::string_view title);
// The date at column 62 and the time at column 73.
void DrawStatusClock(TextScreen& screen, const DateTime& now);

}  // namespace vtx
