#pragma once

#include <string>
#include <string_view>

namespace vtx {

struct CalcParts;
struct FormsParts;

// Shows a user screen of a screen library with live values until Esc: the
// screen from the library, its fields and their point addresses from the
// field file (the screen's name + ".FR" + the test digit in the screen
// directory), every field evaluated again at each pass once monitoring
// delivers values. False when the screen or its field file is missing or
// damaged (reported).
bool RunLiveScreen(FormsParts& system, std::string_view library, std::string_view screen);

// The field file of a user screen.
std::string LiveFieldFilePath(const CalcParts& system, std::string_view screen);

}  // namespace vtx
