/*
 * Opens, moves and reads a window over the stored records of one card. OpenRecordWindow turns a
 * date range into the first and last index entries, MoveRecordWindow shifts the first entry or the
 * start channel within limits, and ReadRecordPage fetches up to fifteen records from there. The
 * tests set the window's fields directly to begin a move from a chosen place. Refusals are checked
 * through the fixture's reporter, which collects messages until it is cleared, so loops empty it
 * before each case.
 */
#include "storage/record_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/point_records.h"
#include "storage/index_file.h"
#include "storage/record_text.h"
#include "stored_review_fixture.h"
#include "support/messages/message_table.h"

namespace vtx {
namespace {

// Expected messages are looked up in the message table, so a change of wording there does not
// break these tests.
std::string display(int number) {
    return MessageText(MessageModule::Display, number);
}

// Twenty EXP-16 records, 10:00 to 10:19 on 12/22/26; channel c of record n
// holds n + c / 4, which single precision adds exactly.
class RecordWindowTest : public testing::StoredReviewFixture {
  protected:
    RecordWindowTest() {
        testing::AppendMinuteRecords(parts_, card_type::kExp16, 16, 20,
                                     [](int n, int c) { return static_cast<float>(n) + c / 4.0F; });
        // Whatever was reported while the records were being written must not count in a test's
        // own comparison.
        reporter_.shown.clear();
    }

    WindowSettings settings(WindowUse use = WindowUse::Table,
                            WindowRange range = WindowRange::ToNewest) {
        WindowSettings s;
        s.cardType = card_type::kExp16;
        s.use = use;
        s.range = range;
        // These times are those of records 1 and 20, so the default settings cover the whole
        // index.
        s.initialDate = "12/22/26";
        s.initialTime = "10:00:00";
        s.finalDate = "12/22/26";
        s.finalTime = "10:19:00";
        return s;
    }

    RecordWindow open(const WindowSettings& s) {
        RecordWindow window;
        // A failed open is recorded but does not stop the test; the caller then gets a window that
        // may not be filled in.
        EXPECT_TRUE(OpenRecordWindow(parts_, s, window));
        return window;
    }

    std::vector<std::string> times(RecordWindow& window) {
        RecordPage page;
        EXPECT_TRUE(ReadRecordPage(parts_, window, page));
        std::vector<std::string> shown;
        for (const PageRecord& record : page.records) {
            shown.push_back(record.Time);
        }
        return shown;
    }
};

TEST_F(RecordWindowTest, OpensAtTheInitialAndFinalDateAndTimeOrOnTheNewestPage) {
    struct Case {
        WindowRange range;
        std::string initialTime;
        std::string finalTime;
        std::int32_t first;
        std::int32_t last;
    };
    // Record n was stored at minute n - 1, so 10:03:00 is record 4. ToNewest ends at 20 although a
    // final time of 10:05:00 is set, and Newest starts at 20 - 15 + 1 = 6 so that the last page is
    // full.
    const Case cases[] = {
        {WindowRange::ToNewest, "10:03:00", "10:05:00", 4, 20},
        {WindowRange::InitialToFinal, "10:03:00", "10:08:00", 4, 9},
        {WindowRange::InitialToFinal, "10:19:00", "10:19:00", 20, 20},
        {WindowRange::Newest, "", "", 6, 20},
    };
    for (const Case& c : cases) {
        WindowSettings s = settings(WindowUse::Table, c.range);
        s.initialTime = c.initialTime;
        s.finalTime = c.finalTime;
        const RecordWindow window = open(s);
        EXPECT_EQ(window.first, c.first) << c.initialTime;
        EXPECT_EQ(window.last, c.last) << c.initialTime;
    }
    EXPECT_TRUE(reporter_.shown.empty());
}

TEST_F(RecordWindowTest, AnUnknownDateOrTimeOrAMissingIndexIsReported) {
    struct Case {
        WindowRange range;
        int card;
        std::string initialTime;
        std::string finalTime;
        std::string message;
    };
    // A time has to match a stored record exactly. 10:30:00 lies after the last record and is
    // refused, not moved back to 10:19:00. Card 2 has no index, and its message names the file
    // that was looked for.
    const Case cases[] = {
        {WindowRange::ToNewest, 1, "10:30:00", "10:19:00", display(5)},
        {WindowRange::InitialToFinal, 1, "10:03:00", "10:30:00", display(6)},
        // The final time is looked for from the initial one on.
        {WindowRange::InitialToFinal, 1, "10:05:00", "10:04:00", display(6)},
        {WindowRange::ToNewest, 2, "10:00:00", "10:19:00",
         display(3) + "C:\\DATA1\\EXIndex.2" + display(4)},
    };
    for (const Case& c : cases) {
        reporter_.shown.clear();
        WindowSettings s = settings(WindowUse::Table, c.range);
        s.card = c.card;
        s.initialTime = c.initialTime;
        s.finalTime = c.finalTime;
        RecordWindow window;
        EXPECT_FALSE(OpenRecordWindow(parts_, s, window)) << c.message;
        EXPECT_EQ(reporter_.shown, std::vector<std::string>{c.message});
    }
}

TEST_F(RecordWindowTest, TablesMoveByRecordsAndPagesWithinTheRange) {
    struct Case {
        WindowMove move;
        std::int32_t from;
        std::int32_t to;
        bool refused;
    };
    // Twenty records on pages of fifteen: the last page starts at record 6.
    const Case cases[] = {
        {WindowMove::Down, 6, 6, true},  {WindowMove::Down, 5, 6, false},
        {WindowMove::Up, 1, 1, true},    {WindowMove::Up, 6, 5, false},
        {WindowMove::PgDn, 3, 6, false}, {WindowMove::PgDn, 1, 6, false},
        {WindowMove::PgDn, 6, 6, true},  {WindowMove::PgUp, 6, 1, false},
        {WindowMove::PgUp, 1, 1, true},  {WindowMove::ChUp, 3, 3, false},
    };
    for (const Case& c : cases) {
        reporter_.shown.clear();
        RecordWindow window = open(settings());
        window.first = c.from;
        const MoveResult result = MoveRecordWindow(parts_, window, c.move);
        EXPECT_EQ(window.first, c.to) << static_cast<int>(c.move) << " from " << c.from;
        // The result tells whether the window moved, not whether a message came: ChUp is Unmoved
        // with nothing reported.
        EXPECT_EQ(result, c.to == c.from ? MoveResult::Unmoved : MoveResult::Moved);
        EXPECT_EQ(reporter_.shown,
                  c.refused ? std::vector<std::string>{display(13)} : std::vector<std::string>{});
    }
}

TEST_F(RecordWindowTest, GraphsSwapTheRecordMovesAndKeepAWholePageOfChannels) {
    struct Case {
        WindowMove move;
        std::int32_t from;
        int startChannel;
        std::int32_t to;
        int toChannel;
        bool refused;
    };
    // In a graph Down goes to an earlier record and Up to a later one, the reverse of a table,
    // while PgDn still goes forward. Left raises the start channel and Right lowers it. At either
    // end of the channels they stay put without a message, but a refused record move is reported.
    const Case cases[] = {
        {WindowMove::Down, 1, 1, 1, 1, true},    {WindowMove::Down, 4, 1, 3, 1, false},
        {WindowMove::Up, 6, 1, 6, 1, true},      {WindowMove::Up, 4, 1, 5, 1, false},
        {WindowMove::PgDn, 3, 1, 6, 1, false},   {WindowMove::Left, 1, 10, 1, 11, false},
        {WindowMove::Left, 1, 11, 1, 11, false}, {WindowMove::Right, 1, 1, 1, 1, false},
        {WindowMove::Right, 1, 5, 1, 4, false},
    };
    for (const Case& c : cases) {
        reporter_.shown.clear();
        RecordWindow window = open(settings(WindowUse::Graph));
        window.first = c.from;
        window.startChannel = c.startChannel;
        MoveRecordWindow(parts_, window, c.move);
        EXPECT_EQ(window.first, c.to) << static_cast<int>(c.move) << " from " << c.from;
        EXPECT_EQ(window.startChannel, c.toChannel) << static_cast<int>(c.move);
        EXPECT_EQ(reporter_.shown,
                  c.refused ? std::vector<std::string>{display(13)} : std::vector<std::string>{});
    }
}

TEST_F(RecordWindowTest, ChannelMovesStopAtTheCardsChannels) {
    struct Case {
        WindowUse use;
        WindowMove move;
        int from;
        int to;
        bool noMore;
    };
    // Six channels fit side by side, so with 16 channels the last full view starts at 11. ChUp
    // from 7 would reach 13 and is cut to 11. A table can stand beyond that, at 12, and Right then
    // pulls it back to 11 and still says there are no more.
    const Case cases[] = {
        {WindowUse::Table, WindowMove::Right, 12, 11, true},
        {WindowUse::Table, WindowMove::Right, 11, 11, true},
        {WindowUse::Table, WindowMove::Right, 10, 11, false},
        {WindowUse::Table, WindowMove::Left, 1, 1, true},
        {WindowUse::Table, WindowMove::Left, 12, 11, false},
        {WindowUse::Graph, WindowMove::ChUp, 1, 7, false},
        {WindowUse::Graph, WindowMove::ChUp, 7, 11, false},
        {WindowUse::Graph, WindowMove::ChDn, 11, 5, false},
        {WindowUse::Graph, WindowMove::ChDn, 5, 1, false},
    };
    for (const Case& c : cases) {
        reporter_.shown.clear();
        RecordWindow window = open(settings(c.use));
        // Set after opening, because a graph opened beyond 11 would already have been pulled back.
        window.startChannel = c.from;
        MoveRecordWindow(parts_, window, c.move);
        EXPECT_EQ(window.startChannel, c.to) << static_cast<int>(c.move) << " from " << c.from;
        EXPECT_EQ(reporter_.shown,
                  c.noMore ? std::vector<std::string>{display(7)} : std::vector<std::string>{});
    }
}

TEST_F(RecordWindowTest, AStartBeyondTheChannelsIsRefusedAndAGraphsIsPulledBack) {
    WindowSettings table = settings();
    // A table may open at 14 and show fewer channels than fit, but 17 is past the sixteenth and is
    // refused. A graph is brought into the range 1 to 11 instead.
    table.startChannel = 14;
    EXPECT_EQ(open(table).startChannel, 14);
    table.startChannel = 17;
    RecordWindow window;
    EXPECT_FALSE(OpenRecordWindow(parts_, table, window));
    // One message in all, so the earlier open at 14 passed without any.
    EXPECT_EQ(reporter_.shown, std::vector<std::string>{display(8)});
    WindowSettings graph = settings(WindowUse::Graph);
    graph.startChannel = 14;
    EXPECT_EQ(open(graph).startChannel, 11);
    graph.startChannel = 0;
    EXPECT_EQ(open(graph).startChannel, 1);
}

// A graph that turns a page of channels opens again from the initial date
// and time to the newest record.
TEST_F(RecordWindowTest, AGraphTurningAChannelPageOpensToTheNewestRecord) {
    WindowSettings s = settings(WindowUse::Graph, WindowRange::InitialToFinal);
    s.initialTime = "10:02:00";
    s.finalTime = "10:09:00";
    RecordWindow window = open(s);
    // 10:09:00 is record 10. After the channel move the last entry is 20, because the final time
    // no longer limits the window, while the first stays at 3, the record of 10:02:00.
    EXPECT_EQ(window.last, 10);
    EXPECT_EQ(MoveRecordWindow(parts_, window, WindowMove::ChUp), MoveResult::Moved);
    EXPECT_EQ(window.startChannel, 7);
    EXPECT_EQ(window.first, 3);
    EXPECT_EQ(window.last, 20);
}

TEST_F(RecordWindowTest, APageHoldsItsRecordsAndTheDataFilesNamesAndUnits) {
    WindowSettings s = settings(WindowUse::Table, WindowRange::InitialToFinal);
    // 10:15:00 is record 16, so the range to 10:19:00 holds five records, fewer than a page.
    s.initialTime = "10:15:00";
    RecordWindow window = open(s);
    RecordPage page;
    ASSERT_TRUE(ReadRecordPage(parts_, window, page));
    ASSERT_EQ(page.records.size(), 5U);
    EXPECT_EQ(page.records[0].Date, "12/22/26");
    EXPECT_EQ(page.records[0].Time, "10:15:00");
    EXPECT_EQ(page.records[4].Time, "10:19:00");
    ASSERT_EQ(page.records[0].Channels.size(), 16U);
    // Channels count from 1 in the stored values: record 16 gives 16 + 1/4 in channel 1, and
    // record 20 gives 20 + 16/4 = 24 in channel 16.
    EXPECT_EQ(page.records[0].Channels[0], "16.25");
    EXPECT_EQ(page.records[4].Channels[15], "24");
    ASSERT_EQ(page.names.size(), 16U);
    EXPECT_EQ(page.names[1], "PT2");
    EXPECT_EQ(page.units[15], "U16");
    // The whole range holds more than a page, so reading stops at fifteen.
    window = open(settings());
    EXPECT_EQ(times(window).size(), 15U);
}

TEST_F(RecordWindowTest, AMissingDataFileEndsTheReview) {
    RecordWindow window = open(settings());
    // The file goes after the window is open. Opening works from the index, so the loss is first
    // noticed when a page is read.
    std::filesystem::remove(home_ / "DATA1" / "ym2612" / "EX2612mo.ex1");
    RecordPage page;
    EXPECT_FALSE(ReadRecordPage(parts_, window, page));
    EXPECT_EQ(reporter_.shown, std::vector<std::string>{
                                   display(9) + "C:\\DATA1\\ym2612\\EX2612mo.ex1" + display(4)});
}

TEST_F(RecordWindowTest, TooLittleMemoryIsReportedAndGraphsAreToldToPlotFewerPoints) {
    // One byte below what a plain table needs; 12419 is the least that opens. A graph is refused
    // at the same figure but adds a second message.
    machine_.facts.freeMemory = 12418;
    RecordWindow window;
    EXPECT_FALSE(OpenRecordWindow(parts_, settings(), window));
    EXPECT_EQ(reporter_.shown, std::vector<std::string>{display(1)});
    reporter_.shown.clear();
    EXPECT_FALSE(OpenRecordWindow(parts_, settings(WindowUse::Graph), window));
    EXPECT_EQ(reporter_.shown, (std::vector<std::string>{display(1), display(2)}));
    machine_.facts.freeMemory = 12419;
    EXPECT_TRUE(OpenRecordWindow(parts_, settings(), window));
    WindowSettings cumulative = settings();
    // Running totals need more memory, so the amount that is just enough for a plain table is
    // refused here.
    cumulative.cumulative = true;
    EXPECT_FALSE(OpenRecordWindow(parts_, cumulative, window));
}

// Cumulative totals run from the range's first record to the record shown,
// whatever way the window went.
TEST_F(RecordWindowTest, CumulativeRowsShowRunningTotalsThatComeBackWhenPagingBack) {
    WindowSettings s = settings();
    s.cumulative = true;
    // The range begins at record 2, so the totals start there and leave out the 1.25 of record 1.
    s.initialTime = "10:01:00";
    RecordWindow window = open(s);
    RecordPage page;
    ASSERT_TRUE(ReadRecordPage(parts_, window, page));
    // Records 2, 3, 4 ... : channel 1 holds 2.25, 3.25, 4.25 ...
    EXPECT_EQ(page.records[0].Channels[0], " 2.25");
    // 2.25 + 3.25 + 4.25 = 9.75. Totals carry a leading blank that plain stored values do not
    // have.
    EXPECT_EQ(page.records[2].Channels[0], " 9.75");
    // Place 14 on a page that starts at record 2 is record 16. After PgDn the page starts at 6,
    // and the same record stands at place 10 with the same total.
    const std::string fourteenth = page.records[14].Channels[0];
    EXPECT_EQ(MoveRecordWindow(parts_, window, WindowMove::PgDn), MoveResult::Moved);
    EXPECT_EQ(window.first, 6);
    ASSERT_TRUE(ReadRecordPage(parts_, window, page));
    EXPECT_EQ(page.records[10].Channels[0], fourteenth);
    EXPECT_EQ(MoveRecordWindow(parts_, window, WindowMove::Up), MoveResult::Moved);
    // Paging up goes to record 1, before the range's own start. Coming back down to record 2 must
    // give 2.25 again, with nothing left over from the earlier pages.
    EXPECT_EQ(MoveRecordWindow(parts_, window, WindowMove::PgUp), MoveResult::Moved);
    EXPECT_EQ(window.first, 1);
    EXPECT_EQ(MoveRecordWindow(parts_, window, WindowMove::Down), MoveResult::Moved);
    ASSERT_TRUE(ReadRecordPage(parts_, window, page));
    EXPECT_EQ(page.records[0].Channels[0], " 2.25");
    EXPECT_TRUE(reporter_.shown.empty());
}

// Record numbers of five digits and more fill the entry to its end; each is
// read whole.
TEST_F(RecordWindowTest, LongRecordNumbersAreReadWhole) {
    const std::filesystem::path data = home_ / "DATA1" / "ym2612" / "CT2612mo.ct1";
    // Truncating also creates the file, which opening for reading and writing alone would not do.
    std::fstream file(data, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    std::ofstream index(home_ / "DATA1" / "CTIndex.1", std::ios::binary);
    // With five digits the entry loses its \r, with six the whole line end, and with seven the
    // blank before the number as well.
    const std::int32_t records[] = {12345, 123456, 1234567};
    for (int n = 0; n < 3; ++n) {
        const std::string time = testing::MinuteTime(n);
        std::vector<ChannelEntry> channels(5);
        channels[0].value = static_cast<float>(n + 1);
        // 79 is the length of a CTM-05 record. Record 1234567 starts at byte 97530714, and the
        // space between the records is never written.
        file.seekp(static_cast<std::streamoff>(records[n] - 1) * 79);
        file << DataRecordText("12/22/26", time, channels);
        index << IndexEntryText("12/22/26", time, "2612mo", records[n]);
    }
    // Both streams must be closed before the window opens, or part of the text could still be in
    // their buffers.
    file.close();
    index.close();
    // The final time of 10:19:00 is not in this index, but a range that runs to the newest record
    // does not look for it.
    WindowSettings s = settings();
    s.cardType = card_type::kCtm05;
    RecordWindow window = open(s);
    RecordPage page;
    ASSERT_TRUE(ReadRecordPage(parts_, window, page));
    ASSERT_EQ(page.records.size(), 3U);
    for (int n = 0; n < 3; ++n) {
        // The time shows that the right record was reached; a number cut short would lead to
        // another place in the file.
        EXPECT_EQ(page.records[n].Time, testing::MinuteTime(n)) << records[n];
        ASSERT_EQ(page.records[n].Channels.size(), 5U) << records[n];
        EXPECT_EQ(page.records[n].Channels[0], std::to_string(n + 1)) << records[n];
    }
}

}  // namespace
}  // namespace vtx
