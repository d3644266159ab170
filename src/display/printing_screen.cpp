/*
 * Saves the whole text screen before drawing a library screen over it and restores it on
 * destruction; saved_ is filled in the initialiser list, before the body draws.
 */
#include "display/printing_screen.h"

#include "formats/screen_library.h"
#include "forms/forms_parts.h"

namespace vtx {

PrintingScreen::PrintingScreen(FormsParts& system)
    : system_(system),
      saved_(SaveRect(system.machine.screen, 1, 1, system.machine.screen.rows(),
                      TextScreen::kColumns)) {
    ShowLibraryScreen(system, system.global.ProgramDir + "ScrLib.QSL", "Printing",
                      system.global.BlackAndWhite, LibraryOption::KeepMode);
}

PrintingScreen::~PrintingScreen() {
    RestoreRect(system_.machine.screen, saved_);
}

}  // namespace vtx
