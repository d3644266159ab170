/*
 * Checks the parser that turns the text source of a form or screen into a picture of cells and a
 * table of field descriptors, or into a list of faults that each name the file and line. Parsed
 * reads sources from the test data, while Form and Placed put small ones together in memory, so
 * that each case can vary one part. The last test hands parsed forms on to SectionFitErrors, which
 * compares their sizes with the sections that are to hold them.
 */
#include "formats/form_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/dates.h"

namespace vtx {
namespace {

// Binary mode keeps the bytes and line ends as they are. A file that cannot be opened gives an
// empty text, so the failure appears only when that text is parsed.
std::string DataFile(const std::string& name) {
    std::ifstream in(std::string(VANTRIX_TEST_DATA) + "/formats/data/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Joined(const std::vector<std::string>& errors) {
    std::string all;
    for (const std::string& error : errors) {
        all += error + "\n";
    }
    return all;
}

// Reports faults but does not stop the test: a failed parse gives a default FormSource, so the
// count has to be checked before fields are indexed.
FormSource Parsed(const std::string& name) {
    SourceParse parse = ParseFormSource(DataFile(name), name);
    EXPECT_TRUE(parse.errors.empty()) << Joined(parse.errors);
    return parse.source.value_or(FormSource{});
}

// Row and column are screen positions, and the cells lie row after row from the picture's top left
// corner. In a picture at row 10, column 20 with width 23, row 12 column 29 is cell 2 * 23 + 9 =
// 55. There is no range check, so the position must lie inside the picture.
Cell CellAt(const FormSource& source, int row, int col) {
    return source
        .cells[static_cast<std::size_t>((row - source.top) * source.width + (col - source.left))];
}

TEST(FormSource, ReadsTheClockForm) {
    const FormSource clock = Parsed("clock.form");
    EXPECT_EQ(clock.name, "CLOCK");
    EXPECT_EQ(clock.kind, SourceKind::Form);
    EXPECT_EQ(clock.top, 10);
    EXPECT_EQ(clock.left, 20);
    EXPECT_EQ(clock.bottom(), 14);
    EXPECT_EQ(clock.right(), 42);
    EXPECT_TRUE(clock.file.empty());
    EXPECT_EQ(CellAt(clock, 10, 20), (Cell{0xC9, 0x1F}));
    // The first column of the date field holds a blank: underscores in the picture mark where a
    // field lies and are not kept as characters.
    EXPECT_EQ(CellAt(clock, 12, 29), (Cell{' ', 0x70}));
    EXPECT_EQ(CellAt(clock, 12, 23), (Cell{'D', 0x1E}));

    ASSERT_EQ(clock.definition.count(), 2);
    const FieldDescriptor& date = clock.definition.fields[1];
    EXPECT_EQ(date.type, field_type::kDate);
    EXPECT_EQ(date.row, 12);
    EXPECT_EQ(date.firstColumn, 29);
    EXPECT_EQ(date.lastColumn, 38);
    EXPECT_EQ(date.minimum, 1);
    EXPECT_EQ(date.maximum, DateToDay("12-31-2065"));
    EXPECT_EQ(date.help, "Today's date, \"mm-dd-yyyy\".");
    const FieldDescriptor& time = clock.definition.fields[2];
    // The date before it takes 2 bytes, so the time starts at byte 3 and its 8 bytes end the
    // record at 10.
    EXPECT_EQ(time.position, 3);
    EXPECT_EQ(time.width(), 8);
    EXPECT_EQ(clock.definition.recordLength(), 10);
}

TEST(FormSource, ReadsAFormKeptInItsOwnFile) {
    const FormSource offsets = Parsed("offsets.form");
    EXPECT_EQ(offsets.file, "OFFSETS.FR");
    EXPECT_EQ(offsets.top, 1);
    EXPECT_EQ(offsets.left, 1);
    ASSERT_EQ(offsets.definition.count(), 6);
    const auto& fields = offsets.definition.fields;
    EXPECT_EQ(fields[1].decimals, 0);
    EXPECT_EQ(fields[1].maximum, 100);
    EXPECT_EQ(fields[2].followsType, field_type::kSingle);
    EXPECT_TRUE(fields[2].skip);
    EXPECT_EQ(fields[2].minimum, -3.4e38);
    EXPECT_EQ(fields[3].letters, "Y,N     ");
    // Help is kept in code page 437, where byte FB is the square root sign.
    EXPECT_EQ(fields[3].help, "Y or N \xFB");
    EXPECT_EQ(fields[4].currency, "DM      ");
    EXPECT_EQ(fields[4].maximum, 1.7e308);
    EXPECT_EQ(fields[5].storageLength, 40);
    EXPECT_EQ(fields[5].width(), 10);
    EXPECT_EQ(fields[5].decimals, -1);
    EXPECT_EQ(fields[6].width(), 11);
}

TEST(FormSource, AScreenKeepsItsUnderscores) {
    const SourceParse parse = ParseFormSource("screen Note\nart\n a_b\nend\n", "note.screen");
    ASSERT_TRUE(parse.source) << Joined(parse.errors);
    EXPECT_EQ(parse.source->kind, SourceKind::Screen);
    // Cell 2 is the third column of the first row. Without a colours block the cell gets the
    // attribute 0x07, and a screen has no fields, so the underscore stays a character.
    EXPECT_EQ(parse.source->cells[2], (Cell{'_', 0x07}));
    EXPECT_EQ(parse.source->definition.count(), 0);
}

// A one-field form with the given picture lines and field lines.
std::string Form(const std::string& art, const std::string& fields,
                 const std::string& head = "form TEST\n") {
    return head + "art\n" + art + "end\nfields\n" + fields + "end\n";
}

// Field 1 of type 1 with 5 stored bytes, a table line that fits a run of five underscores in the
// picture.
const std::string kName = "  1 1 5 - - - - - - - \"Name.\"\n";

struct ErrorCase {
    const char* what;
    std::string source;
    const char* message;  // part of the one error expected
    int line;
};

// Each source must give exactly one message, so a parser that also reports the consequences of a
// fault fails too. The expected places can be counted: a picture six columns wide at column 76
// ends at 81, and 25 empty lines after the first row make 26 rows. The euro sign is three bytes
// but one column, so it is reported at column 8. A number three columns wide has room for at most
// one decimal place.
TEST(FormSource, RefusesFaultySources) {
    const ErrorCase cases[] = {
        {"fields that touch merge into one run", Form(" _______________\n", kName + kName),
         "the picture has 1 fields (runs of `_`) but the fields table has 2 lines", 5},
        {"outside the screen", Form(" _____\n", kName, "form TEST\nat 25 76\n"),
         "rows 25..25, columns 76..81 lies outside the 80 x 25 screen", 3},
        {"too many rows", Form(std::string(" _____\n") + std::string(25, '\n'), kName),
         "rows 1..26", 2},
        {"date of width 8", Form(" ________\n", "  1 6 2 - - - - - - - \"\"\n"),
         "field 1: display width 8 contradicts type 6 (10 columns)", 6},
        {"storage against type", Form(" _____\n", "  1 3 4 - - - - - - - \"\"\n"),
         "field 1: len \"4\": contradicts type 3 (2 bytes)", 6},
        {"text stored narrower", Form(" _____\n", "  1 2 4 - - - - - - - \"\"\n"),
         "stores as many bytes as it is wide (5)", 6},
        {"gap in the numbers", Form(" _____ _____\n", kName + "  3 1 5 - - - - - - - \"\"\n"),
         "field 3: the table has only 2 fields", 7},
        {"number given twice", Form(" _____ _____\n", kName + kName),
         "field 1 is numbered twice (line 6)", 7},
        {"legend entry", "form TEST\ncolours\nlegend a=1\n" + Form(" _____\n", kName, ""),
         "legend entry \"a=1\"", 3},
        {"map character outside the legend",
         "form TEST\ncolours\nlegend a=1F\nmap\naab\nend\n" + Form(" _____\n", kName, ""),
         "map character \"b\" at column 3 is not in the legend", 5},
        {"legend before colours", "form TEST\nlegend a=1F\n" + Form(" _____\n", kName, ""),
         "`legend` needs a `colours` line before it", 2},
        {"character without a glyph", Form(" _____ \xE2\x82\xAC\n", kName),
         "art: U+20AC at column 8 has no code page 437 glyph", 3},
        {"help too long",
         Form(" _____\n", "  1 1 5 - - - - - - - \"" + std::string(195, 'h') + "\"\n"),
         "field 1: help has 195 characters, at most 194", 6},
        {"letters on a text field", Form(" _____\n", "  1 1 5 - - - - YN - - \"\"\n"),
         "letters \"YN\": belongs to type 14 only", 6},
        {"type 14 without letters", Form(" _\n", "  1 14 1 - - - - - - - \"\"\n"),
         "type 14 needs two different letters", 6},
        {"decimals of a text", Form(" _____\n", "  1 1 5 2 - - - - - - \"\"\n"),
         "only numbers have decimal places", 6},
        {"decimals wider than the field", Form(" ___\n", "  1 3 2 2 - - - - - - \"\"\n"),
         "dec \"2\": must be a whole number 0..1", 6},
        {"limit beyond the type", Form(" ______\n", "  1 3 2 0 -40000 - - - - - \"\"\n"),
         "min \"-40000\": must be a number the type holds", 6},
        {"min above max", Form(" ___\n", "  1 3 2 0 9 1 - - - - \"\"\n"), "min is above max", 6},
        {"date limit", Form(" __________\n", "  1 6 2 - 13-01-1990 - - - - - \"\"\n"),
         "min \"13-01-1990\": is not a date mm-dd-yyyy", 6},
        {"unknown type", Form(" _____\n", "  1 12 5 - - - - - - - \"\"\n"),
         "type \"12\": is not a field type", 6},
        {"follows itself", Form(" _____\n", "  1 11 5 - - - - - 11 - \"\"\n"),
         "type 11 needs the type it follows", 6},
        {"help without quotes", Form(" _____\n", "  1 1 5 - - - - - - - help\n"),
         "the help text must follow in double quotes", 6},
        {"missing column", Form(" _____\n", "  1 1 5 - - \"\"\n"), "column max is missing", 6},
        {"art not closed", "form TEST\nart\n _____\n", "`art` is not closed by `end`", 2},
        {"unknown keyword", "form TEST\ncolors\n" + Form(" _____\n", kName, ""),
         "unknown keyword `colors`", 2},
        {"records on a screen", "screen S\nrecords 2\nart\nx\nend\n",
         "`records` belongs to forms, not screens", 2},
        {"no name first", "at 1 1\n" + Form(" _____\n", kName, ""),
         "the source must begin with `form NAME` or `screen NAME`", 1},
        {"name too long", Form(" _____\n", kName, "form TOOLONGNAME\n"),
         "name \"TOOLONGNAME\" must be 1 to 8", 1},
        {"form file without extension", Form(" _____\n", kName, "form TEST\nfile OFFSETS\n"),
         "form file \"OFFSETS\" must be a DOS file name", 2},
        {"form without fields", "form TEST\nart\n plain\nend\n", "a form needs at least one field",
         2},
    };
    for (const ErrorCase& c : cases) {
        const SourceParse parse = ParseFormSource(c.source, "test.form");
        EXPECT_FALSE(parse.source) << c.what;
        // Stops the test before front() is called on an empty list.
        ASSERT_EQ(parse.errors.size(), 1u) << c.what << ":\n" << Joined(parse.errors);
        const std::string& error = parse.errors.front();
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(error.starts_with("test.form:" + std::to_string(c.line) + ": "))
            << c.what << ": " << error;
    }
}

// The names block gives the code a name (and the choices) of a field; the
// form compiler writes them into the form's header.
TEST(FormSource, NamesFieldsForTheCode) {
    const std::string twoFields = "  1 1 5 - - - - - - - \"\"\n  2 1 3 - - - - - - - \"\"\n";
    const SourceParse parse =
        ParseFormSource(Form(" _____ ___\n", twoFields) +
                            "names\n# no name choices\n  2 Kind Das-8 Pio  # row\n  1 Title\nend\n",
                        "test.form");
    ASSERT_TRUE(parse.source) << Joined(parse.errors);
    ASSERT_EQ(parse.source->names.size(), 2u);
    // Names keep the order of their lines, not of the fields, so field 2 comes first.
    EXPECT_EQ(parse.source->names[0].field, 2);
    EXPECT_EQ(parse.source->names[0].name, "Kind");
    // The words after the name are the choices. These may contain a dash, while a name may not, as
    // the Ti-tle case shows.
    EXPECT_EQ(parse.source->names[0].choices, (std::vector<std::string>{"Das-8", "Pio"}));
    EXPECT_EQ(parse.source->names[1].name, "Title");
    EXPECT_TRUE(parse.source->names[1].choices.empty());

    const struct {
        std::string names;
        std::string message;
    } faults[] = {
        {"  3 Extra\n", "a names line starts with a field number of the form (1..2)"},
        {"  1 title\n", "field 1 needs a name of letters and digits, first a capital"},
        {"  1 Ti-tle\n", "field 1 needs a name of letters and digits, first a capital"},
        {"  1 Title\n  2 Title\n", "field 2 or the name \"Title\" is named twice"},
    };
    for (const auto& fault : faults) {
        const SourceParse bad = ParseFormSource(
            Form(" _____ ___\n", twoFields) + "names\n" + fault.names + "end\n", "test.form");
        EXPECT_FALSE(bad.source) << fault.names;
        EXPECT_NE(Joined(bad.errors).find(fault.message), std::string::npos)
            << fault.names << ": " << Joined(bad.errors);
    }
}

// Both table lines are at fault: type 3 takes 2 bytes, not 4, and a text three columns wide must
// store 3, not 2. The parser has to go on after the first fault.
TEST(FormSource, ReportsEveryFaultOfASource) {
    const SourceParse parse = ParseFormSource(
        Form(" _____ ___\n", "  1 3 4 - - - - - - - \"\"\n  2 1 2 - - - - - - - \"\"\n"),
        "test.form");
    EXPECT_EQ(parse.errors.size(), 2u) << Joined(parse.errors);
}

TEST(FormSource, AcceptsCommentsAndWindowsLineEnds) {
    const std::string source =
        "# a comment\r\nform TEST   # trailing\r\n\r\nart\r\n _____\r\nend\r\nfields\r\n"
        "  # no type ...\r\n  1 1 5 - - - - - - - \"A # is no comment here\"  # but "
        "here\r\nend\r\n";
    const SourceParse parse = ParseFormSource(source, "test.form");
    ASSERT_TRUE(parse.source) << Joined(parse.errors);
    // A # inside the quotes belongs to the help text; the one after them starts a comment.
    EXPECT_EQ(parse.source->definition.fields[1].help, "A # is no comment here");
    // The picture line is a blank and five underscores; a CR left on it would make the width 7.
    EXPECT_EQ(parse.source->width, 6);
}

// Takes the picture last, unlike Form, which takes it first. A source that fails to parse is
// reported here and goes on as an empty form.
FormSource Placed(const std::string& head, const std::string& fields, const std::string& art) {
    SourceParse parse = ParseFormSource(Form(art, fields, head), "test.form");
    EXPECT_TRUE(parse.errors.empty()) << Joined(parse.errors);
    return parse.source.value_or(FormSource{});
}

// Two sizes are checked: the records of a form against its section in Data.Dt#, and the encoded
// definition against its section in Forms.Fr. Four records of 10 bytes fill 40 exactly and pass; a
// fifth makes 50. Two fields without help make a definition of 192 bytes, 2 more than EPTOTAL
// holds. A form with its own file is exempt, so even the unknown name NOSUCH passes.
TEST(FormSource, ChecksTheSectionItLivesIn) {
    const std::string tenBytes = "  1 1 10 - - - - - - - \"\"\n";
    const std::string twoFields = "  1 1 5 - - - - - - - \"\"\n  2 1 5 - - - - - - - \"\"\n";
    const struct {
        const char* what;
        FormSource form;
        const char* message;  // nullptr: fits
    } cases[] = {
        {"four records of 10 bytes fill CLOCK's 40",
         Placed("form CLOCK\nrecords 4\n", tenBytes, " __________\n"), nullptr},
        {"five do not", Placed("form CLOCK\nrecords 5\n", tenBytes, " __________\n"),
         "5 record(s) of 10 bytes take 50 bytes, section CLOCK (instance 1) of \"Data.Dt#\" "
         "holds 40 bytes"},
        {"every card instance is checked",
         Placed("form DASIN\nrecords 14\n", tenBytes, " __________\n"), "(instance 4)"},
        {"two descriptors overflow EPTOTAL", Placed("form EPTOTAL\n", twoFields, " _____ _____\n"),
         "the definition takes 192 bytes, section EPTOTAL of \"Forms.Fr\" holds 190 bytes"},
        {"no such section", Placed("form NOSUCH\n", tenBytes, " __________\n"),
         "there is no section NOSUCH"},
        {"a section without a form", Placed("form DEMOSTAT\n", tenBytes, " __________\n"),
         "there is no section DEMOSTAT"},
        {"records of a display form", Placed("form DASOUT\nrecords 2\n", tenBytes, " __________\n"),
         "has no place in \"Data.Dt#\""},
        {"a separate form file is not placed",
         Placed("form NOSUCH\nfile NOSUCH.FR\n", tenBytes, " __________\n"), nullptr},
    };
    for (const auto& [what, form, message] : cases) {
        const std::vector<std::string> errors = SectionFitErrors(form, "test.form");
        if (!message) {
            EXPECT_TRUE(errors.empty()) << what << ":\n" << Joined(errors);
            continue;
        }
        ASSERT_FALSE(errors.empty()) << what;
        // Looks at the last message, because a form can fail in several instances of its section:
        // for DASIN the reports must reach instance 4.
        EXPECT_NE(errors.back().find(message), std::string::npos) << what << ": " << errors.back();
    }
}

}  // namespace
}  // namespace vtx
