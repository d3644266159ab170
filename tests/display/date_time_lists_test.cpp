/*
 * Checks the lists of dates and times offered for a form's field, which are read from a card's
 * index file and shortened when memory is low. Thinning and the memory sum are tested alone first;
 * the fixture then writes a real index and asks DateTimeList by form, field number and form texts.
 * An empty list comes with a message when the index, the date or the memory is lacking, and
 * without one when the field has no such list.
 */
#include "display/date_time_lists.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "storage/index_file.h"
#include "support/messages/message_table.h"

namespace vtx {
namespace {

std::vector<std::string> numbered(int count) {
    std::vector<std::string> list;
    for (int i = 1; i <= count; ++i) {
        list.push_back(std::to_string(i));
    }
    return list;
}

TEST(DateTimeLists, ALongListKeepsEveryNthEntryFromTheFirst) {
    struct Case {
        int entries;
        std::size_t kept;
        std::string second;  // the entry kept after the first
    };
    // The step grows with the length: 5 for 50 and 100 entries, 10 for 101 and 1000, 50 for 2000
    // and 5000, 100 for 5001. So 101 entries keep 1, 11 and so on to 101, which makes 11.
    const Case cases[] = {
        {50, 10, "6"},    {100, 20, "6"},    {101, 11, "11"},   {1000, 100, "11"},
        {2000, 40, "51"}, {5000, 100, "51"}, {5001, 51, "101"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> thinned = ThinnedList(numbered(c.entries));
        ASSERT_EQ(thinned.size(), c.kept) << c.entries;
        EXPECT_EQ(thinned[0], "1") << c.entries;
        EXPECT_EQ(thinned[1], c.second) << c.entries;
    }
}

TEST(DateTimeLists, AListFitsBesideTheReserve) {
    // An entry counts 15 bytes on top of a fixed 12260, so 100 entries need 13760; one byte less
    // is refused.
    EXPECT_TRUE(ListFits(100, 15 * 100 + 260 + 12000));
    EXPECT_FALSE(ListFits(100, 15 * 100 + 260 + 11999));
    EXPECT_TRUE(ListFits(0, 12260));
}

// A DAS-8 index of card 1: three entries on 12/21/26, then `lastDay`
// entries on 12/22/26, one a minute from 10:00:00.
class DateTimeListTest : public testing::DisplayFixture {
  protected:
    void writeIndex(int lastDay) {
        std::ofstream index(home_ / "DATA1" / "DSIndex.1", std::ios::binary);
        int record = 4;
        for (const char* time : {"23:57:00", "23:58:00", "23:59:00"}) {
            index << IndexEntryText("12/21/26", time, "2612mo", record++);
        }
        for (int minute = 0; minute < lastDay; ++minute) {
            char time[9];
            // The hour runs from 10 to 23 and then starts again, so entry 841 of the day reads
            // 10:00:00 once more.
            std::snprintf(time, sizeof time, "%02d:%02d:00", 10 + minute / 60 % 14, minute % 60);
            index << IndexEntryText("12/22/26", time, "2612mo", record++);
        }
    }

    // TabSet texts: card type, card number, and the initial date.
    std::vector<std::string> tableTexts(const std::string& type, const std::string& date) {
        std::vector<std::string> texts(11);
        texts[1] = type;
        texts[2] = "1";
        texts[7] = date;
        return texts;
    }
};

TEST_F(DateTimeListTest, DatesAreListedOnceEachAndTimesFromTheDatesFirstEntry) {
    writeIndex(3);
    const std::vector<std::string> texts = tableTexts("Das-8", "12/22/26");
    EXPECT_EQ(DateTimeList(parts_, kTableDateTimes, 7, texts),
              (std::vector<std::string>{"12/21/26", "12/22/26"}));
    // The three entries of 12/21/26 come earlier in the index and are left out.
    EXPECT_EQ(DateTimeList(parts_, kTableDateTimes, 8, texts),
              (std::vector<std::string>{"10:00:00", "10:01:00", "10:02:00"}));
    EXPECT_TRUE(DateTimeList(parts_, kTableDateTimes, 3, texts).empty()) << "not a date field";
    EXPECT_TRUE(DateTimeList(parts_, "DtTmGphI", 8, texts).empty()) << "no date lists";
    EXPECT_TRUE(reporter_.shown.empty());
}

TEST_F(DateTimeListTest, AMissingIndexOrAnUnknownDateIsReported) {
    writeIndex(3);
    EXPECT_TRUE(DateTimeList(parts_, kTableDateTimes, 8, tableTexts("Das-8", "01/01/27")).empty());
    EXPECT_TRUE(DateTimeList(parts_, kPrintDateTimes, 6, tableTexts("Pio", "")).empty());
    std::vector<std::string> graph(28);
    // The graph form holds the card type in text 2 and the card number in text 4, not in 1 and 2
    // as the table form does.
    graph[2] = "Ctm-05";
    graph[4] = "1";
    EXPECT_TRUE(DateTimeList(parts_, kGraphDateTimes, 24, graph).empty());
    EXPECT_EQ(reporter_.shown, (std::vector<std::string>{MessageText(MessageModule::Display, 16),
                                                         "The file for this setup does not exist.",
                                                         MessageText(MessageModule::Display, 17)}));
}

TEST_F(DateTimeListTest, TooLittleMemoryThinsTheListOrRefusesIt) {
    writeIndex(2000);
    machine_.facts.freeMemory = 14000;
    const std::vector<std::string> times =
        DateTimeList(parts_, kTableDateTimes, 8, tableTexts("Das-8", "12/22/26"));
    // All 2000 times would need 42260 bytes; the 40 left after thinning need 12860, which fits
    // into 14000.
    ASSERT_EQ(times.size(), 40U);
    EXPECT_EQ(times[0], "10:00:00");
    EXPECT_EQ(times[1], "10:50:00");
    // Two dates are too few to thin.
    machine_.facts.freeMemory = 100;
    EXPECT_TRUE(DateTimeList(parts_, kTableDateTimes, 7, tableTexts("Das-8", "12/22/26")).empty());
    // The only message is the one for the dates: a list that was merely thinned is handed over
    // without notice.
    EXPECT_EQ(reporter_.shown, (std::vector<std::string>{MessageText(MessageModule::Display, 18)}));
}

}  // namespace
}  // namespace vtx
