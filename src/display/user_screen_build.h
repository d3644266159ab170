#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/screen_library.h"

namespace vtx {

struct CalcParts;

// What the screen-creation program compiles: user screen sources against the
// loaded test, into a screen library of the screen directory (library name +
// ".QS" + test digit) and one field file per screen (screen name + ".FR" +
// test digit), which Display, Real Time, Screen reads.
struct UserScreenSourceText {
    std::string fileName;  // names the source in the messages
    std::string text;
};

struct UserScreenBuild {
    std::vector<std::string> errors;     // "FILE:LINE: what is wrong", or a file not written
    std::vector<LibraryScreen> screens;  // the screens written, in source order
};

// A library name is 1 to 8 letters, digits, "_", "$" or "-".
bool IsUserLibraryName(std::string_view name);

std::string UserLibraryPath(const CalcParts& system, std::string_view library);

// Compiles every source; only when all compile are the screens put into the
// library (a screen of the same name is replaced, the others kept) and their
// field files written, each file written whole under a temporary name first.
UserScreenBuild BuildUserScreens(CalcParts& system,
                                 const std::vector<UserScreenSourceText>& sources,
                                 std::string_view library);

}  // namespace vtx
