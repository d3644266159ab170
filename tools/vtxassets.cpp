// Compiles the form and screen sources into the program files of an
// installation: "Forms.Fr" (every form's definition at its section), one file
// for each form kept in a separate form file, and "ScrLib.QSL" (every form's
// picture under its name, then every library screen).
//
//   vtxassets --forms DIR --screens DIR --out DIR [--report]
//
// Nothing is written when any source is faulty; the messages name the file
// and line, and the exit status is 1, so a build stops at a bad source.
// --report lists each form's size against the room its sections give.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/form_definition.h"
#include "formats/form_source.h"
#include "formats/screen_library.h"
#include "formats/section_table.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUsage =
    "usage: vtxassets --forms DIR [--screens DIR --out DIR] [--headers DIR] [--report]\n"
    "  --out writes the program files (it needs --screens), --headers the field headers\n";
constexpr std::string_view kFormsFile = "Forms.Fr";
constexpr std::string_view kLibraryFile = "ScrLib.QSL";

struct Options {
    fs::path forms;
    fs::path screens;
    fs::path out;
    fs::path headers;  // where formats/fields/NAME.h go, when given
    bool report = false;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    const std::map<std::string_view, fs::path*> directories = {{"--forms", &options.forms},
                                                               {"--screens", &options.screens},
                                                               {"--out", &options.out},
                                                               {"--headers", &options.headers}};
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        const auto directory = directories.find(word);
        if (word == "--report") {
            options.report = true;
        } else if (directory != directories.end() && i + 1 < argc) {
            *directory->second = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    const bool writesProgramFiles = !options.out.empty();
    if (options.forms.empty() || writesProgramFiles == options.screens.empty() ||
        (!writesProgramFiles && options.headers.empty())) {
        return std::nullopt;
    }
    return options;
}

struct CompiledSource {
    fs::path path;
    vtx::FormSource source;
};

class Compiler {
  public:
    void compileFolder(const fs::path& folder, std::string_view extension, vtx::SourceKind kind);
    void checkNames();
    void checkPlaces();
    bool failed() const { return !errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<CompiledSource>& sources() const { return sources_; }

  private:
    void compileFile(const fs::path& path, vtx::SourceKind kind);
    std::vector<std::string> errors_;
    std::vector<CompiledSource> sources_;
};

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The sources of one folder in name order, so that the output does not
// depend on the order the file system lists them in.
void Compiler::compileFolder(const fs::path& folder, std::string_view extension,
                             vtx::SourceKind kind) {
    std::error_code error;
    std::vector<fs::path> paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            paths.push_back(entry.path());
        }
    }
    if (error) {
        errors_.push_back(folder.string() + ": " + error.message());
        return;
    }
    std::ranges::sort(paths);
    for (const fs::path& path : paths) {
        compileFile(path, kind);
    }
}

void Compiler::compileFile(const fs::path& path, vtx::SourceKind kind) {
    const std::optional<std::string> text = ReadFile(path);
    if (!text) {
        errors_.push_back(path.string() + ": cannot be read");
        return;
    }
    vtx::SourceParse parse = vtx::ParseFormSource(*text, path.string());
    errors_.insert(errors_.end(), parse.errors.begin(), parse.errors.end());
    if (!parse.source) {
        return;
    }
    if (parse.source->kind != kind) {
        errors_.push_back(path.string() + ": a " + path.extension().string() +
                          " source must begin with `" +
                          (kind == vtx::SourceKind::Form ? "form" : "screen") + " NAME`");
        return;
    }
    sources_.push_back({path, std::move(*parse.source)});
}

// A library finds only the first screen of a name, and two forms of one name
// would share a section or a form file.
void Compiler::checkNames() {
    std::map<std::string, fs::path> names;
    std::map<std::string, fs::path> files;
    for (const CompiledSource& compiled : sources_) {
        const auto [name, fresh] = names.emplace(compiled.source.name, compiled.path);
        if (!fresh) {
            errors_.push_back(compiled.path.string() + ": the name " + compiled.source.name +
                              " is taken by " + name->second.string());
        }
        if (compiled.source.file.empty()) {
            continue;
        }
        const auto [file, freshFile] = files.emplace(compiled.source.file, compiled.path);
        if (!freshFile) {
            errors_.push_back(compiled.path.string() + ": the form file " + compiled.source.file +
                              " is written by " + file->second.string());
        }
    }
}

void Compiler::checkPlaces() {
    for (const CompiledSource& compiled : sources_) {
        const std::vector<std::string> errors =
            vtx::SectionFitErrors(compiled.source, compiled.path.string());
        errors_.insert(errors_.end(), errors.begin(), errors.end());
    }
}

bool IsSectionForm(const vtx::FormSource& source) {
    return source.kind == vtx::SourceKind::Form && source.file.empty();
}

// Every definition at the first block of its section; blanks elsewhere.
std::string FormsFile(const std::vector<CompiledSource>& sources) {
    std::string bytes(static_cast<std::size_t>(vtx::kFormsFileBlocks) * vtx::kBlockBytes, ' ');
    for (const CompiledSource& compiled : sources) {
        if (!IsSectionForm(compiled.source)) {
            continue;
        }
        const auto range =
            vtx::SectionTable(compiled.source.name, vtx::SectionLayout::FormsFile, 1);
        const std::string definition = vtx::EncodeFormDefinition(compiled.source.definition);
        bytes.replace(static_cast<std::size_t>(range->offset()), definition.size(), definition);
    }
    return bytes;
}

std::vector<vtx::LibraryScreen> LibraryScreens(const std::vector<CompiledSource>& sources) {
    std::vector<vtx::LibraryScreen> screens;
    for (const CompiledSource& compiled : sources) {
        const vtx::FormSource& source = compiled.source;
        screens.push_back({source.name, source.top, source.left, source.bottom(), source.right(),
                           source.cells, vtx::kTextMode80x25});
    }
    return screens;
}

// The program files by name, ready to be written.
std::optional<std::map<std::string, std::string>> ProgramFiles(
    const std::vector<CompiledSource>& sources, std::vector<std::string>& errors) {
    const std::vector<vtx::LibraryScreen> screens = LibraryScreens(sources);
    const std::optional<std::string> library = vtx::EncodeScreenLibrary(screens);
    if (!library) {
        errors.push_back(std::string(kLibraryFile) + ": " + vtx::ScreenLibraryProblem(screens));
        return std::nullopt;
    }
    std::map<std::string, std::string> files;
    files[std::string(kFormsFile)] = FormsFile(sources);
    files[std::string(kLibraryFile)] = *library;
    for (const CompiledSource& compiled : sources) {
        if (compiled.source.kind == vtx::SourceKind::Form && !compiled.source.file.empty()) {
            files[compiled.source.file] = vtx::EncodeFormDefinition(compiled.source.definition);
        }
    }
    return files;
}

// Written beside the target and renamed over it, so that a reader never sees
// half a file.
bool WriteFile(const fs::path& path, const std::string& bytes, std::vector<std::string>& errors) {
    const fs::path partial = path.string() + ".new";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            errors.push_back(partial.string() + ": cannot be written");
            return false;
        }
    }
    std::error_code error;
    fs::rename(partial, path, error);
    if (error) {
        errors.push_back(path.string() + ": " + error.message());
        return false;
    }
    return true;
}

bool WriteProgramFiles(const fs::path& out, const std::map<std::string, std::string>& files,
                       std::vector<std::string>& errors) {
    std::error_code error;
    fs::create_directories(out, error);
    if (error) {
        errors.push_back(out.string() + ": " + error.message());
        return false;
    }
    bool written = true;
    for (const auto& [name, bytes] : files) {
        written = WriteFile(out / name, bytes, errors) && written;
    }
    return written;
}

long RangeBytes(const vtx::BlockRange& range) {
    return static_cast<long>(range.blocks()) * vtx::kBlockBytes;
}

// One line per form: fields, record length, records, the bytes they take in
// "Data.Dt#" against one instance's range, and the definition's bytes against
// its "Forms.Fr" range (or the form file it goes to).
void Report(const std::vector<CompiledSource>& sources) {
    std::printf("%-8s %6s %6s %7s %13s %13s\n", "form", "fields", "record", "records", "Data.Dt#",
                "Forms.Fr");
    for (const CompiledSource& compiled : sources) {
        const vtx::FormSource& source = compiled.source;
        if (source.kind != vtx::SourceKind::Form) {
            continue;
        }
        const vtx::FormDefinition& definition = source.definition;
        const long recordBytes = static_cast<long>(source.records) * definition.recordLength();
        const std::string definitionBytes =
            std::to_string(vtx::EncodeFormDefinition(definition).size());
        const vtx::SectionPlace* section =
            source.file.empty() ? vtx::FindSection(source.name) : nullptr;
        const std::string data = section && !section->records.empty()
                                     ? std::to_string(recordBytes) + "/" +
                                           std::to_string(RangeBytes(section->records.front()))
                                     : "-";
        const std::string forms =
            section ? definitionBytes + "/" + std::to_string(RangeBytes(*section->form))
                    : definitionBytes + " (" + source.file + ")";
        std::printf("%-8s %6d %6d %7d %13s %13s\n", source.name.c_str(), definition.count(),
                    definition.recordLength(), source.records, data.c_str(), forms.c_str());
    }
}

std::string LowerStem(const fs::path& path) {
    std::string stem = path.stem().string();
    std::ranges::transform(stem, stem.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return stem;
}

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// The header the code names a form's fields by: a constant per named field
// and an array of its choices where it has them.
std::string FieldHeader(const CompiledSource& compiled) {
    const std::string space = LowerStem(compiled.path);
    std::string text = "#pragma once\n\n// The named fields of the form " + compiled.source.name +
                       ", made by vtxassets from " + compiled.path.filename().string() +
                       ";\n// do not edit.\n\n#include <array>\n#include <string_view>\n\n"
                       "namespace vtx::fields::" +
                       space + " {\n";
    for (const vtx::FieldName& name : compiled.source.names) {
        text += "inline constexpr int k" + name.name + " = " + std::to_string(name.field) + ";\n";
        if (name.choices.empty()) {
            continue;
        }
        text += "inline constexpr std::array<std::string_view, " +
                std::to_string(name.choices.size()) + "> k" + name.name + "Choices = {";
        for (std::size_t i = 0; i < name.choices.size(); ++i) {
            text += (i == 0 ? "" : ", ") + Quoted(name.choices[i]);
        }
        text += "};\n";
    }
    return text + "}  // namespace vtx::fields::" + space + "\n";
}

// A header that already says the same is left alone, so that nothing is
// compiled again for a source change that names nothing new.
bool WriteFieldHeaders(const fs::path& out, const std::vector<CompiledSource>& sources,
                       std::vector<std::string>& errors) {
    const fs::path folder = out / "formats" / "fields";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        errors.push_back(folder.string() + ": " + error.message());
        return false;
    }
    bool written = true;
    for (const CompiledSource& compiled : sources) {
        if (compiled.source.kind != vtx::SourceKind::Form) {
            continue;
        }
        const fs::path path = folder / (LowerStem(compiled.path) + ".h");
        const std::string header = FieldHeader(compiled);
        if (ReadFile(path) != header) {
            written = WriteFile(path, header, errors) && written;
        }
    }
    return written;
}

int Fail(const std::vector<std::string>& errors) {
    for (const std::string& error : errors) {
        std::cerr << error << '\n';
    }
    std::cerr << "vtxassets: " << errors.size() << " error(s)\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    Compiler compiler;
    compiler.compileFolder(options->forms, ".form", vtx::SourceKind::Form);
    if (!options->screens.empty()) {
        compiler.compileFolder(options->screens, ".screen", vtx::SourceKind::Screen);
    }
    compiler.checkNames();
    compiler.checkPlaces();
    if (compiler.failed()) {
        return Fail(compiler.errors());
    }
    std::vector<std::string> errors;
    if (!options->out.empty()) {
        const auto files = ProgramFiles(compiler.sources(), errors);
        if (!files || !WriteProgramFiles(options->out, *files, errors)) {
            return Fail(errors);
        }
    }
    if (!options->headers.empty() &&
        !WriteFieldHeaders(options->headers, compiler.sources(), errors)) {
        return Fail(errors);
    }
    if (options->report) {
        Report(compiler.sources());
    }
    return 0;
}
