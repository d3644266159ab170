#include "storage/alarm_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "stored_review_fixture.h"

namespace vtx {
namespace {

class AlarmExportTest : public testing::StoredReviewFixture {
  protected:
    void writeLog(const std::string& text) {
        std::ofstream(home_ / "DATA1" / "Alarm", std::ios::binary) << text;
    }

    ExportResult exportLog(std::string& csv, const ExportRange& range = {}) {
        return ExportAlarmLog(parts_, range, {}, [&](std::string_view piece) {
            csv += piece;
            return true;
        });
    }
};

TEST_F(AlarmExportTest, LoggedLinesBecomeRowsAndATornLastLineIsNamed) {
    writeLog(
        "\"Channel\",\"Value\",\"Date\",\"Time\",\"Key\"\r\n"
        "\" 3\", 101.5 ,\"12/24/2026\",\"23:59:58\",\"RBS\"\r\n"
        "\" 12\",-.25 ,\"12/25/2026\",\"00:00:02\",\"SXS\"\r\n"
        "\" 4\", 1.5E+20 ,\"12/25/2026\",\"00:0");
    std::string csv;
    const ExportResult result = exportLog(csv);
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.rows, 2);
    EXPECT_EQ(csv,
              "Channel,Value,Date and time,Key\r\n"
              "3,101.5,2026-12-24 23:59:58,RBS\r\n"
              "12,-0.25,2026-12-25 00:00:02,SXS\r\n");
    ASSERT_EQ(result.skipped.size(), 1U);
    EXPECT_NE(result.skipped[0].find("line 4 of C:\\DATA1\\Alarm"), std::string::npos);
}

TEST_F(AlarmExportTest, RangeKeepsTheAlarmsBetweenItsBounds) {
    writeLog(
        "\"Channel\",\"Value\",\"Date\",\"Time\",\"Key\"\r\n"
        "\" 3\", 1 ,\"12/24/2026\",\"23:59:58\",\"RBS\"\r\n"
        "\" 3\", 2 ,\"12/25/2026\",\"00:00:02\",\"RBS\"\r\n");
    std::string csv;
    exportLog(csv, {1, 0, "2026-12-25 00:00:00", ""});
    EXPECT_EQ(csv, "Channel,Value,Date and time,Key\r\n3,2,2026-12-25 00:00:02,RBS\r\n");
}

TEST_F(AlarmExportTest, MissingLogIsReported) {
    std::string csv;
    EXPECT_FALSE(exportLog(csv).done);
    EXPECT_TRUE(csv.empty());
    EXPECT_EQ(reporter_.shown.size(), 1U);
}

}  // namespace
}  // namespace vtx
