/*
 * Runs the configuration layer on a ConfigParts built by hand, with a reporter that records
 * messages instead of drawing them. Each test puts the files it needs, or none, in a temporary
 * directory, calls one config function and then reads the recorded messages. An end of the program
 * arrives as an exception, so the test survives it and can look at what was reported before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/config_parts.h"
#include "config/config_store.h"
#include "config/demo_status.h"
#include "platform/virtual_machine.h"
#include "temp_directory.h"

namespace vtx {
namespace {

// The configuration layer composed on its own, without the program above it:
// what it reports, and the end it asks for, reach whoever composed it.
class RecordingReporter : public Reporter {
  public:
    struct Ended {};

    // The empty answer goes back at once, so no test waits for a key.
    MessageAnswer ShowMessage(std::string_view text, int kind) override {
        shown.push_back({std::string(text), kind});
        return {};
    }
    // Being noreturn, this must leave by throwing; the message is stored first so that it outlives
    // the throw.
    [[noreturn]] void EndWithMessage(std::string_view text) override {
        shown.push_back({std::string(text), message_kind::kFatal});
        throw Ended{};
    }
    [[noreturn]] void EndProgram() override { throw Ended{}; }

    struct Shown {
        std::string text;
        int kind;
    };
    std::vector<Shown> shown;
};

class ConfigAloneTest : public ::testing::Test {
  protected:
    ConfigAloneTest()
        : home_(MakeTempDirectory("vtx-config")),
          vm_(home_),
          machine_(vm_.machine()),
          parts_(machine_, "") {
        parts_.reporter = &reporter_;
        parts_.global.ProgramDir = "C:\\";
    }
    ~ConfigAloneTest() override { std::filesystem::remove_all(home_); }

    // The members are built in this order, the machine and parts from the ones before them;
    // reporter_ comes last, so its address is set in the constructor body.
    std::filesystem::path home_;
    VirtualMachine vm_;
    Machine machine_;
    ConfigParts parts_;
    RecordingReporter reporter_;
};

TEST_F(ConfigAloneTest, AMissingFormsFileIsAFatalReportAndTheEndIsTheComposersCall) {
    FieldTexts texts;
    EXPECT_THROW(LoadSection(parts_, "GenInf", texts, "", "Y"), RecordingReporter::Ended);
    ASSERT_EQ(reporter_.shown.size(), 1U);
    EXPECT_EQ(reporter_.shown[0].kind, message_kind::kFatal);
    EXPECT_NE(reporter_.shown[0].text.find("Forms.Fr"), std::string::npos);
}

TEST_F(ConfigAloneTest, AMissingSeparateFormIsANoticeAndTheRunGoesOn) {
    EXPECT_FALSE(ReadFormDefinition(parts_, "Absent.Fr"));
    ASSERT_EQ(reporter_.shown.size(), 1U);
    EXPECT_EQ(reporter_.shown[0].kind, message_kind::kNotice);
    EXPECT_EQ(parts_.global.ReplyFlag, "Y");
}

// A configuration cut short before its demo setting is reported, and the
// cards are not driven: demo mode stays on.
TEST_F(ConfigAloneTest, AConfigurationCutShortStaysInDemoMode) {
    std::ofstream(home_ / "Data.Dt1", std::ios::binary) << std::string(100, ' ');
    parts_.global.TestDigit = "1";
    const std::optional<std::string> record = ReadDemoStatus(parts_);
    ASSERT_TRUE(record);
    EXPECT_TRUE(IsDemoRecord(*record));
    ASSERT_EQ(reporter_.shown.size(), 1U);
    EXPECT_NE(reporter_.shown[0].text.find("is damaged"), std::string::npos);
}

}  // namespace
}  // namespace vtx
