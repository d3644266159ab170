#pragma once

namespace vtx {

class System;

// Row 25: the monitor and control fields, the test title, the date and time.
void DrawStatusLine(System& system);
// The date at column 62 and the time at column 73.
void DrawStatusClock(System& system);

}  // namespace vtx
