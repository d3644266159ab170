/*
 * Checks that laying down an installation gives a directory the program can load, and that a
 * refusal returns 1 and leaves what was there untouched. The tests work on real files under a
 * temporary root, and the first one opens its result through a virtual machine to read the
 * configuration back. The search for the program files and the parsing of --init are tested
 * separately, the latter without any files.
 */
#include "app/init.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/system.h"
#include "config/config_store.h"
#include "config/demo_status.h"
#include "config/general_information.h"
#include "formats/section_table.h"
#include "frontend/command_line.h"
#include "platform/virtual_machine.h"
#include "temp_directory.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

const fs::path kProgramFiles = VANTRIX_HOME_DIR;

// Binary mode keeps line ends as they are, so comparisons are byte for byte. A file that cannot be
// opened reads as an empty string.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces an existing file; the directory must exist. The temporary stream closes at the end of
// the statement, so the bytes can be read back at once.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class InitInstallationTest : public ::testing::Test {
  protected:
    InitInstallationTest() { root_ = vtx::MakeTempDirectory("vantrix-init"); }
    ~InitInstallationTest() override { fs::remove_all(root_); }

    // Clears both streams first, so that after several calls in one test they hold the output of
    // the last one only.
    int layDown(const fs::path& target, const fs::path& programFiles = kProgramFiles) {
        report_.str("");
        errors_.str("");
        return LayDownInstallation(target, programFiles, report_, errors_);
    }

    fs::path root_;
    std::ostringstream report_;
    std::ostringstream errors_;
};

TEST_F(InitInstallationTest, LaysDownTheProgramFilesAndOneBlankTest) {
    // Neither "plant" nor "vtx" exists yet, so the parent directories have to be made too.
    const fs::path target = root_ / "plant" / "vtx";
    ASSERT_EQ(layDown(target), 0) << errors_.str();
    EXPECT_NE(report_.str().find(target.string()), std::string::npos);

    for (const char* name : {"Forms.Fr", "ScrLib.QSL", "Helv12.GFN", "Helv8.GFN", "VxTitle.PCX",
                             "DASOFF.FR", "EXPOFF.FR", "MTH20OFF.FR"}) {
        EXPECT_EQ(readBytes(target / name), readBytes(kProgramFiles / name)) << name;
    }
    // One index entry of 80 bytes: the name padded to 8, 64 blanks, and 8 for the test number.
    EXPECT_EQ(readBytes(target / "DtName"), "Initial " + std::string(64, ' ') + " 1      ");

    // The new test is blank, not a copy of the test beside the program files.
    VirtualMachine vm(target);
    Machine machine = vm.machine();
    System system(machine, "");
    system.global.ProgramDir = "C:\\";
    FieldTexts texts;
    ASSERT_TRUE(LoadSection(system, "GenInf", texts, "", "Y"));
    // Field 1 is the card type of the first row, so the new test has no card installed.
    EXPECT_EQ(texts.at(1), "None");
    EXPECT_EQ(texts.at(40), "");
    // It starts without a correction to show: nothing waits for a key.
    LoadGeneralInformation(system);
    EXPECT_EQ(vm.keyboard.polls(), 0);
    EXPECT_EQ(system.global.DataDir, "C:\\DATA1\\");
    const std::optional<std::string> demo = ReadDemoStatus(system);
    ASSERT_TRUE(demo);
    EXPECT_FALSE(IsDemoRecord(*demo));
    EXPECT_EQ(fs::file_size(target / "Data.Dt1"),
              static_cast<std::uintmax_t>(kConfigurationBlocks * kBlockBytes));
}

// What a start without any configuration used to leave: an index naming no
// test. It holds nothing to keep, so --init lays its installation down there.
TEST_F(InitInstallationTest, TakesADirectoryWhoseIndexNamesNoTest) {
    const fs::path target = root_ / "left";
    fs::create_directories(target);
    writeBytes(target / "DtName", std::string(72, ' '));
    EXPECT_EQ(layDown(target), 0) << errors_.str();
    // The blank index is replaced, not appended to: the result is the same as in a new directory.
    EXPECT_EQ(readBytes(target / "DtName"), "Initial " + std::string(64, ' ') + " 1      ");
}

TEST_F(InitInstallationTest, RefusesADirectoryThatHoldsATest) {
    // Names in other letter case count as well, and so does a Data file whose last character is no
    // digit.
    for (const char* existing : {"DtName", "dtname", "Data.Dt1", "DATA.DT9", "data.dtx"}) {
        const fs::path target = root_ / existing;
        fs::create_directories(target);
        writeBytes(target / existing, "operator's test");
        EXPECT_EQ(layDown(target), 1) << existing;
        EXPECT_FALSE(errors_.str().empty()) << existing;
        EXPECT_EQ(readBytes(target / existing), "operator's test") << existing;
        // The refusal comes before any copying, so no program file is left beside the operator's
        // test.
        EXPECT_FALSE(fs::exists(target / "Forms.Fr")) << existing;
    }
}

TEST_F(InitInstallationTest, RefusesProgramFilesThatAreIncomplete) {
    const fs::path partial = root_ / "partial";
    fs::create_directories(partial);
    fs::copy_file(kProgramFiles / "Forms.Fr", partial / "Forms.Fr");
    EXPECT_EQ(layDown(root_ / "new", partial), 1);
    EXPECT_NE(errors_.str().find("ScrLib.QSL"), std::string::npos) << errors_.str();
    // The program files are checked before the target is made, so a failed attempt leaves no
    // directory behind.
    EXPECT_FALSE(fs::exists(root_ / "new"));
}

TEST_F(InitInstallationTest, RefusesATargetThatIsAFile) {
    writeBytes(root_ / "file", "x");
    EXPECT_EQ(layDown(root_ / "file"), 1);
    EXPECT_EQ(readBytes(root_ / "file"), "x");
}

TEST_F(InitInstallationTest, FindsTheProgramFilesInstalledFirstThenInTheBuildTree) {
    const fs::path bin = root_ / "usr" / "bin";
    // In order of preference: the installed share directory, then "home" beside the binary, then
    // the binary's own directory.
    const std::vector<fs::path> places = {root_ / "usr" / "share" / "vantrix", bin / "home", bin};
    for (const fs::path& place : places) {
        fs::create_directories(place);
        writeBytes(place / "Forms.Fr", "");
    }
    // Each pass expects the best place still holding Forms.Fr, then removes that file so the next
    // place wins. The directories stay, which shows that the file decides and not the directory.
    for (const fs::path& place : places) {
        const std::optional<fs::path> found = FindProgramFiles(bin);
        ASSERT_TRUE(found) << place;
        // Compares what the paths lead to, as the same directory may be spelled in another way.
        EXPECT_TRUE(fs::equivalent(*found, place)) << *found << " for " << place;
        fs::remove(place / "Forms.Fr");
    }
    EXPECT_FALSE(FindProgramFiles(bin));
}

TEST(InitCommandLine, TakesADirectoryAndNothingElse) {
    std::string error;
    const std::vector<std::string_view> init = {"--init", "/srv/vtx"};
    const std::optional<CommandLine> line = parseCommandLine(init, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->init, "/srv/vtx");

    // A missing directory, a switch after it, and other options before or after --init are all
    // refused.
    const std::vector<std::vector<std::string_view>> bad = {
        {"--init"},
        {"--init", "/srv/vtx", "/HO"},
        {"--home", "/opt", "--init", "/srv/vtx"},
        {"--init", "/srv/vtx", "--headless", "--script", "a.vts"},
    };
    for (const std::vector<std::string_view>& args : bad) {
        // The argument counts 1, 3, 4 and 5 differ, so the count names the failing case.
        EXPECT_FALSE(parseCommandLine(args, error)) << args.size();
    }
}

}  // namespace
}  // namespace vtx
