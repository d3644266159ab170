#pragma once

#include "support/screen_services.h"

namespace vtx {

struct FormsParts;

// The library screen "Printing" over the display for as long as a printout
// runs; the screen below comes back when it ends.
class PrintingScreen {
  public:
    explicit PrintingScreen(FormsParts& system);
    ~PrintingScreen();
    PrintingScreen(const PrintingScreen&) = delete;
    PrintingScreen& operator=(const PrintingScreen&) = delete;

  private:
    FormsParts& system_;
    SavedRect saved_;
};

}  // namespace vtx
