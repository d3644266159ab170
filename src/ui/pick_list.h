#pragma once

#include <span>
#include <string>
#include <string_view>

#include "support/screen_services.h"

namespace vtx {

struct NameList;
struct UiParts;

// The window of the one pop-up list, kept between stepwise calls.
struct PickListWindow {
    bool open = false;
    bool placed = false;  // the first opening of a series fixed the place
    int top = 0;          // first and last item rows on the screen
    int bottom = 0;
    int left = 0;  // frame columns
    int right = 0;
    int firstShown = 1;  // the item on the top row
    bool scrolling = false;
    int thumbRow = 0;
    SavedRect saved;
    std::int64_t lastPressMillis = -1;
    int lastPressItem = 0;
    std::int64_t repeatAtMillis = -1;
    bool draggingThumb = false;
};

// The states of a stepwise list.
enum class PickState {
    RunToEnd,
    Open,
    Redraw,
    OpenWindow,
    Done,
    Close,
    Forget,
};

// The one pop-up list: a framed column of items below the cursor, scrolling
// with a scroll bar when it does not fit above the bottom limit. Items are
// 1..n (items[0] is item 1); "-" is a separator. On return `key` is Enter
// when an item was chosen and Esc when the list was abandoned. Mode "" is a
// plain list; "YY", "YR" and "YP" are the name lists of tests and graphs.
void PickList(UiParts& system, bool hotLetters, std::string_view mode,
              std::span<const std::string> items, int& current, int width, int& bottomLimit,
              std::string& key, PickState& state);

// A name list (ui/name_list.h) in the same window: Ins and Del edit its
// names, Enter chooses as in a plain list; the caller closes it (state
// Close) after a stepwise choice.
void PickNameList(UiParts& system, NameList& names, int& current, int width, int& bottomLimit,
                  std::string& key, PickState& state);

}  // namespace vtx
