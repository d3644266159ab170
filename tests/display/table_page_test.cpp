/*
 * Tests how a window of channel records becomes the field texts of a form. The test builds the
 * window and page in memory, has FillTablePage fill the texts for the form the fixture read, and
 * checks headings, units and rows by field number.
 */
#include "display/table_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/config_store.h"
#include "display_fixture.h"
#include "formats/form_definition.h"
#include "storage/record_window.h"
#include "support/strings.h"

namespace vtx {
namespace {

class TablePageTest : public testing::DisplayFixture {
  protected:
    TablePageTest() {
        std::filesystem::copy_file(std::filesystem::path(VANTRIX_HOME_DIR) / "Forms.Fr",
                                   home_ / "Forms.Fr");
        form_ = *ReadFormDefinition(parts_, "DisPas");
    }

    static std::string text(const std::vector<std::string>& texts, int field) {
        return texts[static_cast<std::size_t>(field)];
    }

    FormDefinition form_;
};

// An EXP-16 page from channel 13: its last four channels, then blank
// columns; markers as stored, numbers fitted, rows past the records blank.
TEST_F(TablePageTest, ThePageShowsSixChannelsFromTheStartAndBlanksBeyondTheCard) {
    RecordWindow window;
    // Starting at channel 13 of 16 leaves four channels for the six columns, so the last two must
    // come out blank.
    window.startChannel = 13;
    window.channelCount = 16;
    RecordPage page;
    for (int c = 1; c <= 16; ++c) {
        page.names.push_back("PT" + std::to_string(c));
        page.units.push_back("U" + std::to_string(c));
    }
    std::vector<std::string> channels(16, "1.5");
    channels[12] = "123.4567891";
    channels[13] = "NA";
    channels[14] = "EXP";
    channels[15] = "-1.234567E+20";
    page.records = {{"12/22/26", "10:00:00", channels}, {"12/22/26", "10:01:00", {}}};
    std::vector<std::string> texts;
    FillTablePage(window, page, form_, texts);

    ASSERT_EQ(texts.size(), static_cast<std::size_t>(form_.count()) + 1);
    const std::vector<std::string> names = {"PT13", "PT14", "PT15", "PT16", "", ""};
    // Numbers are fitted to nine characters by cutting, not rounding: 123.4567891 becomes
    // 123.45678, where rounding would give 123.45679. The exponent form gives up decimals and
    // keeps its E+20.
    const std::vector<std::string> values = {"123.45678", "NA", "EXP", "-1.23E+20", "", ""};
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(text(texts, 1 + column), names[static_cast<std::size_t>(column)]);
        EXPECT_EQ(text(texts, 7 + column), column < 4 ? "U" + std::to_string(13 + column) : "");
        // A row holds date, time and then six channels, hence the offset of 2. Both sides are
        // trimmed so that padding does not count.
        EXPECT_EQ(TrimRight(text(texts, TableRowField(1) + 2 + column)),
                  TrimRight(values[static_cast<std::size_t>(column)]))
            << column;
    }
    EXPECT_EQ(text(texts, TableRowField(1)), "12/22/26");
    EXPECT_EQ(text(texts, TableRowField(1) + 1), "10:00:00");
    // A record that could not be read keeps its date and time alone.
    EXPECT_EQ(text(texts, TableRowField(2) + 1), "10:01:00");
    EXPECT_EQ(text(texts, TableRowField(2) + 2), "");
    // The page has two records, so row 15 must be blank from its date to its sixth channel, at
    // offset 7.
    EXPECT_EQ(text(texts, TableRowField(15)), "");
    EXPECT_EQ(text(texts, TableRowField(15) + 7), "");
}

}  // namespace
}  // namespace vtx
