#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

namespace vtx {

// Where the program files for a new installation are, seen from the
// directory of the executable, in this order: "../share/vantrix" (an
// installed program: bin/vantrix beside share/vantrix), "home" (the build
// tree, which prepares its installation there beside the executable), the
// executable's own directory (an installation that holds its program). The
// first that holds "Forms.Fr" is taken; nullopt when none does.
std::optional<std::filesystem::path> FindProgramFiles(const std::filesystem::path& executableDir);

// Whether the directory holds a test: a configuration "Data.Dt#", or a
// "DtName" that names a test.
bool HoldsTest(const std::filesystem::path& dir);

// Lays down a new installation in `target`, made when missing: the program
// files of `programFiles` ("Forms.Fr", "ScrLib.QSL", the separate "*.FR"
// form files, "Helv12.GFN", "Helv8.GFN", "VxTitle.PCX") and one blank test:
// "DtName" with test 1 "Initial" current, and "Data.Dt1" with every section
// blank. A target that already holds a test ("DtName" or any "Data.Dt?", in
// any case) is refused and left as it was. The exit status: 0 when done (a
// line on `report`), 1 when refused or failed (a line on `errors`).
int LayDownInstallation(const std::filesystem::path& target,
                        const std::filesystem::path& programFiles, std::ostream& report,
                        std::ostream& errors);

// `vantrix --init DIR`: the program files found for this executable, laid
// down in DIR.
int InitInstallation(const std::filesystem::path& target,
                     const std::filesystem::path& executableDir, std::ostream& report,
                     std::ostream& errors);

}  // namespace vtx
