// The program files the build compiled into the installation, read back
// against the sources they came from.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/form_definition.h"
#include "formats/form_source.h"
#include "formats/screen_library.h"
#include "formats/section_table.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends and control bytes as stored. A file that cannot be opened gives an
// empty string, so the tests check the size or the library's names before relying on the bytes.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

const fs::path kHome = VANTRIX_HOME_DIR;
const fs::path kAssets = fs::path(VANTRIX_TEST_DATA) / ".." / "assets";

struct Source {
    fs::path path;
    FormSource compiled;
};

// A source that does not parse is reported and left out, so the others are still checked.
// Directory order is unspecified; nothing here depends on it.
std::vector<Source> Sources(const char* folder, const char* extension) {
    std::vector<Source> sources;
    for (const fs::directory_entry& entry : fs::directory_iterator(kAssets / folder)) {
        if (entry.path().extension() != extension) {
            continue;
        }
        SourceParse parse = ParseFormSource(ReadBytes(entry.path()), entry.path().string());
        EXPECT_TRUE(parse.source) << entry.path() << ": " << parse.errors.front();
        if (parse.source) {
            sources.push_back({entry.path(), std::move(*parse.source)});
        }
    }
    return sources;
}

// The bytes a form is read from: its separate file, or its section's block
// range in "Forms.Fr".
std::string DefinitionBytes(const FormSource& form, const std::string& formsFile) {
    // A form that names its own file is not looked up in the section table at all.
    if (!form.file.empty()) {
        return ReadBytes(kHome / form.file);
    }
    const std::optional<BlockRange> range = SectionTable(form.name, SectionLayout::FormsFile, 1);
    if (!range) {
        return {};
    }
    // substr throws when the offset lies past the end; the caller's check of the exact file size
    // comes first for that reason.
    return formsFile.substr(static_cast<std::size_t>(range->offset()),
                            static_cast<std::size_t>(range->blocks() * kBlockBytes));
}

TEST(ProgramFiles, EveryFormReadsBackFromItsSection) {
    const std::string formsFile = ReadBytes(kHome / "Forms.Fr");
    ASSERT_EQ(formsFile.size(), static_cast<std::size_t>(kFormsFileBlocks) * kBlockBytes);
    for (const Source& source : Sources("forms", ".form")) {
        SCOPED_TRACE(source.path.string());
        const FormSource& form = source.compiled;
        const std::optional<FormDefinition> read =
            DecodeFormDefinition(DefinitionBytes(form, formsFile));
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, form.definition);
        const std::vector<std::string> misfits = SectionFitErrors(form, source.path.string());
        // The message is built only on failure, when the list has a first element to show.
        EXPECT_TRUE(misfits.empty()) << misfits.front();
    }
}

// The screen as the library holds it; a difference names its first cell.
void ExpectInLibrary(const std::string& library, const FormSource& source) {
    const LibraryLookup found = FindLibraryScreen(library, source.name);
    // ASSERT leaves this function only, so the caller's loop goes on to the next source.
    ASSERT_EQ(found.result, LibraryResult::Shown);
    const LibraryScreen& screen = found.screen;
    EXPECT_EQ(screen.mode, kTextMode80x25);
    // The edges must agree before the cells are compared, because the row and column below are
    // worked out from the source's width.
    ASSERT_EQ(std::vector({screen.top, screen.left, screen.bottom, screen.right}),
              std::vector({source.top, source.left, source.bottom(), source.right()}));
    // mismatch stops at the end of the shorter range, so both iterators must be at their ends for
    // a match. With top 3, left 5 and width 10, a difference at index 23 is reported as row 3 + 2
    // = 5, column 5 + 3 = 8.
    const auto [stored, compiled] = std::ranges::mismatch(screen.cells, source.cells);
    const auto index = stored - screen.cells.begin();
    EXPECT_TRUE(stored == screen.cells.end() && compiled == source.cells.end())
        << "row " << source.top + index / source.width << " column "
        << source.left + index % source.width;
}

TEST(ProgramFiles, EveryFormAndScreenIsInTheLibrary) {
    const std::string library = ReadBytes(kHome / "ScrLib.QSL");
    ASSERT_TRUE(LibraryScreenNames(library));
    for (const char* folder : {"forms", "screens"}) {
        // The std::string makes this a comparison of text; two char pointers would compare
        // addresses.
        for (const Source& source :
             Sources(folder, folder == std::string("forms") ? ".form" : ".screen")) {
            SCOPED_TRACE(source.path.string());
            ExpectInLibrary(library, source.compiled);
        }
    }
}

}  // namespace
}  // namespace vtx
