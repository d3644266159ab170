/*
 * Checks a graph form on its way to a graph: its limits, its transfer into the settings record,
 * and the name of the file a picture is saved under. CheckGraphForm corrects channel texts in
 * place or refuses the card, ApplyGraphForm turns the texts into numbers and flags, and
 * GraphPicturePath packs card type, kind and moment into eight characters. The tests call the
 * three separately, each on input of its own.
 */
#include "display/graph_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/general_settings.h"
#include "display/graph_picture_name.h"
#include "graphs/graph_settings.h"
#include "support/messages/message_table.h"

namespace vtx {
namespace {

namespace ge = graph_entry;

// "GphSetI" texts [1..26] with the card, channels and start channel given.
std::vector<std::string> realTimeTexts(std::string type, std::string card, std::string channels,
                                       std::string start) {
    // One text more than the form has fields, so that index and field number agree.
    std::vector<std::string> texts(27);
    texts[1] = "TEMPS";
    texts[2] = type;
    texts[4] = card;
    texts[5] = "B";
    texts[7] = channels;
    texts[8] = start;
    texts[21] = "5";
    texts[26] = "60";
    return texts;
}

TEST(GraphForm, ChannelsAreKeptWithinTheCardType) {
    GeneralSettings settings;
    settings.Das8.count = 1;
    settings.Pio.count = 1;
    const std::string start = MessageText(MessageModule::Screen2, 15);
    const std::string count = MessageText(MessageModule::Screen2, 16);
    const std::string ega = MessageText(MessageModule::Screen2, 13);
    const std::string card = MessageText(MessageModule::Screen2, 14);
    // A start past the last channel is moved back: 4 channels of 17 start at 14 at the latest. A
    // count of 20 is cut to 17 first, which leaves 1 as the only start. If the start itself is
    // valid, the count gives way instead: from 22 on a PIO card with 24 channels, 3 remain.
    // Adapter 5 allows five channels at most.
    const struct {
        const char* what;
        std::vector<std::string> texts;
        int adapter;
        std::vector<std::string> notices;
        std::string refusal;
        std::string channels, start;
    } cases[] = {
        {"within the card", realTimeTexts("Das-8", "1", "4", "3"), 7, {}, "", "4", "3"},
        {"a start beyond the 17 DAS-8 channels",
         realTimeTexts("Das-8", "1", "4", "20"),
         7,
         {start},
         "",
         "4",
         "14"},
        {"more channels than the card has",
         realTimeTexts("Das-8", "1", "20", "18"),
         7,
         {start},
         "",
         "17",
         "1"},
        {"channels past the last", realTimeTexts("Pio", "1", "6", "22"), 7, {count}, "", "3", "22"},
        {"six on the EGA screen", realTimeTexts("Das-8", "1", "6", "1"), 5, {ega}, "", "5", "1"},
        {"card 2 of one", realTimeTexts("Das-8", "2", "2", "1"), 7, {}, card, "2", "1"},
        {"card 0", realTimeTexts("Das-8", "0", "2", "1"), 7, {}, card, "2", "1"},
        {"results take any number", realTimeTexts("Results", "0", "16", "1"), 7, {}, "", "16", "1"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> texts = c.texts;
        const SettingsVerdict verdict =
            CheckGraphForm(settings, false, c.adapter, GraphKind::RealTime, texts);
        EXPECT_EQ(verdict.notices, c.notices) << c.what;
        EXPECT_EQ(verdict.refusal, c.refusal) << c.what;
        // A notice and a changed text go together; a refused card leaves both channel texts as
        // they were.
        EXPECT_EQ(verdict.adjusted, !c.notices.empty()) << c.what;
        EXPECT_EQ(texts[7], c.channels) << c.what;
        EXPECT_EQ(texts[8], c.start) << c.what;
    }
}

TEST(GraphForm, StoredGraphsOfPresentRecordsNeedMonitoring) {
    GeneralSettings settings;
    settings.Das8.count = 1;
    // The stored form has more fields and other positions: the display type is in 5, the channel
    // count in 10 and the start channel in 11.
    std::vector<std::string> texts(36);
    texts[2] = "Das-8";
    texts[4] = "1";
    texts[5] = "PR";
    texts[10] = "2";
    texts[11] = "1";
    EXPECT_EQ(CheckGraphForm(settings, false, 7, GraphKind::Stored, texts).refusal,
              MessageText(MessageModule::Screen2, 17));
    EXPECT_EQ(CheckGraphForm(settings, true, 7, GraphKind::Stored, texts).refusal, "");
}

TEST(GraphForm, SettingsGoIntoTheGraphSettingsRecord) {
    std::vector<std::string> texts = realTimeTexts("Das-8", "1", "2", "1");
    // This text becomes the graph's title, not the "TEMPS" in text 1.
    texts[3] = "Boiler_Room";
    texts[6] = "Y";
    texts[9] = "Y";
    for (int k = 0; k < 6; ++k) {
        texts[static_cast<std::size_t>(10 + k)] = std::to_string(k + 1);
    }
    texts[16] = "7";
    texts[17] = "0";
    texts[18] = "9";
    texts[19] = "8";
    texts[20] = "15";
    texts[21] = "1";  // raised to 2
    texts[22] = "Y";
    texts[23] = "-5";
    texts[24] = "25.5";
    texts[25] = "DEG C";
    texts[26] = "900";  // a real-time graph holds at most 499
    GraphSettings settings;
    // Defaults go in first, since the form then overwrites only the entries it has texts for.
    SetDefaultGraphSettings(settings, 7);
    ApplyGraphForm(settings, GraphKind::RealTime, texts);
    // Flags are stored as -1 for on and 0 for off.
    EXPECT_EQ(settings.entry(ge::kMarkers), -1);
    EXPECT_EQ(settings.entry(ge::kPointsOnly), 0);
    EXPECT_EQ(settings.entry(ge::kOwnDashPatterns), -1);
    EXPECT_EQ(settings.entry(ge::kGridLines), -1);
    EXPECT_EQ(settings.entry(ge::kChannels), 2);
    EXPECT_EQ(settings.colours, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(settings.entry(ge::kBackgroundColour), 7);
    EXPECT_EQ(settings.entry(ge::kTitleColour), 9);
    EXPECT_EQ(settings.entry(ge::kAxisTitleColour), 8);
    EXPECT_EQ(settings.entry(ge::kPlotAreaColour), 15);
    EXPECT_EQ(settings.entry(ge::kYDivisions), 2);
    EXPECT_EQ(settings.entry(ge::kFixedYRange), -1);
    EXPECT_DOUBLE_EQ(settings.yMinimum, -5);
    EXPECT_DOUBLE_EQ(settings.yMaximum, 25.5);
    EXPECT_EQ(settings.title, "Boiler_Room");
    EXPECT_EQ(settings.yTitle, "DEG C");
    EXPECT_EQ(settings.entry(ge::kPoints), kRealTimeGraphPoints);
    EXPECT_EQ(settings.entry(ge::kXAxisFormat), 3);
}

TEST(GraphPictureName, CardKindMonthDayHourAndMinutes) {
    GeneralSettings settings;
    settings.ScreenDir = "C:\\SCREENS";
    // Month and hour are one letter each, the month counted from A = 1 and the hour from A = 0. So
    // type 1, kind I, 12/22 at 11:05 gives D, I, L, 22, L, 05. A month that is no number is copied
    // as it stands, followed by day and hour in digits; the minutes are dropped to keep eight
    // characters.
    const struct {
        std::string graphicsDir;
        int cardType;
        char kind;
        PictureMoment moment;
        std::string path;
    } cases[] = {
        {"", 1, 'I', {"12/22/26", "11:05:30"}, "C:\\SCREENS\\DIL22L05.PCX"},
        {"D:\\PICS\\", 7, 'S', {"01/02/27", "00:59:00"}, "D:\\PICS\\RSA02A59.PCX"},
        {"E:", 5, 'P', {"06/30/26", "23:00:00"}, "E:MPF30X00.PCX"},
        {"", 2, 'S', {"xx/15/26", "08:00:00"}, "C:\\SCREENS\\ESxx1508.PCX"},
    };
    for (const auto& c : cases) {
        // An empty directory falls back to ScreenDir. A backslash is added after a plain directory
        // name, but not after a bare drive such as "E:".
        settings.GraphicsDir = c.graphicsDir;
        EXPECT_EQ(GraphPicturePath(settings, c.cardType, c.kind, c.moment), c.path);
    }
}

}  // namespace
}  // namespace vtx
