#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "platform/text_screen.h"
#include "support/global_state.h"
#include "support/screen_services.h"

namespace vtx {

// The one framed, shadowed box of a message. Only one exists at a time; the
// main menu uses it for its own notices too.
class MessageBox {
  public:
    static constexpr int kMaxLines = 6;

    // Draws the box with the cursor position as its top-left corner.
    void Open(TextScreen& screen, Graphics& graphics, const GlobalState& global,
              std::string_view text, int width);
    // Puts back what the box covered; does nothing when no box is open.
    void Close(TextScreen& screen, Graphics& graphics, const GlobalState& global);
    bool isOpen() const { return open_; }

    // The text as the box shows it: blanks skipped at the start of each line,
    // a line at most `width` characters, ending before the last blank that
    // lies within that span.
    static std::vector<std::string> WrapText(std::string_view text, int width);

  private:
    void drawText(TextScreen& screen, const GlobalState& global,
                  const std::vector<std::string>& lines, int width);
    void drawGraphics(const TextScreen& screen, Graphics& graphics, const GlobalState& global,
                      const std::vector<std::string>& lines, int width);

    bool open_ = false;
    bool graphics_ = false;
    SavedRect savedRows_;
    std::optional<PixelArea> savedArea_;
};

}  // namespace vtx
