#include "app/init.h"

#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/system.h"
#include "app/test_index.h"
#include "calc/resultants.h"
#include "config/config_store.h"
#include "config/general_information.h"
#include "platform/virtual_machine.h"
#include "support/number_text.h"
#include "support/strings.h"

namespace vtx {

namespace {

namespace fs = std::filesystem;

constexpr int kDone = 0;
constexpr int kRefused = 1;

// Relative to the executable's directory, in the order they are tried.
constexpr std::string_view kProgramFileDirs[] = {"../share/vantrix", "home", "."};

constexpr std::string_view kFormsFile = "Forms.Fr";
constexpr std::string_view kRequiredFiles[] = {kFormsFile, "ScrLib.QSL", "Helv12.GFN", "Helv8.GFN",
                                               "VxTitle.PCX"};
// Copied when present: the screen-creation program that Setup, Screens starts.
constexpr std::string_view kOptionalFiles[] = {"SCR.EXE"};
// The offset editor forms, each in a file of its own.
constexpr std::string_view kFormFileExtension = ".fr";

// What makes a directory an installation with a test: its test index, or a
// test's configuration "Data.Dt" + one character.
constexpr std::string_view kTestIndexName = "DtName";
constexpr std::string_view kConfigurationStem = "data.dt";

// Drive C: of the machine that writes the test is the new installation.
constexpr char kInstallDrive = 'C';
constexpr std::string_view kProgramDir = "C:\\";
constexpr int kFirstTest = 1;
constexpr std::string_view kFirstTestName = "Initial";

std::vector<fs::directory_entry> entriesOf(const fs::path& dir) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(*it);
    }
    return entries;
}

std::string lowerName(const fs::path& path) {
    return LCase(path.filename().string());
}

// The regular file of this name in any case; the program's disk finds names
// the same way.
std::optional<fs::path> fileNamed(const fs::path& dir, std::string_view name) {
    const std::string wanted = LCase(name);
    for (const fs::directory_entry& entry : entriesOf(dir)) {
        std::error_code error;
        if (entry.is_regular_file(error) && lowerName(entry.path()) == wanted) {
            return entry.path();
        }
    }
    return std::nullopt;
}

// An index that names no test and no current one is what a start without any
// configuration used to leave behind: it holds nothing to keep.
bool namesATest(const fs::path& index) {
    std::ifstream in(index, std::ios::binary);
    for (char c = 0; in.get(c);) {
        if (c != ' ') {
            return true;
        }
    }
    return false;
}

}  // namespace

bool HoldsTest(const fs::path& dir) {
    const std::string index = LCase(kTestIndexName);
    for (const fs::directory_entry& entry : entriesOf(dir)) {
        const std::string name = lowerName(entry.path());
        const bool configuration =
            name.size() == kConfigurationStem.size() + 1 && name.starts_with(kConfigurationStem);
        std::error_code error;
        const bool usedIndex =
            name == index && (!entry.is_regular_file(error) || namesATest(entry.path()));
        if (usedIndex || configuration) {
            return true;
        }
    }
    return false;
}

namespace {

struct ProgramFile {
    fs::path from;
    std::string name;  // in the new installation
};

// Every program file of the directory; empty when a required one is missing
// (named in `missing`).
std::vector<ProgramFile> programFilesIn(const fs::path& dir, std::string& missing) {
    std::vector<ProgramFile> files;
    for (const std::string_view name : kRequiredFiles) {
        const std::optional<fs::path> found = fileNamed(dir, name);
        if (!found) {
            missing = std::string(name);
            return {};
        }
        files.push_back({*found, std::string(name)});
    }
    for (const std::string_view name : kOptionalFiles) {
        if (const std::optional<fs::path> found = fileNamed(dir, name)) {
            files.push_back({*found, std::string(name)});
        }
    }
    for (const fs::directory_entry& entry : entriesOf(dir)) {
        std::error_code error;
        const std::string name = lowerName(entry.path());
        const bool formFile = LCase(entry.path().extension().string()) == kFormFileExtension &&
                              name != LCase(kFormsFile);
        if (formFile && entry.is_regular_file(error)) {
            files.push_back({entry.path(), entry.path().filename().string()});
        }
    }
    return files;
}

bool copyProgramFiles(const std::vector<ProgramFile>& files, const fs::path& target,
                      std::string& failure) {
    for (const ProgramFile& file : files) {
        const fs::path to = target / file.name;
        std::error_code error;
        if (fs::exists(to, error) && fs::equivalent(file.from, to, error)) {
            continue;
        }
        if (!fs::copy_file(file.from, to, fs::copy_options::overwrite_existing, error)) {
            failure = "cannot copy " + file.from.string() + ": " + error.message();
            return false;
        }
    }
    return true;
}

// "DtName": tests 1..9 with only the first named, and the first current.
bool writeTestIndex(System& system) {
    FileServices& files = system.files;
    const std::string path = system.global.ProgramDir + std::string(kTestIndexName);
    if (!files.CreateEmptyFile(path)) {
        return false;
    }
    const int handle = files.OpenFile(path);
    if (handle < 0) {
        return false;
    }
    bool written = true;
    for (int test = 1; test <= kTests; ++test) {
        const std::string_view name = test == kFirstTest ? kFirstTestName : "";
        written =
            files.WriteRecord(handle, test, PadRight(name, kTestIndexRecordLength)) && written;
    }
    written = files.WriteRecord(handle, kCurrentTestRecord,
                                PadRight(StrInt(kFirstTest), kTestIndexRecordLength)) &&
              written;
    return files.CloseFile(handle) && written;
}

// A blank test that starts without a correction: no cards, intervals the
// rules accept, data in C:\DATA plus the test digit, screens and graphs in
// the installation itself.
bool writeGeneralInformation(System& system) {
    namespace geninf = fields::geninf;
    FieldTexts texts;
    if (!LoadSection(system, "GenInf", texts, "", "N")) {
        return false;
    }
    for (int row = 1; row <= kCardRows; ++row) {
        texts[static_cast<std::size_t>(CardTypeField(row))] = "None";
        texts[static_cast<std::size_t>(CardCountField(row))] = "0";
    }
    const std::pair<int, std::string_view> settings[] = {
        {geninf::kAcquisitionInterval, "20"}, {geninf::kDiskWriteInterval, "60"},
        {geninf::kGraphPrintInterval, "1"},   {geninf::kGraphPrintAction, "N"},
        {geninf::kResultsKey, "Y"},           {geninf::kControlKey, "N"},
        {geninf::kDataDir, "C:\\DATA"},       {geninf::kScreenDir, "C:"},
        {geninf::kGraphicsDir, "C:"}};
    for (const auto& [field, text] : settings) {
        texts[static_cast<std::size_t>(field)] = std::string(text);
    }
    return WriteSection(system, "GenInf", 1, texts);
}

bool writeBlankTest(const fs::path& target) {
    VirtualMachine vm(target);
    // Whatever a drive table in the directory says, the test goes into it.
    vm.disk.mapDrive(kInstallDrive, target);
    Machine machine = vm.machine();
    System system(machine, "");
    system.global.ProgramDir = kProgramDir;
    system.global.TestNumber = kFirstTest;
    system.global.TestDigit = std::to_string(kFirstTest);
    return CreateConfiguration(system, ConfigurationPath(system.global)) &&
           writeGeneralInformation(system) && WriteResultantFile(system) && writeTestIndex(system);
}

// The test files of a failed run, so that the directory can be tried again.
void removeTest(const fs::path& target) {
    std::error_code error;
    fs::remove(target / kTestIndexName, error);
    fs::remove(target / ("Data.Dt" + std::to_string(kFirstTest)), error);
    fs::remove(target / ("SetupR.Dt" + std::to_string(kFirstTest)), error);
}

int refuse(std::ostream& errors, const std::string& text) {
    errors << "vantrix: " << text << "\n";
    return kRefused;
}

}  // namespace

std::optional<fs::path> FindProgramFiles(const fs::path& executableDir) {
    for (const std::string_view relative : kProgramFileDirs) {
        const fs::path dir = (executableDir / relative).lexically_normal();
        if (fileNamed(dir, kFormsFile)) {
            return dir;
        }
    }
    return std::nullopt;
}

int LayDownInstallation(const fs::path& target, const fs::path& programFiles, std::ostream& report,
                        std::ostream& errors) {
    std::error_code error;
    if (fs::exists(target, error) && !fs::is_directory(target, error)) {
        return refuse(errors, target.string() + " is not a directory");
    }
    if (HoldsTest(target)) {
        return refuse(errors, target.string() +
                                  " already holds a test (DtName or Data.Dt#); --init lays down "
                                  "a new installation only where there is none");
    }
    std::string failure;
    const std::vector<ProgramFile> files = programFilesIn(programFiles, failure);
    if (files.empty()) {
        return refuse(errors, "the program files in " + programFiles.string() + " lack " + failure);
    }
    fs::create_directories(target, error);
    if (error) {
        return refuse(errors, "cannot create " + target.string() + ": " + error.message());
    }
    if (!copyProgramFiles(files, target, failure)) {
        return refuse(errors, failure);
    }
    if (!writeBlankTest(target)) {
        removeTest(target);
        return refuse(errors, "cannot write the test files DtName, Data.Dt1 and SetupR.Dt1 in " +
                                  target.string());
    }
    report << "vantrix: a new installation in " << target.string() << " with test 1 \""
           << kFirstTestName << "\"; start it with: vantrix --home " << target.string() << "\n";
    return kDone;
}

int InitInstallation(const fs::path& target, const fs::path& executableDir, std::ostream& report,
                     std::ostream& errors) {
    const std::optional<fs::path> programFiles = FindProgramFiles(executableDir);
    if (!programFiles) {
        return refuse(errors, "cannot find the program files (" + std::string(kFormsFile) +
                                  " and the rest) in " + executableDir.string() +
                                  "/../share/vantrix, " + executableDir.string() + "/home or " +
                                  executableDir.string());
    }
    return LayDownInstallation(target, *programFiles, report, errors);
}

}  // namespace vtx
