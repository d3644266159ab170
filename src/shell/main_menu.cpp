#include "shell/main_menu.h"

#include "acquisition/background_tick.h"
#include "shell/end_program.h"
#include "shell/status_line.h"
#include "shell/system.h"
#include "support/keys.h"
#include "support/screen_services.h"

namespace vtx {

namespace {

constexpr char kDesktopCharacter = '\xB0';

void paintDesktop(System& system) {
    Machine& machine = system.machine;
    machine.graphics.setMode(GraphicsMode::Text);
    machine.screen.setRows(25);
    system.global.GraphicsScreen = false;
    system.global.ClearOnClose = false;
    const std::string tnsMarker = system.global.ProgramDir + "Tns";
    if (system.files.FileExists(tnsMarker)) {
        system.files.DeleteFile(tnsMarker);
    }
    PaintRect(machine.screen, 1, 1, 25, 80, system.global.Attributes.desktop);
    for (int row = 1; row <= 25; ++row) {
        WriteAt(machine.screen, std::string(80, kDesktopCharacter), row, 1, -1);
    }
    machine.screen.setCursorVisible(false);
    DrawStatusLine(system);
}

}  // namespace

void RunMainMenu(System& system) {
    paintDesktop(system);
    while (true) {
        const std::string key = system.machine.keyboard.poll(Keyboard::kPollInterval);
        BackgroundTick(system, system.AcquisitionInterval, "ON", key);
        if (key == std::string(1, key::kEsc)) {
            return;
        }
    }
}

}  // namespace vtx
