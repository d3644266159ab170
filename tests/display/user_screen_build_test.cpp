/*
 * Tests the building of user screens from source texts into files on disk. Each test hands
 * BuildUserScreens pairs of file name and source, then reads the SCREENS directory back or
 * compares the reported errors. A successful build puts the screens in one library, USER.QS1, and
 * each screen's point tag in an FR1 file of its own; a faulty one must leave the library as it
 * was.
 */
#include "display/user_screen_build.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/card_tables.h"
#include "display_fixture.h"
#include "formats/form_definition.h"
#include "formats/user_screen_source.h"

namespace vtx {
namespace {

std::string sourceOf(std::string_view name, std::string_view point) {
    return "screen " + std::string(name) +
           "\n"
           "art\n"
           "Oven ______\n"
           "end\n"
           "fields\n"
           "  1  " +
           std::string(point) + "\nend\n";
}

// The test's DAS-8 card 1 names channel 2 OVEN; screens go to the screen
// directory C:\SCREENS\.
class UserScreenBuildTest : public testing::DisplayFixture {
  protected:
    UserScreenBuildTest() {
        parts_.settings.ScreenDir = "C:\\SCREENS\\";
        parts_.settings.Das8.count = 1;
        // The card count has to be set before this call, which sizes the tables from the settings;
        // card 1 is named only afterwards.
        SizePointTables(parts_.cards, parts_.settings, table_size::kCurrent);
        parts_.cards.Das8.at(1).settings.Names.at(2) = "OVEN   ";
        std::filesystem::create_directories(home_ / "SCREENS");
    }

    // A file that cannot be opened gives an empty string, not a failure.
    std::string bytesOf(std::string_view name) {
        std::ifstream in(home_ / "SCREENS" / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::vector<std::string> libraryNames() {
        const std::optional<std::vector<LibraryScreen>> screens =
            ReadLibraryScreens(bytesOf("USER.QS1"));
        std::vector<std::string> names;
        for (const LibraryScreen& screen : screens.value_or(std::vector<LibraryScreen>{})) {
            names.push_back(screen.name);
        }
        return names;
    }
};

TEST_F(UserScreenBuildTest, screens_go_into_the_library_and_their_tags_into_field_files) {
    const UserScreenBuild first =
        BuildUserScreens(parts_, {{"a.uscreen", sourceOf("Alpha", "OVEN")}}, "user");
    EXPECT_TRUE(first.errors.empty());
    // This build makes ALPHA again, after BETA: the library must list ALPHA once and ahead of
    // BETA, and its field file must carry the new tag 0 in place of OVEN.
    const UserScreenBuild second = BuildUserScreens(
        parts_, {{"b.uscreen", sourceOf("BETA", "8(1,2)")}, {"a.uscreen", sourceOf("ALPHA", "0")}},
        "USER");
    ASSERT_TRUE(second.errors.empty()) << second.errors.front();
    ASSERT_EQ(second.screens.size(), 2U);
    EXPECT_EQ(libraryNames(), (std::vector<std::string>{"ALPHA", "BETA"}));
    const std::optional<FormDefinition> alpha = DecodeFormDefinition(bytesOf("ALPHA.FR1"));
    const std::optional<FormDefinition> beta = DecodeFormDefinition(bytesOf("BETA.FR1"));
    ASSERT_TRUE(alpha && beta);
    EXPECT_EQ(alpha->fields[1].currency, "0       ");
    EXPECT_EQ(beta->fields[1].currency, "8(1,2)  ");
    EXPECT_EQ(beta->fields[1].firstColumn, 6);
}

TEST_F(UserScreenBuildTest, nothing_is_written_when_a_source_is_faulty) {
    ASSERT_TRUE(BuildUserScreens(parts_, {{"a.uscreen", sourceOf("ALPHA", "OVEN")}}, "USER")
                    .errors.empty());
    const std::string before = bytesOf("USER.QS1");
    // BETA has no fault of its own; the unknown point in GAMMA must hold back both.
    const UserScreenBuild build = BuildUserScreens(
        parts_, {{"b.uscreen", sourceOf("BETA", "OVEN")}, {"c.uscreen", sourceOf("GAMMA", "OVN")}},
        "USER");
    EXPECT_EQ(build.errors, (std::vector<std::string>{"c.uscreen:6: unknown point name OVN"}));
    EXPECT_EQ(bytesOf("USER.QS1"), before);
    EXPECT_FALSE(std::filesystem::exists(home_ / "SCREENS" / "BETA.FR1"));
}

TEST_F(UserScreenBuildTest, two_sources_of_one_screen_are_refused) {
    const UserScreenBuild build = BuildUserScreens(
        parts_, {{"a.uscreen", sourceOf("ALPHA", "OVEN")}, {"b.uscreen", sourceOf("alpha", "0")}},
        "USER");
    // ALPHA and alpha count as one screen, and the later source is reported, at its screen line.
    EXPECT_EQ(
        build.errors,
        (std::vector<std::string>{"b.uscreen:1: the screen ALPHA is made by another source too"}));
}

TEST_F(UserScreenBuildTest, a_file_that_is_no_library_is_left_alone) {
    std::ofstream(home_ / "SCREENS" / "USER.QS1") << "not a library";
    const UserScreenBuild build =
        BuildUserScreens(parts_, {{"a.uscreen", sourceOf("ALPHA", "OVEN")}}, "USER");
    // Only the number of errors is checked, not the wording.
    EXPECT_EQ(build.errors.size(), 1U);
    EXPECT_EQ(bytesOf("USER.QS1"), "not a library");
}

}  // namespace
}  // namespace vtx
