#pragma once

#include <string>
#include <vector>

namespace vtx {

// The lines of the notice a terminal too small for the screen shows, each at
// most `columns` wide where a word allows. It breaks between its two phrases
// before it breaks within one, and never inside a size ("80 x 25").
std::vector<std::string> SizeNoticeLines(int neededColumns, int neededRows, int columns, int rows);

}  // namespace vtx
