/*
 * Feeds small screen sources through ParseUserScreenSource and checks the picture, the field table
 * and the exact fault messages. The helper source() wraps a field table, and optionally another
 * picture, in a fixed frame, while lookup() turns point names into addresses. The cases look for a
 * screen on success and for errors on failure. The last test leaves parsing and covers writing,
 * reading and merging a library of screens.
 */
#include "formats/user_screen_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/strings.h"

namespace vtx {
namespace {

// Two point names of a test: OVEN_1 on DAS-8 card 1 channel 3 and the
// resultant DELTA_T.
std::optional<std::string> lookup(std::string_view name) {
    static const std::map<std::string, std::string, std::less<>> kTags = {{"OVEN_1", "1(1,3)"},
                                                                          {"DELTA_T", "8(1,2)"}};
    // The keys are in capitals, so UCase lets delta_t find DELTA_T. An unknown name such as OVEN_9
    // gives an empty optional, which the fault test expects to come out as an error.
    const auto found = kTags.find(UCase(name));
    return found == kTags.end() ? std::nullopt : std::optional<std::string>(found->second);
}

std::string source(std::string_view fields, std::string_view art = "Oven ______  dT ____\n") {
    return "screen Plant\n"
           "at 3 5\n"
           "art\n" +
           std::string(art) +
           "end\n"
           "colours\n"
           "default 1F\n"
           "legend v=4E\n"
           "map\n"
           "     vvvvvv\n"
           "end\n"
           "fields\n"
           "# no point\n" +
           std::string(fields) + "end\n";
}

TEST(UserScreenSource, fields_take_their_runs_and_the_tags_of_their_points) {
    // The picture starts at column 5 and its first run at index 5, so field 1 covers columns 10 to
    // 15. The second run, at index 16, starts at column 21, and the 20 characters end at column
    // 24. Field 3 brings its own place: column 70 with width 8 ends at 77.
    const UserScreenParse parsed = ParseUserScreenSource(
        source("  1  OVEN_1\n  2  delta_t\n  3  6(2,1) at 10 70 8\n"), "plant.uscreen", lookup);
    ASSERT_TRUE(parsed.screen) << (parsed.errors.empty() ? "" : parsed.errors.front());
    const LibraryScreen& screen = parsed.screen->screen;
    EXPECT_EQ(screen.name, "PLANT");
    EXPECT_EQ(screen.top, 3);
    EXPECT_EQ(screen.left, 5);
    EXPECT_EQ(screen.right, 24);
    // The runs show as blanks in the map's colour.
    EXPECT_EQ(screen.cells[5].ch, ' ');
    EXPECT_EQ(screen.cells[5].attr, 0x4E);
    EXPECT_EQ(screen.cells[0].ch, 'O');
    const FormDefinition& fields = parsed.screen->fields;
    // Fields are numbered from 1, unlike the cells, which start at 0. A wrong count stops the test
    // here, before fields 1 to 3 are indexed.
    ASSERT_EQ(fields.count(), 3);
    EXPECT_EQ(fields.fields[1].row, 3);
    EXPECT_EQ(fields.fields[1].firstColumn, 10);
    EXPECT_EQ(fields.fields[1].lastColumn, 15);
    // Addresses are padded with blanks to 8 characters, the same length the fault cases give as
    // the limit.
    EXPECT_EQ(fields.fields[1].currency, "1(1,3)  ");
    EXPECT_EQ(fields.fields[2].firstColumn, 21);
    EXPECT_EQ(fields.fields[2].currency, "8(1,2)  ");
    EXPECT_EQ(fields.fields[3].row, 10);
    EXPECT_EQ(fields.fields[3].firstColumn, 70);
    EXPECT_EQ(fields.fields[3].lastColumn, 77);
    EXPECT_EQ(fields.fields[3].currency, "6(2,1)  ");
    EXPECT_EQ(DecodeFormDefinition(EncodeFormDefinition(fields)), fields);
}

TEST(UserScreenSource, faults_are_reported_with_their_lines) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {source("  1  OVEN_9\n  2  DELTA_T\n"), "plant.uscreen:14: unknown point name OVEN_9"},
        {source("  1  OVEN_1\n  2  DELTA_T\n  3  8(1,3) at 3 12 4\n"),
         "plant.uscreen:16: field 3 at row 3, columns 12..15 overlaps field 1"},
        {source("  1  OVEN_1\n  2  DELTA_T\n  3  8(1,3) at 26 1 4\n"),
         "plant.uscreen:16: field 3 at row 26, columns 1..4 lies outside the 80 x 25 screen"},
        {source("  1  OVEN_1\n  2  DELTA_T\n  3  8(1,3) at 5 78 4\n"),
         "plant.uscreen:16: field 3 at row 5, columns 78..81 lies outside the 80 x 25 screen"},
        {source("  1  OVEN_1\n"),
         "plant.uscreen:1: the picture marks 2 fields with _ and the field table places 1 there"},
        {source("  1  OVEN_1\n  1  DELTA_T\n"), "plant.uscreen:15: field 1 is given twice"},
        {source("  1  OVEN_1\n  2  1(1,2)+3(1,1)\n"),
         "plant.uscreen:15: the address 1(1,2)+3(1,1) is longer than 8 characters"},
        {source("  1  OVEN_1\n  2  a+b\n"),
         "plant.uscreen:15: \"a+b\" is neither a point name nor a point address"},
        {source("  1  OVEN_1\n  2\n"),
         "plant.uscreen:15: a field line is `no point` or `no point at ROW COLUMN WIDTH`"},
        {"records 2\n" + source("  1  OVEN_1\n  2  DELTA_T\n"),
         "plant.uscreen:1: `records` belongs to the program's forms, not to a user screen"},
    };
    for (const Case& c : cases) {
        const UserScreenParse parsed = ParseUserScreenSource(c.text, "plant.uscreen", lookup);
        EXPECT_FALSE(parsed.screen);
        // The expected error may stand anywhere in the list, so further errors from the same text
        // do no harm; its wording and line number must match exactly.
        EXPECT_NE(std::ranges::find(parsed.errors, c.error), parsed.errors.end())
            << "expected: " << c.error
            << "\n got: " << (parsed.errors.empty() ? "" : parsed.errors.front());
    }
}

TEST(UserScreenSource, a_picture_beyond_the_screen_is_refused_by_the_form_rules) {
    const std::string wide(81, 'x');
    // Starting at column 5, 81 characters would reach column 85.
    const UserScreenParse parsed =
        ParseUserScreenSource(source("", wide + "\n"), "plant.uscreen", lookup);
    EXPECT_FALSE(parsed.screen);
    ASSERT_FALSE(parsed.errors.empty());
    EXPECT_NE(parsed.errors.front().find("lies outside the 80 x"), std::string::npos)
        << parsed.errors.front();
}

TEST(UserScreenSource, a_screen_of_placed_fields_alone_keeps_its_underscores) {
    const UserScreenParse parsed = ParseUserScreenSource(
        source("  1  OVEN_1 at 1 1 6\n", "a_b and more\n"), "plant.uscreen", lookup);
    ASSERT_TRUE(parsed.screen) << (parsed.errors.empty() ? "" : parsed.errors.front());
    // The only field carries its own place, so the underscore in a_b stays picture text instead of
    // becoming a run to fill.
    EXPECT_EQ(parsed.screen->screen.cells[1].ch, '_');
    EXPECT_EQ(parsed.screen->fields.count(), 1);
}

TEST(UserScreenSource, a_library_keeps_its_screens_and_takes_new_ones_in_their_places) {
    const LibraryScreen a{"A", 1, 1, 1, 2, std::vector<Cell>(2), kTextMode80x25};
    const LibraryScreen b{"B", 1, 1, 1, 1, std::vector<Cell>(1), kTextMode80x25};
    LibraryScreen newA = a;
    newA.cells[0].ch = 'x';
    const std::optional<std::string> bytes = EncodeScreenLibrary({a, b});
    ASSERT_TRUE(bytes);
    const std::optional<std::vector<LibraryScreen>> read = ReadLibraryScreens(*bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (std::vector<LibraryScreen>{a, b}));
    const LibraryScreen c{"C", 2, 2, 2, 2, std::vector<Cell>(1), kTextMode80x25};
    // newA takes the slot of the screen with the same name, b is kept and c, whose name is new,
    // goes to the end. Vectors compare in order, so a changed sequence fails too.
    EXPECT_EQ(ReplaceLibraryScreens(*read, {newA, c}), (std::vector<LibraryScreen>{newA, b, c}));
    EXPECT_FALSE(ReadLibraryScreens("not a library"));
}

}  // namespace
}  // namespace vtx
