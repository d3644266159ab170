/*
 * Stores printer fields as texts in the PrnPage section of a real configuration file and checks
 * the PrinterSetup that LoadPrinterSetup makes of them. The fixture creates a fresh configuration
 * for each test, so a test that stores nothing sees the section as it was created. Loading can
 * also write: a right margin that had to be moved goes back into the file.
 */
#include "printing/printer_setup.h"

#include <filesystem>
#include <string>

#include "config/config_store.h"
#include "formats/fields/prnpage.h"
#include "printing_fixture.h"

namespace vtx {
namespace {

namespace prnpage = fields::prnpage;

class PrinterSetupTest : public testing::PrintingFixture {
  protected:
    PrinterSetupTest() {
        std::filesystem::copy_file(std::filesystem::path(VANTRIX_HOME_DIR) / "Forms.Fr",
                                   home_ / "Forms.Fr");
        parts_.global.TestDigit = "1";
        CreateConfiguration(parts_, ConfigurationPath(parts_.global));
    }

    void store(std::initializer_list<std::pair<int, const char*>> values) {
        FieldTexts texts;
        // The section is read first because it is written back whole; fields that are not named
        // keep their stored texts.
        LoadSection(parts_, "PrnPage", texts, "", "Y");
        for (const auto& [field, text] : values) {
            texts.at(static_cast<std::size_t>(field)) = text;
        }
        // A failed ASSERT here leaves only this helper, and the test itself runs on.
        ASSERT_TRUE(WriteSection(parts_, "PrnPage", 1, texts));
    }
    std::string stored(int field) {
        FieldTexts texts;
        LoadSection(parts_, "PrnPage", texts, "", "Y");
        return texts.at(static_cast<std::size_t>(field));
    }
};

TEST_F(PrinterSetupTest, ARightMarginTooNearTheLeftIsMovedWrittenBackAndReported) {
    // The margins are 30 columns apart and 45 are needed, so the right one becomes 10 + 45 = 55.
    store({{prnpage::kLeftMargin, "10"}, {prnpage::kRightMargin, "40"}});
    const PrinterSetup setup = LoadPrinterSetup(parts_);
    EXPECT_EQ(setup.rightMargin, 55);
    EXPECT_EQ(stored(prnpage::kRightMargin), "55");
    ASSERT_EQ(reporter_.shown.size(), 1U);
    EXPECT_EQ(reporter_.shown[0],
              "The minimum difference between left and right margins must be 45. The right "
              "margin has been changed to 55.");
    EXPECT_TRUE(reporter_.shown[0].ends_with("55."));

    // The second load finds 55 in the file; a distance of exactly 45 is enough, so nothing is
    // moved or reported.
    reporter_.shown.clear();
    EXPECT_EQ(LoadPrinterSetup(parts_).rightMargin, 55);
    EXPECT_TRUE(reporter_.shown.empty()) << "told once";
}

TEST_F(PrinterSetupTest, TheStoredValuesBecomeThePrinterState) {
    // The same letter L means laser as the family and landscape as the orientation, and the font
    // is stored in small letters to show that loading raises it to capitals.
    store({{prnpage::kLeftMargin, "0"},
           {prnpage::kRightMargin, "132"},
           {prnpage::kFont, "vc"},
           {prnpage::kFamily, "L"},
           {prnpage::kPort, "2"},
           {prnpage::kOrientation, "L"},
           {prnpage::kTopMargin, "2"},
           {prnpage::kBottomMargin, "4"},
           {prnpage::kPageLength, "60"},
           {prnpage::kGraphResolution, "2"},
           {prnpage::kGraphRow, "5"},
           {prnpage::kGraphColumn, "9"}});
    const PrinterSetup setup = LoadPrinterSetup(parts_);
    EXPECT_EQ(setup.leftMargin, 0);
    EXPECT_EQ(setup.rightMargin, 132);
    EXPECT_EQ(setup.font, "VC");
    EXPECT_EQ(setup.family, PrinterFamily::Laser);
    EXPECT_EQ(setup.port, 2);
    EXPECT_TRUE(setup.landscape);
    EXPECT_EQ(setup.topMargin, 2);
    EXPECT_EQ(setup.bottomMargin, 4);
    EXPECT_EQ(setup.pageLength, 60);
    EXPECT_EQ(setup.graphResolution, 2);
    EXPECT_EQ(setup.graphRow, 5);
    EXPECT_EQ(setup.graphColumn, 9);
    EXPECT_TRUE(reporter_.shown.empty());
}

TEST_F(PrinterSetupTest, ASetupNeverEnteredPrintsWithTheUsualValues) {
    const PrinterSetup setup = LoadPrinterSetup(parts_);
    // A default setup serves as the measure, so the margins and page length here follow a change
    // of the defaults.
    const PrinterSetup usual;
    EXPECT_EQ(setup.leftMargin, usual.leftMargin);
    EXPECT_EQ(setup.rightMargin, usual.rightMargin);
    EXPECT_EQ(setup.family, PrinterFamily::Epson);
    EXPECT_EQ(setup.pageLength, usual.pageLength);
    EXPECT_TRUE(reporter_.shown.empty());
}

}  // namespace
}  // namespace vtx
