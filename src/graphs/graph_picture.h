#pragma once

#include <string_view>

namespace vtx {

struct Services;

// Writes the graphics screen on display as a PCX picture. A screen without a
// picture to save reports GRAPH 6; a file that cannot be written in full is
// removed and reported with its name (GRAPH 7). True when written.
bool SaveGraphPicture(Services& services, std::string_view path);

}  // namespace vtx
