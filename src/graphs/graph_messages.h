#pragma once

#include <string_view>

namespace vtx {

struct Services;

// The GRAPH table's messages raised by the graphics screen, the fonts and the
// pictures.
namespace graph_message {
inline constexpr int kHerculesDriverMissing = 2;
inline constexpr int kAdapterRequired = 3;
inline constexpr int kNoFontFiles = 4;
inline constexpr int kWrongModeForPicture = 6;
inline constexpr int kPictureNotWritten = 7;
}  // namespace graph_message

// Shows the message with the notice prompt (" Press any key to continue."),
// followed by the detail when there is one.
void ReportGraphMessage(Services& services, int number, std::string_view detail = {});

}  // namespace vtx
