#pragma once

#include <string_view>

namespace vtx {

struct Services;

// Writes the graphics screen on display as a PCX picture. A screen without a
// picture to save reports GRAPH 6; a file that cannot be written in full is
// removed and reported with its name (GRAPH 7). True when written.
bool SaveGraphPicture(Services& services, std::string_view path);

// A picture saved from a graph: refused with "There is no space left on the
// drive." when its drive has less than 30000 bytes free; a picture of the
// same name is replaced only when the operator says so, if `asking`. True
// when written.
bool SaveGraphPictureFile(Services& services, std::string_view path, bool asking);

}  // namespace vtx
