#include "app/title.h"

#include "app/system.h"
#include "formats/pcx.h"
#include "formats/screen_library.h"

namespace vtx {

namespace {

constexpr int kDrawPage = 1;
constexpr int kShownPage = 0;

bool showPicture(System& system) {
    Graphics& graphics = system.machine.graphics;
    const std::string picture = system.global.ProgramDir + "VxTitle.PCX";
    if (!system.files.FileExists(picture)) {
        return false;
    }
    graphics.setMode(GraphicsMode::Ega640x350);
    graphics.setDrawPage(kDrawPage);
    graphics.setDisplayPage(kShownPage);
    system.global.GraphicsScreen = true;
    system.global.ClearOnClose = true;
    const bool drawn = ShowPicture(system.machine.disk, graphics, picture, kDrawPage) != -1;
    graphics.setDisplayPage(kDrawPage);
    if (drawn && system.global.hasSwitch("/HOLDSCR")) {
        while (system.machine.keyboard.poll(Keyboard::kPollInterval).empty()) {
        }
    }
    return true;
}

bool showLibraryTitle(System& system) {
    const GlobalState& global = system.global;
    return ShowLibraryScreen(system, global.ProgramDir + "ScrLib.QSL", "VANTRIX",
                             global.BlackAndWhite, LibraryOption::KeepMode) == LibraryResult::Shown;
}

}  // namespace

void ShowTitle(System& system) {
    const GlobalState& global = system.global;
    if (system.files.FileExists(global.ProgramDir + "Tns")) {
        return;
    }
    const int monitor = global.MonitorType;
    const bool textTitle = monitor < 5 || monitor == 6 || global.hasSwitch("/DSP2");
    if (textTitle) {
        if (!showLibraryTitle(system)) {
            showPicture(system);
        }
    } else if (!showPicture(system)) {
        showLibraryTitle(system);
    }
}

}  // namespace vtx
