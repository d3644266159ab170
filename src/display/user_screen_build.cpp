/*
 * Turns screen sources into a library on disk in stages: compile everything, merge the result with
 * the screens the library already holds, encode it in memory, and only then write. Errors from
 * each stage go into one list, and a list that is not empty ends the work before the next stage
 * begins. The result's screens are filled in last, so they are empty whenever there are errors.
 */
#include "display/user_screen_build.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

#include "calc/calc_parts.h"
#include "display/live_screen.h"
#include "display/live_screen_fields.h"
#include "formats/user_screen_source.h"
#include "support/strings.h"

namespace vtx {

namespace {

// Beyond what 16-bit word positions and lengths reach: a larger file is no
// library this program can rewrite, and reads as damaged.
constexpr std::size_t kLargestLibrary = 4 * 0x10000 + 1;

// The whole file under a temporary name, forced onto the medium, then put in
// the place of the old one, so that a failed write leaves the old file.
bool writeFile(Disk& disk, const std::string& path, std::string_view bytes) {
    const std::string temporary = path + "$";
    const int handle = disk.create(temporary);
    if (handle < 0) {
        return false;
    }
    // A short write counts as a failure, and sync is tried only after a full write. The handle is
    // closed before the temporary file is removed or renamed, on both paths.
    const bool written =
        disk.write(handle, bytes.data(), bytes.size()) == static_cast<std::int64_t>(bytes.size()) &&
        disk.sync(handle);
    disk.close(handle);
    if (!written) {
        disk.remove(temporary);
        return false;
    }
    disk.remove(path);
    return disk.rename(temporary, path);
}

}  // namespace

bool IsUserLibraryName(std::string_view name) {
    return !name.empty() && name.size() <= static_cast<std::size_t>(kLibraryNameLength) &&
           std::ranges::all_of(name, [](char c) {
               // isalnum is undefined for negative values, which a plain char above 127 can be,
               // hence the cast.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
                      c == '-';
           });
}

std::string UserLibraryPath(const CalcParts& system, std::string_view library) {
    // No separator is added after ScreenDir, so the setting has to end with its own. The library
    // "demo" with test digit 3 becomes DEMO.QS3 there.
    return system.settings.ScreenDir + UCase(library) + ".QS" + system.global.TestDigit;
}

UserScreenBuild BuildUserScreens(CalcParts& system,
                                 const std::vector<UserScreenSourceText>& sources,
                                 std::string_view library) {
    UserScreenBuild build;
    const PointTagLookup lookup = [&system](std::string_view name) {
        return LivePointTag(system, name);
    };
    std::vector<UserScreen> screens;
    for (const UserScreenSourceText& source : sources) {
        UserScreenParse parsed = ParseUserScreenSource(source.text, source.fileName, lookup);
        build.errors.insert(build.errors.end(), parsed.errors.begin(), parsed.errors.end());
        if (!parsed.screen) {
            continue;
        }
        // A reference into parsed.screen, so it may only be used before the move that ends the
        // loop body.
        const std::string& name = parsed.screen->screen.name;
        if (std::ranges::any_of(screens,
                                [&](const UserScreen& s) { return s.screen.name == name; })) {
            build.errors.push_back(source.fileName + ":1: the screen " + name +
                                   " is made by another source too");
            continue;
        }
        screens.push_back(std::move(*parsed.screen));
    }
    if (!build.errors.empty()) {
        return build;
    }
    Disk& disk = system.machine.disk;
    const std::string path = UserLibraryPath(system, library);
    const std::optional<std::string> existing = disk.readFile(path, kLargestLibrary);
    std::vector<LibraryScreen> kept;
    if (existing) {
        std::optional<std::vector<LibraryScreen>> read = ReadLibraryScreens(*existing);
        // An existing file that cannot be decoded is not replaced, since its screens could not be
        // carried over.
        if (!read) {
            build.errors.push_back(path +
                                   ": not a screen library, or a damaged one; nothing was written");
            return build;
        }
        kept = std::move(*read);
    }
    std::vector<LibraryScreen> added;
    for (const UserScreen& screen : screens) {
        added.push_back(screen.screen);
    }
    // Encoding comes before the first write, so that screens too large for one library leave the
    // disk as it was.
    const std::optional<std::string> bytes =
        EncodeScreenLibrary(ReplaceLibraryScreens(std::move(kept), added));
    if (!bytes) {
        build.errors.push_back(path + ": the screens do not fit one library");
        return build;
    }
    // Field files go first and the library last: once the library names a new screen, that
    // screen's field file has been written.
    for (const UserScreen& screen : screens) {
        const std::string fields = LiveFieldFilePath(system, screen.screen.name);
        if (!writeFile(disk, fields, EncodeFormDefinition(screen.fields))) {
            build.errors.push_back(fields + ": cannot be written");
            return build;
        }
    }
    if (!writeFile(disk, path, *bytes)) {
        build.errors.push_back(path + ": cannot be written");
        return build;
    }
    build.screens = std::move(added);
    return build;
}

}  // namespace vtx
