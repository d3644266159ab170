#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/form_definition.h"
#include "formats/screen_library.h"

namespace vtx {

// A user screen made from its readable source (docs/user-screens.md): the
// picture and colours as a program form's source draws them, and a field
// table that tags each field with a point name or a raw point address. The
// screen goes into a screen library; its fields, with the tags in the bytes
// of each descriptor that a live screen reads them from, into its field file.
struct UserScreen {
    LibraryScreen screen;
    FormDefinition fields;
};

// The point address ("1(2,5)", "8(1,3)") of a point name, without regard to
// case; nullopt for a name the test does not have.
using PointTagLookup = std::function<std::optional<std::string>(std::string_view name)>;

struct UserScreenParse {
    std::optional<UserScreen> screen;  // only when there are no errors
    std::vector<std::string> errors;   // "FILE:LINE: what is wrong"
};

// Compiles one source. fileName only names the source in the messages.
UserScreenParse ParseUserScreenSource(std::string_view text, std::string_view fileName,
                                      const PointTagLookup& lookup);

// The screens of a library's bytes in directory order, each name once (a
// lookup finds only the first); nullopt when the bytes are no library or an
// entry is damaged, so that a rewrite never loses a screen.
std::optional<std::vector<LibraryScreen>> ReadLibraryScreens(std::string_view bytes);

// The library's screens with each of `added` in the place of the screen of
// its name, or after them when the library has none of that name.
std::vector<LibraryScreen> ReplaceLibraryScreens(std::vector<LibraryScreen> library,
                                                 const std::vector<LibraryScreen>& added);

}  // namespace vtx
