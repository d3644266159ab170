// Compiles a stroke font's glyph source into the font file the graphs load:
//   vtxfonts SOURCE.glyphs OUTPUT.GFN
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "formats/graph_font.h"

namespace {

// An empty file gives an empty string; nullopt means only that the file could not be opened.
std::optional<std::string> readHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeHostFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a disk that fills up only at this point still sets
    // the stream's fail state. Testing before the close would miss that.
    out.close();
    if (!out) {
        // A truncated font must not stay behind for a later build to take as finished; the
        // removal's own error is dropped because the result is false either way.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return false;
    }
    return true;
}

int compile(const std::filesystem::path& sourcePath, const std::filesystem::path& outputPath) {
    const auto source = readHostFile(sourcePath);
    if (!source) {
        std::fprintf(stderr, "vtxfonts: cannot read %s\n", sourcePath.c_str());
        return 1;
    }
    const vtx::GlyphSourceResult parsed = vtx::ParseGlyphSource(*source);
    if (!parsed.font) {
        std::fprintf(stderr, "%s:%d: %s\n", sourcePath.c_str(), parsed.line, parsed.error.c_str());
        return 1;
    }
    const auto file = vtx::EncodeGraphFont(*parsed.font);
    // Encoding comes first, so a font that cannot be encoded leaves an existing output file
    // untouched.
    if (!file || !writeHostFile(outputPath, *file)) {
        std::fprintf(stderr, "vtxfonts: cannot write %s\n", outputPath.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The program's name counts too: two paths make 3. Status 2 marks wrong usage, 1 a failed
    // compilation.
    if (argc != 3) {
        std::fprintf(stderr, "usage: vtxfonts SOURCE.glyphs OUTPUT.GFN\n");
        return 2;
    }
    return compile(argv[1], argv[2]);
}
