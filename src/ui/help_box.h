#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/screen_services.h"

namespace vtx {

struct UiParts;

// The help box of a form field: the text wrapped to lines of at most 64
// characters (a CR forces a break), framed and centred, on the row below the
// cursor or above it when there is no room. One box at a time.
class HelpBox {
  public:
    static constexpr int kLineWidth = 64;

    // Shows the text, replacing a box already open; an empty text closes.
    void Show(UiParts& system, std::string_view text);
    void Close(UiParts& system);
    bool isOpen() const { return open_; }

    static std::vector<std::string> WrapHelp(std::string_view text);

  private:
    bool open_ = false;
    SavedRect saved_;
};

}  // namespace vtx
