/*
 * Checks the texts of a table form against the installed cards, the monitoring state and the
 * chosen period. CheckDisplaySettings either refuses, with one message as the reason, or accepts,
 * and it may then correct a text in place and add a notice. The tests therefore look at the
 * verdict and at the texts after the call.
 */
#include "display/display_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/general_settings.h"
#include "support/messages/message_table.h"

namespace vtx {
namespace {

// TabSet texts [1..10]: card type, number, start channel, display type, key,
// cumulative, initial date and time, final date and time.
std::vector<std::string> tableSettings(std::string type, std::string card, std::string start,
                                       std::string display, std::string key,
                                       std::string finalDate = "12/22/26",
                                       std::string finalTime = "11:00:00") {
    // The empty text at index 0 makes the other indexes equal the form's field numbers.
    return {"", type, card, start, display, key, "N", "12/22/26", "10:00:00", finalDate, finalTime};
}

TEST(DisplaySettings, AcceptedSettingsAreCheckedInOrder) {
    GeneralSettings settings;
    settings.Das8.count = 1;
    const std::string notInstalled = MessageText(MessageModule::Screen2, 14);
    const std::string notMonitoring = MessageText(MessageModule::Screen2, 17);
    const std::string finalTooEarly = MessageText(MessageModule::Display, 6);
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        bool monitoring;
        std::string refusal;
    };
    const Case cases[] = {
        {"an installed card", tableSettings("Das-8", "1", "1", "PA", "I"), false, ""},
        {"card 2 of one", tableSettings("Das-8", "2", "1", "PA", "S"), false, notInstalled},
        {"card 0", tableSettings("Das-8", "0", "1", "PA", "S"), false, notInstalled},
        {"a type not installed", tableSettings("Pio", "1", "1", "PA", "S"), false, notInstalled},
        {"the resultants take any number", tableSettings("Results", "0", "1", "PA", "S"), false,
         ""},
        {"present values need monitoring", tableSettings("Das-8", "1", "1", "PR", "P"), false,
         notMonitoring},
        {"present values while monitoring", tableSettings("Das-8", "1", "1", "PR", "H"), true, ""},
        {"a final time before the initial one",
         tableSettings("Das-8", "1", "1", "PA", "I", "12/22/26", "09:59:59"), false, finalTooEarly},
        {"a final date before the initial one",
         tableSettings("Das-8", "1", "1", "PA", "I", "12/21/26", "23:00:00"), false, finalTooEarly},
        {"the same date and time",
         tableSettings("Das-8", "1", "1", "PA", "I", "12/22/26", "10:00:00"), false, ""},
        {"key S does not use the final date",
         tableSettings("Das-8", "1", "1", "PA", "S", "12/21/26", "23:00:00"), false, ""},
    };
    for (const Case& c : cases) {
        // A copy, because the check may write into the texts it is given and the cases are const.
        std::vector<std::string> texts = c.texts;
        const SettingsVerdict verdict =
            CheckDisplaySettings(settings, c.monitoring, kTableSettings, kTableChannels, texts);
        EXPECT_EQ(verdict.refusal, c.refusal) << c.what;
        EXPECT_FALSE(verdict.adjusted) << c.what;
    }
}

TEST(DisplaySettings, AStartChannelBeyondTheCardIsMovedBack) {
    GeneralSettings settings;
    settings.Ctm05.count = 1;
    std::vector<std::string> texts = tableSettings("Ctm-05", "1", "9", "PA", "S");
    SettingsVerdict verdict =
        CheckDisplaySettings(settings, false, kTableSettings, kTableChannels, texts);
    EXPECT_TRUE(verdict.adjusted);
    EXPECT_EQ(verdict.notices, std::vector<std::string>{MessageText(MessageModule::Screen2, 15)});
    EXPECT_EQ(texts[3], "1");  // five counters: the six columns start at 1
    settings.Das8.count = 1;
    // A DAS-8 has 17 channels and the table six columns, so the last full window starts at 17 - 6
    // + 1 = 12. For the CTM-05 above the same sum gives 0, which is raised to 1.
    texts = tableSettings("Das-8", "1", "20", "PA", "S");
    verdict = CheckDisplaySettings(settings, false, kTableSettings, kTableChannels, texts);
    EXPECT_EQ(texts[3], "12");
    // Moving the start channel is a correction, so the settings still count as accepted.
    EXPECT_TRUE(verdict.refusal.empty());
}

}  // namespace
}  // namespace vtx
