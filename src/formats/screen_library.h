#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "platform/mouse.h"
#include "platform/text_screen.h"

namespace vtx {

struct Services;

// A screen library file holds named, saved rectangles of the text screen.
// All words are 16-bit little-endian; offsets are bytes from the start:
//
//   0       7 bytes   preamble, not read ("VTXSLIB" when this program writes it)
//   7       word      number of screens n
//   9       word      format mark, 26
//   11      10 bytes  not read (zeros when this program writes it)
//   14d+7   word      screen d (1..n): position p of its data, in words
//   14d+9   word      screen d: length of its data, in words
//   14d+11  word      screen d: mode word, low byte the text mode it was made in
//   14d+13  8 bytes   screen d: name, upper case, NUL padded
//   2p+7    2 x length  the screen data
//
// Screen data: word 0 top row (low byte) and left column (high byte), word 1
// bottom row (low) and right column (high), then one word per cell of the
// rectangle, row by row: the character in the low byte, the attribute in the
// high byte, as the cell lies in text video memory. So on disk each cell is
// the character byte followed by the attribute byte.
inline constexpr int kLibraryFormatMark = 26;
inline constexpr int kLibraryNameLength = 8;
inline constexpr int kTextMode80x25 = 3;

// The results of showing a library screen.
enum class LibraryResult {
    // The file is missing, unreadable, too short for its header, or its
    // format mark is not 26.
    Missing,
    Shown,
    // No screen of that name; also a screen whose directory entry or data
    // lies beyond the end of the file, or whose rectangle does not fit the
    // 80-column screen or its own data length: a damaged screen is never
    // shown in part.
    NoSuchScreen,
    // The screen's bottom row is below the last text row the adapter can show.
    TooTall,
};

// Options of showing a library screen: 0 keeps the text mode when the screen
// fits it; -1 and -3 set the text mode up even so; below -1 no drop shadow.
enum class LibraryOption {
    KeepMode,
    ForceMode,  // set the text mode up even when the screen fits
    NoShadow,
    ForceModeNoShadow,
};

// The drop shadow's attribute: dark grey on black.
inline constexpr std::uint8_t kShadowAttribute = 0x08;

// One screen of a library. Rows and columns are 1-based; cells run row by
// row over the rectangle.
struct LibraryScreen {
    std::string name;
    int top = 1;
    int left = 1;
    int bottom = 0;
    int right = 0;
    std::vector<Cell> cells;
    int mode = kTextMode80x25;
    friend bool operator==(const LibraryScreen&, const LibraryScreen&) = default;
};

// What is wrong with screens that cannot be written as one library: a name
// that is empty, longer than 8 characters or has blanks or NULs at its ends
// (a lookup trims them, so it could never be found), a name given twice (only the
// first could ever be found), a rectangle outside rows 1..255 and columns
// 1..80, cells that do not fill the rectangle, a mode outside 0..255, or a
// library larger than the 16-bit word positions reach. Empty when they can.
std::string ScreenLibraryProblem(const std::vector<LibraryScreen>& screens);

// The library file's bytes, the screens in the order given and their names
// upper-cased; nullopt when ScreenLibraryProblem reports a problem.
std::optional<std::string> EncodeScreenLibrary(const std::vector<LibraryScreen>& screens);

// A screen looked up in a library's bytes.
struct LibraryLookup {
    LibraryResult result = LibraryResult::Missing;  // Missing, Shown (found) or NoSuchScreen
    LibraryScreen screen;
};

// The first screen whose stored name equals the requested one, upper-cased,
// blanks trimmed from both ends and NUL padded to 8. Only directory entries
// that lie wholly within the bytes are searched.
LibraryLookup FindLibraryScreen(std::string_view bytes, std::string_view name);

// The names of the screens in directory order, NUL padding removed; nullopt
// when the bytes are too short for the header or the format mark is not 26.
std::optional<std::vector<std::string>> LibraryScreenNames(std::string_view bytes);

// The text rows a screen can use on a display adapter: the extended text mode
// of 50 rows on a VGA (codes 6, 7, 11), 43 on an EGA (4, 5), else 25.
int LibraryTextRows(int adapter);

// A colour attribute as a monochrome display can show it: 0x70 reverse when
// the background is lighter than the foreground (or a solid fill of a colour
// other than black), otherwise 0x0F bright for a bright foreground, 0x01
// underline for blue on black, 0x07 normal for the rest. The blink bit stays.
std::uint8_t MonochromeAttribute(std::uint8_t attribute);

// The parts of the machine a library screen touches. adapter is the display
// adapter code (VideoAdapter).
struct LibraryScreenParts {
    Disk& disk;
    TextScreen& screen;
    Mouse& mouse;
    int adapter = 7;
};

// Shows a named screen of a library file at its rectangle. A screen below row
// 25 needs the adapter's extended text mode; the text mode is set up (screen
// cleared, cursor home, mouse pointer shown) when the current mode has fewer
// rows than the screen needs, or when the options force it. A non-zero
// colourFlag turns the attributes monochrome.
LibraryResult ShowLibraryScreen(const LibraryScreenParts& parts, std::string_view library,
                                std::string_view name, int colourFlag, LibraryOption options);
// The same on the running program's screen, disk, mouse and adapter.
LibraryResult ShowLibraryScreen(Services& system, std::string_view library, std::string_view name,
                                int colourFlag, LibraryOption options);

// The screens of a library file.
struct LibraryListing {
    static constexpr int kListed = 0;
    static constexpr int kMissing = -1;       // the file cannot be read
    static constexpr int kIncompatible = -2;  // too short, or a format mark other than 26
    int result = kMissing;
    std::vector<std::string> names;
};
LibraryListing ListLibraryScreens(Disk& disk, std::string_view library);
// The names for a menu of the library's screens; an incompatible file reports
// "The library screen file is not compatible." (kind 101) and gives none.
std::vector<std::string> ListLibraryScreens(Services& system, std::string_view library);

}  // namespace vtx
