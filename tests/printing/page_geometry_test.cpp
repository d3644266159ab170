/*
 * Checks how CheckPageGeometry turns the margins, the page length and the kind of listing into
 * counts of columns and lines, and when it refuses a page. The setup is passed to be changed: a
 * page that is too short comes back longer, without a message. A refusal gives an empty result and
 * exactly one message.
 */
#include "printing/page_geometry.h"

#include <optional>
#include <string>

#include "printing_fixture.h"

namespace vtx {
namespace {

class PageGeometryTest : public testing::PrintingFixture {};

struct Page {
    int left, right, top, bottom, length;
};

PrinterSetup setupOf(const Page& page, PrinterFamily family = PrinterFamily::Epson) {
    PrinterSetup setup;
    setup.family = family;
    setup.leftMargin = page.left;
    setup.rightMargin = page.right;
    setup.topMargin = page.top;
    setup.bottomMargin = page.bottom;
    setup.pageLength = page.length;
    return setup;
}

TEST_F(PageGeometryTest, TheSetupGivesValueColumnsBodyLinesAndTheLineWidth) {
    const struct {
        Page page;
        ListingKind kind;
        // The widths fit (right - left - 20) / 10 columns, rounded half to even: 65 gives 4.5 and
        // so 4, 75 gives 5.5 and so 6. The line is then 20 + 10 * columns wide, which makes 80
        // from 75. The body is the length less both margins and a header of 8 lines for a value
        // table, 6 for a summary and 10 for a detailed listing: 66 - 6 - 8 = 52.
        int columns, bodyLines, width, length;
    } cases[] = {
        // Half a column goes to the even number: 45 columns give 2 values.
        {{10, 55, 3, 3, 66}, ListingKind::ValueTable, 2, 52, 40, 66},
        {{0, 50, 3, 3, 66}, ListingKind::ValueTable, 3, 52, 50, 66},
        {{0, 65, 3, 3, 66}, ListingKind::ValueTable, 4, 52, 60, 66},
        {{0, 75, 3, 3, 66}, ListingKind::ValueTable, 6, 52, 80, 66},
        // Too short a page is lengthened to the margins and a header; a page
        // that holds nothing below its header still takes one line.
        {{0, 80, 5, 5, 12}, ListingKind::ValueTable, 6, 1, 80, 18},
        {{0, 80, 5, 5, 12}, ListingKind::SummaryPoints, 6, 2, 80, 18},
        {{0, 80, 5, 5, 30}, ListingKind::DetailedPoints, 6, 10, 80, 30},
    };
    for (const auto& c : cases) {
        PrinterSetup setup = setupOf(c.page);
        const std::optional<PageGeometry> geometry = CheckPageGeometry(parts_, setup, c.kind);
        ASSERT_TRUE(geometry) << c.page.left << "/" << c.page.right;
        EXPECT_EQ(geometry->valueColumns, c.columns) << c.page.left << "/" << c.page.right;
        EXPECT_EQ(geometry->bodyLines, c.bodyLines) << c.page.length;
        EXPECT_EQ(geometry->lineWidth, c.width);
        EXPECT_EQ(setup.pageLength, c.length);
    }
    EXPECT_TRUE(reporter_.shown.empty());
}

// The same 25 columns give message 10 for a value table but 12 for a detailed listing, where the
// later check of the line width has the last word.
TEST_F(PageGeometryTest, APageWithoutRoomReportsTheLastShortfall) {
    const struct {
        Page page;
        ListingKind kind;
        PrinterFamily family;
        int message;
    } cases[] = {
        {{0, 50, 3, 3, 66}, ListingKind::DetailedPoints, PrinterFamily::Epson, 12},
        {{0, 25, 3, 3, 66}, ListingKind::ValueTable, PrinterFamily::Epson, 10},
        {{0, 25, 3, 3, 66}, ListingKind::DetailedPoints, PrinterFamily::Epson, 12},
        // An Epson printer cannot take a page longer than 127 lines.
        {{0, 80, 60, 60, 66}, ListingKind::ValueTable, PrinterFamily::Epson, 11},
    };
    const std::string texts[] = {
        "",
        "The printer settings do not allow enough room for displaying the channels. ",
        "The top and bottom margins are greater than the page length.",
        "The printer width setting is inadequate.",
    };
    for (const auto& c : cases) {
        reporter_.shown.clear();
        PrinterSetup setup = setupOf(c.page, c.family);
        EXPECT_FALSE(CheckPageGeometry(parts_, setup, c.kind));
        ASSERT_EQ(reporter_.shown.size(), 1U);
        // The texts start at message 9, which no case expects, so message 12 is texts[3].
        EXPECT_EQ(reporter_.shown[0], texts[c.message - 9]);
        EXPECT_EQ(reporter_.kinds[0], message_kind::kHaltable);
    }
    // Margins of 60 and 60 with a header of 8 lines need 128 lines, one more than an Epson takes;
    // the laser setup is lengthened to that instead.
    PrinterSetup laser = setupOf({0, 80, 60, 60, 66}, PrinterFamily::Laser);
    EXPECT_TRUE(CheckPageGeometry(parts_, laser, ListingKind::ValueTable));
    EXPECT_EQ(laser.pageLength, 128);
}

}  // namespace
}  // namespace vtx
