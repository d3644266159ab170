#include "support/status_line.h"

#include "app/system.h"
#include "support/dates.h"
#include "support/screen_services.h"

namespace vtx {

namespace {

constexpr int kRow = 25;
constexpr int kBackground = 0x30;  // black on cyan
constexpr int kField = 0x70;       // black on grey
constexpr int kOn = 0x47;          // white on red

void drawState(TextScreen& screen, int col, bool on, bool suspended) {
    if (on) {
        WriteAt(screen, " ON ", kRow, col, kOn);
    } else {
        WriteAt(screen, suspended ? "SUSP" : " OFF", kRow, col, kField);
    }
}

}  // namespace

void DrawStatusClock(System& system) {
    const DateTime now = system.machine.clock.now();
    WriteAt(system.machine.screen, DateTextLong(now), kRow, 62, kField);
    WriteAt(system.machine.screen, TimeText(now), kRow, 73, kField);
}

void DrawStatusLine(System& system) {
    TextScreen& screen = system.machine.screen;
    WriteAt(screen, std::string(80, ' '), kRow, 1, kBackground);
    WriteAt(screen, "Monitor:  ", kRow, 1, kField);
    drawState(screen, 9, system.Monitoring, false);
    WriteAt(screen, "Control:  ", kRow, 14, kField);
    drawState(screen, 22, system.ControlState == "Y", system.ControlState == "S");
    const std::string& title = system.settings.StatusText;
    WriteAt(screen, title, kRow, 40 - static_cast<int>(title.size()) / 2, kBackground);
    DrawStatusClock(system);
}

}  // namespace vtx
