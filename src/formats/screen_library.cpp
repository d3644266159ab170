/*
 * Turns the bytes of a screen library file into saved rectangles of the text screen and back, and
 * draws one of them on the display. Reading checks the header, walks the directory and decodes the
 * entry whose name matches; data that runs past the bytes is refused rather than decoded in part.
 * Writing runs the problem check first, then lays out header, directory and cells in one order,
 * since the word positions are worked out before any cell is written. Showing chains these steps:
 * read the file, look the screen up, settle the text rows, set the mode if needed, put the cells,
 * then the shadow.
 */
#include "formats/screen_library.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <set>

#include "support/messages/message_table.h"
#include "support/screen_services.h"
#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

// Written at the start of a library but not compared when reading; the format mark alone decides
// whether a file is accepted.
constexpr std::string_view kPreamble = "VTXSLIB";
constexpr std::size_t kCountOffset = 7;
constexpr std::size_t kMarkOffset = 9;
constexpr std::size_t kHeaderBytes = 21;
constexpr std::size_t kEntryBytes = 14;
constexpr std::size_t kNameOffsetInEntry = 6;
// Both the directory and the word positions count from this odd base: entry d starts at 14d + 7,
// so entry 1 sits at 21, right after the header, and position p means byte 2p + 7.
constexpr std::size_t kDataBase = 7;
constexpr std::size_t kGeometryWords = 2;
constexpr std::size_t kLargestWord = 0xFFFF;
// The screens of the program's own library do not fit 65535 words. Its
// header carries this mark in the bytes after the format mark, which nothing
// else reads, and then the unused high byte of each mode word holds bits 16
// to 23 of the screen's position. Libraries without the mark (those of the
// screen-creation program) are read exactly as the format has them.
constexpr std::string_view kWideMark = "WIDEPOS";
// The mark fills bytes 11 to 17, which leaves the last three of the 21 header bytes as NULs.
constexpr std::size_t kWideMarkOffset = 11;
constexpr std::size_t kLargestWidePosition = 0xFFFFFF;
// The furthest byte a library can address: the directory of 65535 entries.
// Bytes past it are never read.
constexpr std::size_t kLargestExtent = kHeaderBytes + kLargestWord * kEntryBytes;

constexpr int kBaseRows = 25;
// The right-hand shadow takes two columns, so a rectangle ending in column 78 still has room for
// it in 79 and 80, while one ending in 79 or 80 gets none.
constexpr int kLastShadowlessColumn = 79;
constexpr int kShadowWidth = 2;
constexpr int kIncompatibleMessage = 20;

// Perceived brightness of the 16 text colours (ITU-R 601 weights on the
// colour adapter's RGB levels), 0..255.
constexpr std::array<int, 16> kColourLuma = {0,  19,  100, 119, 51,  70,  101, 170,
                                             85, 104, 185, 204, 136, 155, 236, 255};
constexpr int kDarkGrey = 8;
constexpr int kBlue = 1;
constexpr std::uint8_t kMonoNormal = 0x07;
constexpr std::uint8_t kMonoBright = 0x0F;
constexpr std::uint8_t kMonoReverse = 0x70;
constexpr std::uint8_t kMonoUnderline = 0x01;
constexpr std::uint8_t kBlinkBit = 0x80;

// One directory entry as read. The name is a view into the library's bytes, so an Entry must not
// outlive them.
struct Entry {
    std::size_t position = 0;  // in words
    std::size_t length = 0;    // in words
    int mode = 0;
    std::string_view name;  // the stored 8 bytes
};

// Reads two bytes low first, so 0x1A 0x00 gives 26. There is no bounds check: the caller makes
// sure that offset + 1 lies inside the bytes.
std::size_t wordAt(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint8_t>(bytes[offset]) |
           static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[offset + 1])) << 8;
}

// The cast through an unsigned byte keeps values from 0x80 up positive where char is signed;
// attributes and box characters use that range.
std::uint8_t byteAt(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint8_t>(bytes[offset]);
}

void appendWord(std::string& out, std::size_t word) {
    out.push_back(static_cast<char>(word & 0xFF));
    out.push_back(static_cast<char>((word >> 8) & 0xFF));
}

// Keeps the low 8 bits of each value, so the ranges must have been checked before, as
// ScreenLibraryProblem does for rows, columns and modes.
void appendBytePair(std::string& out, int low, int high) {
    out.push_back(static_cast<char>(low));
    out.push_back(static_cast<char>(high));
}

// Everything that reads the count, the wide mark or the directory relies on this having passed: it
// guarantees at least 11 bytes.
bool hasValidHeader(std::string_view bytes) {
    return bytes.size() >= kMarkOffset + 2 && wordAt(bytes, kMarkOffset) == kLibraryFormatMark;
}

// substr throws for a start beyond the end, and the 11 bytes hasValidHeader asks for rule that
// out. A file that ends inside the mark just compares unequal.
bool hasWidePositions(std::string_view bytes) {
    return bytes.substr(kWideMarkOffset, kWideMark.size()) == kWideMark;
}

// The entries the count announces, as far as the bytes hold whole entries.
std::vector<Entry> directory(std::string_view bytes) {
    std::vector<Entry> entries;
    const std::size_t count = wordAt(bytes, kCountOffset);
    const bool wide = hasWidePositions(bytes);
    for (std::size_t d = 1; d <= count; ++d) {
        const std::size_t at = kEntryBytes * d + kDataBase;
        // A count larger than the file can hold ends the walk here, with the whole entries found
        // so far still usable.
        if (at + kEntryBytes > bytes.size()) {
            break;
        }
        // With the mark present, byte 5 of the entry extends the position: a low word of 4464 and
        // a high byte of 1 give 65536 + 4464 = 70000. Without it that byte is ignored.
        const std::size_t high = wide ? static_cast<std::size_t>(byteAt(bytes, at + 5)) << 16 : 0;
        entries.push_back({wordAt(bytes, at) | high, wordAt(bytes, at + 2), byteAt(bytes, at + 4),
                           bytes.substr(at + kNameOffsetInEntry, kLibraryNameLength)});
    }
    return entries;
}

// Brings a requested name into the stored form so that it can be compared byte for byte. A name
// longer than 8 characters is not cut, and so matches no entry.
std::string paddedName(std::string_view name) {
    std::string padded = UCase(TrimBoth(name));
    if (padded.size() < static_cast<std::size_t>(kLibraryNameLength)) {
        padded.resize(kLibraryNameLength, '\0');
    }
    return padded;
}

int cellCount(const LibraryScreen& screen) {
    return ScreenRectSize(screen.top, screen.left, screen.bottom, screen.right);
}

// Rows and columns are stored in one byte each, hence the limit of 255 rows. Passing this also
// makes top <= bottom and left <= right, which the cell count needs.
bool rectangleFits(const LibraryScreen& screen) {
    return screen.top >= 1 && screen.top <= screen.bottom && screen.bottom <= 0xFF &&
           screen.left >= 1 && screen.left <= screen.right && screen.right <= TextScreen::kColumns;
}

// The screen an entry points at, or nullopt when its data lies beyond the
// bytes or does not hold the rectangle it declares.
std::optional<LibraryScreen> screenOf(std::string_view bytes, const Entry& entry) {
    // Position and length are in words, so both are doubled; position 14 with length 3 covers
    // bytes 35 to 40.
    const std::size_t start = 2 * entry.position + kDataBase;
    const std::size_t end = start + 2 * entry.length;
    // The first two words are the rectangle, so a shorter entry has no geometry to read. This test
    // must come before the byte reads and before the subtraction of kGeometryWords below, which is
    // unsigned.
    if (entry.length < kGeometryWords || end > bytes.size()) {
        return std::nullopt;
    }
    LibraryScreen screen;
    screen.name = TrimRight(entry.name);
    screen.mode = entry.mode;
    screen.top = byteAt(bytes, start);
    screen.left = byteAt(bytes, start + 1);
    screen.bottom = byteAt(bytes, start + 2);
    screen.right = byteAt(bytes, start + 3);
    if (!rectangleFits(screen)) {
        return std::nullopt;
    }
    const auto cells = static_cast<std::size_t>(cellCount(screen));
    // The declared length may exceed what the rectangle needs, and the surplus words are ignored;
    // too short a length rejects the whole screen.
    if (cells > entry.length - kGeometryWords) {
        return std::nullopt;
    }
    screen.cells.reserve(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        const std::size_t at = start + 2 * (kGeometryWords + i);
        screen.cells.push_back({byteAt(bytes, at), byteAt(bytes, at + 1)});
    }
    return screen;
}

std::optional<std::string> readLibrary(Disk& disk, std::string_view library) {
    return disk.readFile(library, kLargestExtent);
}

// The text rows a screen needs: the base mode when it fits there, else the
// adapter's extended mode; 0 when even that is too short.
int rowsNeeded(const LibraryScreen& screen, int adapter) {
    if (screen.bottom <= kBaseRows) {
        return kBaseRows;
    }
    // The extended mode is taken whole: a screen ending in row 30 gives 43 on adapter code 4, not
    // 30, and 0 on a code that has just 25 rows.
    const int available = LibraryTextRows(adapter);
    return screen.bottom <= available ? available : 0;
}

bool drawsShadow(LibraryOption options) {
    return options == LibraryOption::KeepMode || options == LibraryOption::ForceMode;
}

bool forcesModeSetUp(LibraryOption options) {
    return options == LibraryOption::ForceMode || options == LibraryOption::ForceModeNoShadow;
}

void setUpTextMode(const LibraryScreenParts& parts, int rows) {
    parts.screen.setRows(rows);
    parts.screen.setCursor(1, 1);
    if (parts.mouse.present() && !parts.mouse.pointerVisible()) {
        parts.mouse.show();
    }
}

void putCells(TextScreen& screen, const LibraryScreen& shown, bool monochrome) {
    // The cells are copied into the rectangle, so turning the attributes monochrome leaves the
    // library screen itself unchanged.
    SavedRect rect{shown.top, shown.left, shown.bottom, shown.right, shown.cells};
    if (monochrome) {
        for (Cell& cell : rect.cells) {
            cell.attr = MonochromeAttribute(cell.attr);
        }
    }
    RestoreRect(screen, rect);
}

// The strip below ends at the rectangle's right column; the strip to the right
// reaches down to the row below and so covers the corner.
void drawShadow(TextScreen& screen, const LibraryScreen& shown) {
    // For rows 5 to 10 and columns 20 to 40 this strip covers rows 6 to 11 in columns 41 and 42,
    // and the one below covers row 11 in columns 22 to 40.
    if (shown.right < kLastShadowlessColumn) {
        PaintRect(screen, shown.top + 1, shown.right + 1, shown.bottom + 1,
                  shown.right + kShadowWidth, kShadowAttribute);
    }
    // Asks the screen for its present height, so the shadow has to be drawn after the text mode is
    // set.
    if (shown.bottom < screen.rows()) {
        PaintRect(screen, shown.bottom + 1, shown.left + kShadowWidth, shown.bottom + 1,
                  shown.right, kShadowAttribute);
    }
}

}  // namespace

std::string ScreenLibraryProblem(const std::vector<LibraryScreen>& screens) {
    std::set<std::string> names;
    // The first free word after the directory, worked out exactly as EncodeScreenLibrary does; the
    // two sums must stay in step. For two screens it is (21 + 28 - 7) / 2 = 21, which is byte 49.
    std::size_t position = (kHeaderBytes + kEntryBytes * screens.size() - kDataBase) / 2;
    for (const LibraryScreen& screen : screens) {
        const std::string name = UCase(screen.name);
        const std::string quoted = "screen \"" + screen.name + "\": ";
        if (name.empty() || name.size() > static_cast<std::size_t>(kLibraryNameLength) ||
            TrimBoth(name) != name) {
            return quoted + "a name needs 1 to 8 characters and no blanks at its ends";
        }
        // Compared in upper case, as the names are stored, so "Menu" and "MENU" count as the same
        // name.
        if (!names.insert(name).second) {
            return quoted + "the name is given twice";
        }
        // Has to precede the cell comparison, because the cell count of an inverted rectangle
        // would mean nothing.
        if (!rectangleFits(screen)) {
            return quoted + "the rectangle lies outside rows 1..255, columns 1..80";
        }
        if (screen.cells.size() != static_cast<std::size_t>(cellCount(screen))) {
            return quoted + "the cells do not fill the rectangle";
        }
        if (screen.mode < 0 || screen.mode > 0xFF) {
            return quoted + "the mode does not fit a byte";
        }
        // Tests where this screen starts, since the start is what the directory entry has to hold
        // in 24 bits.
        if (position > kLargestWidePosition) {
            return quoted + "the library is too large for its word positions";
        }
        position += kGeometryWords + screen.cells.size();
    }
    return {};
}

std::optional<std::string> EncodeScreenLibrary(const std::vector<LibraryScreen>& screens) {
    if (!ScreenLibraryProblem(screens).empty()) {
        return std::nullopt;
    }
    std::string out(kPreamble);
    appendWord(out, screens.size());
    appendWord(out, kLibraryFormatMark);
    out += kWideMark;
    out.append(kHeaderBytes - out.size(), '\0');
    // From here positions are predicted, not measured: the first screen follows the directory and
    // each next one starts where the previous ends.
    std::size_t position = (kHeaderBytes + kEntryBytes * screens.size() - kDataBase) / 2;
    for (const LibraryScreen& screen : screens) {
        // Fits the length word, because a rectangle of 255 rows by 80 columns gives at most 20402
        // words.
        const std::size_t length = kGeometryWords + screen.cells.size();
        appendWord(out, position & kLargestWord);
        appendWord(out, length);
        // The high byte of the mode word carries bits 16 to 23 of the position; for 70000 it is 1
        // and the low word is 4464. The problem check has already kept positions within 24 bits.
        appendBytePair(out, screen.mode, static_cast<int>(position >> 16));
        std::string name = UCase(screen.name);
        name.resize(kLibraryNameLength, '\0');
        out += name;
        position += length;
    }
    // Must visit the screens in the same order as the directory loop and write nothing between
    // them, or the stored positions point at the wrong cells.
    for (const LibraryScreen& screen : screens) {
        appendBytePair(out, screen.top, screen.left);
        appendBytePair(out, screen.bottom, screen.right);
        for (const Cell& cell : screen.cells) {
            appendBytePair(out, cell.ch, cell.attr);
        }
    }
    return out;
}

// An unacceptable header answers Missing, the default of LibraryLookup, whereas an absent name
// answers NoSuchScreen.
LibraryLookup FindLibraryScreen(std::string_view bytes, std::string_view name) {
    if (!hasValidHeader(bytes)) {
        return {};
    }
    const std::string wanted = paddedName(name);
    for (const Entry& entry : directory(bytes)) {
        if (entry.name == wanted) {
            std::optional<LibraryScreen> screen = screenOf(bytes, entry);
            // A damaged match ends the search; a later entry of the same name is not tried in its
            // place.
            if (!screen) {
                break;
            }
            return {LibraryResult::Shown, std::move(*screen)};
        }
    }
    return {LibraryResult::NoSuchScreen, {}};
}

std::optional<std::vector<std::string>> LibraryScreenNames(std::string_view bytes) {
    if (!hasValidHeader(bytes)) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    // Lists what the directory says without looking at the screen data, so a listed name can still
    // fail in FindLibraryScreen.
    for (const Entry& entry : directory(bytes)) {
        names.push_back(TrimRight(entry.name));
    }
    return names;
}

int LibraryTextRows(int adapter) {
    switch (adapter) {
        case 6:
        case 7:
        case 11:
            return 50;
        case 4:
        case 5:
            return 43;
        default:
            return kBaseRows;
    }
}

std::uint8_t MonochromeAttribute(std::uint8_t attribute) {
    // The attribute splits into foreground (bits 0 to 3), background (4 to 6) and blink (7). Black
    // on cyan, 0x30, compares luma 119 with 0 and becomes reverse 0x70; white on blue, 0x1F,
    // compares 19 with 255 and becomes bright 0x0F.
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    const auto blink = static_cast<std::uint8_t>(attribute & kBlinkBit);
    const int foreLuma = kColourLuma[static_cast<std::size_t>(foreground)];
    const int backLuma = kColourLuma[static_cast<std::size_t>(background)];
    // Equal colours give equal luma and would pass for plain text; a filled area such as 0x11
    // should stay visible as reverse. Black on black is left out and ends as normal.
    const bool solidFill = foreground == background && background != 0;
    if (backLuma > foreLuma || solidFill) {
        return kMonoReverse | blink;
    }
    // Dark grey is the one colour of the upper eight that does not turn bright, so the shadow
    // attribute 0x08 becomes normal 0x07.
    if (foreground > kDarkGrey) {
        return kMonoBright | blink;
    }
    if (foreground == kBlue && background == 0) {
        return kMonoUnderline | blink;
    }
    return kMonoNormal | blink;
}

LibraryResult ShowLibraryScreen(const LibraryScreenParts& parts, std::string_view library,
                                std::string_view name, int colourFlag, LibraryOption options) {
    // The lookup and the row check come first, so each failure returns before the display is
    // touched.
    const std::optional<std::string> bytes = readLibrary(parts.disk, library);
    if (!bytes) {
        return LibraryResult::Missing;
    }
    const LibraryLookup found = FindLibraryScreen(*bytes, name);
    if (found.result != LibraryResult::Shown) {
        return found.result;
    }
    const int rows = rowsNeeded(found.screen, parts.adapter);
    if (rows == 0) {
        return LibraryResult::TooTall;
    }
    // A screen that already has more rows than needed keeps its mode, unless the options force the
    // set-up; then 50 rows can drop to 25.
    if (parts.screen.rows() < rows || forcesModeSetUp(options)) {
        setUpTextMode(parts, rows);
    }
    putCells(parts.screen, found.screen, colourFlag != 0);
    if (drawsShadow(options)) {
        drawShadow(parts.screen, found.screen);
    }
    return LibraryResult::Shown;
}

LibraryResult ShowLibraryScreen(Services& system, std::string_view library, std::string_view name,
                                int colourFlag, LibraryOption options) {
    Machine& machine = system.machine;
    const LibraryScreenParts parts{machine.disk, machine.screen, machine.mouse,
                                   VideoAdapter(machine.facts)};
    return ShowLibraryScreen(parts, library, name, colourFlag, options);
}

// A file that cannot be read keeps the listing's default kMissing, which sets it apart from one
// that was read but has the wrong header.
LibraryListing ListLibraryScreens(Disk& disk, std::string_view library) {
    const std::optional<std::string> bytes = readLibrary(disk, library);
    if (!bytes) {
        return {};
    }
    std::optional<std::vector<std::string>> names = LibraryScreenNames(*bytes);
    if (!names) {
        return {LibraryListing::kIncompatible, {}};
    }
    return {LibraryListing::kListed, std::move(*names)};
}

std::vector<std::string> ListLibraryScreens(Services& system, std::string_view library) {
    LibraryListing listing = ListLibraryScreens(system.machine.disk, library);
    // Just the incompatible file gets a message; a missing one and a library without screens both
    // give an empty list silently.
    if (listing.result == LibraryListing::kIncompatible) {
        ShowMessage(system, MessageText(MessageModule::Acquire, kIncompatibleMessage),
                    message_kind::kNotice);
    }
    return std::move(listing.names);
}

}  // namespace vtx
