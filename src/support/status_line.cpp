#include "support/status_line.h"

#include <string>

#include "support/dates.h"
#include "support/screen_services.h"

namespace vtx {

namespace {

constexpr int kRow = 25;
constexpr int kMonitorColumn = 9;
constexpr int kControlColumn = 22;
constexpr int kBandColumn = 26;
constexpr int kBandWidth = 36;
constexpr int kTitleCentre = 40;
constexpr int kDateColumn = 62;
constexpr int kTimeColumn = 73;
constexpr std::uint8_t kBackground = 0x30;  // black on cyan
constexpr std::uint8_t kField = 0x70;       // black on grey
constexpr std::uint8_t kOn = 0x47;          // white on red

void showField(TextScreen& screen, int column, RunMark mark) {
    switch (mark) {
        case RunMark::On:
            WriteAt(screen, " ON ", kRow, column, kOn);
            return;
        case RunMark::Suspended:
            WriteAt(screen, "SUSP", kRow, column, kField);
            return;
        case RunMark::Off:
            WriteAt(screen, " OFF", kRow, column, kField);
            return;
    }
}

RunMark controlMark(const RunState& run) {
    if (run.controlsOn()) {
        return RunMark::On;
    }
    return run.control == ControlState::Suspended ? RunMark::Suspended : RunMark::Off;
}

}  // namespace

void ShowMonitorField(TextScreen& screen, RunMark mark) {
    showField(screen, kMonitorColumn, mark);
}

void ShowControlField(TextScreen& screen, RunMark mark) {
    showField(screen, kControlColumn, mark);
}

void ShowCycleSuspension(TextScreen& screen, const RunState& run, bool suspended) {
    const RunMark mark = suspended ? RunMark::Suspended : RunMark::On;
    if (run.monitoring()) {
        ShowMonitorField(screen, mark);
    }
    if (run.controlsOn()) {
        ShowControlField(screen, mark);
    }
}

void ShowStatusBand(TextScreen& screen, std::string_view text, int centre, std::uint8_t attribute) {
    WriteAt(screen, std::string(kBandWidth, ' '), kRow, kBandColumn, kBackground);
    WriteAt(screen, text, kRow, centre - static_cast<int>(text.size()) / 2, attribute);
}

void ShowTestTitle(TextScreen& screen, std::string_view title) {
    ShowStatusBand(screen, title, kTitleCentre, kBackground);
}

void DrawStatusClock(TextScreen& screen, const DateTime& now) {
    WriteAt(screen, DateTextLong(now), kRow, kDateColumn, kField);
    WriteAt(screen, TimeText(now), kRow, kTimeColumn, kField);
}

void DrawStatusLine(TextScreen& screen, const DateTime& now, const RunState& run,
                    std::string_view title) {
    WriteAt(screen, std::string(80, ' '), kRow, 1, kBackground);
    WriteAt(screen, "Monitor:  ", kRow, 1, kField);
    ShowMonitorField(screen, run.monitoring() ? RunMark::On : RunMark::Off);
    WriteAt(screen, "Control:  ", kRow, 14, kField);
    ShowControlField(screen, controlMark(run));
    WriteAt(screen, title, kRow, kTitleCentre - static_cast<int>(title.size()) / 2, kBackground);
    DrawStatusClock(screen, now);
}

// Centred on column 44 of the band, black on cyan.
void ShowValueSetTitle(TextScreen& screen, bool controlPointValues) {
    constexpr int kCentre = 44;
    constexpr std::uint8_t kAttribute = 0x30;
    ShowStatusBand(screen,
                   controlPointValues ? "CTRL PT VALUES <F10=Output Values>"
                                      : "OUTPUT VALUES <F10=Ctrl Pt Values>",
                   kCentre, kAttribute);
}

}  // namespace vtx
