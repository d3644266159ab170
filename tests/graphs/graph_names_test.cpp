/*
 * Checks the file names built for graph settings and name lists, the creation and reading of a
 * name list, and the conditions for writing a picture. The code under test uses paths on drive C,
 * while the tests look at the same files through home_.
 */
#include "graphs/graph_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "graph_parts_fixture.h"
#include "graphs/graph_picture.h"
#include "ui/name_list.h"

namespace vtx {
namespace {

class GraphNamesTest : public testing::GraphPartsTest {
  protected:
    // The digit ends each extension, as in .GR3 and .Nm3, so it must be set before a path is
    // built.
    GraphNamesTest() { parts_.global.TestDigit = "3"; }
};

TEST_F(GraphNamesTest, SettingsAndNameFilesByKindAndTest) {
    EXPECT_EQ(GraphSettingsPath(parts_, GraphKind::RealTime, "Temps"), "C:\\Temps.GR3");
    EXPECT_EQ(GraphSettingsPath(parts_, GraphKind::Stored, "Day"), "C:\\Day.GP3");
    EXPECT_EQ(GraphNameFilePath(parts_, GraphKind::RealTime), "C:\\GraphR.Nm3");
    EXPECT_EQ(GraphNameFilePath(parts_, GraphKind::Stored), "C:\\GraphP.Nm3");
}

TEST_F(GraphNamesTest, AMissingNameFileStartsWithInitial) {
    // Loading a missing list also creates its file, which the checks below look for.
    EXPECT_EQ(LoadGraphNames(parts_, GraphKind::Stored), std::vector<std::string>{"Initial"});
    ASSERT_TRUE(std::filesystem::exists(home_ / "GraphP.Nm3"));
    // The file has all 15 fixed-length records even with one name in use, and reading it back
    // skips the empty ones.
    EXPECT_EQ(std::filesystem::file_size(home_ / "GraphP.Nm3"), 15U * kNameRecordLength);
    EXPECT_EQ(ReadNameFile(parts_.files, "C:\\GraphP.Nm3", 15),
              std::vector<std::string>{"Initial"});
    EXPECT_FALSE(std::filesystem::exists(home_ / "GraphR.Nm3"));
}

TEST_F(GraphNamesTest, NamesAreReadInFileOrder) {
    ASSERT_TRUE(WriteNameFile(parts_.files, "C:\\GraphR.Nm3", {"Temps", "Flow"}, 15));
    EXPECT_EQ(LoadGraphNames(parts_, GraphKind::RealTime),
              (std::vector<std::string>{"Temps", "Flow"}));
}

TEST_F(GraphNamesTest, APictureNeedsRoomAndIsReplacedOnlyWhenAsked) {
    graphics().setMode(GraphicsMode::Vga640x480);
    // Pretends that the drive is nearly full; nullopt below brings back the real figure.
    vm_.disk.setFreeBytesOverride('C', 29000);
    EXPECT_FALSE(SaveGraphPictureFile(parts_, "C:\\DIL22L00.PCX", true));
    ASSERT_EQ(shown_.size(), 1U);
    EXPECT_EQ(shown_[0].text, "There is no space left on the drive.");
    EXPECT_FALSE(std::filesystem::exists(home_ / "DIL22L00.PCX"));
    vm_.disk.setFreeBytesOverride('C', std::nullopt);
    // The temporary stream closes at the end of the statement, so the 18 bytes are on disk before
    // the next call.
    std::ofstream(home_ / "DIL22L00.PCX") << "an earlier picture";
    shown_.clear();
    // With true the user is asked first. The recorder's default answer does not agree to
    // replacing, so the old file stays, while false replaces it without a question.
    EXPECT_FALSE(SaveGraphPictureFile(parts_, "C:\\DIL22L00.PCX", true));
    ASSERT_EQ(shown_.size(), 1U);
    EXPECT_EQ(shown_[0].kind, message_kind::kQuestion);
    EXPECT_EQ(std::filesystem::file_size(home_ / "DIL22L00.PCX"), 18U);
    EXPECT_TRUE(SaveGraphPictureFile(parts_, "C:\\DIL22L00.PCX", false));
    // The old 18 bytes would leave a remainder of 18, so 0 shows that the file was replaced.
    EXPECT_EQ(std::filesystem::file_size(home_ / "DIL22L00.PCX") % 128, 0U);
}

}  // namespace
}  // namespace vtx
