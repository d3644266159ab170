/*
 * Checks the conversion between the text of a schedule cell and the number stored for it, in both
 * directions. The kind of cell decides how a text or number is read, and a relative entry, typed
 * with a plus sign, is stored as a negative number. Text that cannot be read gives 0, the same as
 * an empty cell.
 */
#include "control/schedule_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/dates.h"

namespace vtx {
namespace {

// A value has both a date and a time part; the part that does not belong to the kind is expected
// to stay 0.
struct ParseCase {
    ScheduleKind kind;
    std::string text;
    int date;
    int time;
};

TEST(ScheduleText, CellTextsGiveTheirValues) {
    const int december1993 = DateToDay("12/01/93");
    // Relative times reach up to one day, so +86400 is kept and +86401 dropped, and relative days
    // up to 32767. Hours need two digits, which makes 8:00:00 unreadable. ALL gives -1 only for an
    // ON/OFF time.
    const ParseCase cases[] = {
        {ScheduleKind::Time, "", 0, 0},
        {ScheduleKind::Time, "  08:00:00 ", 0, 8 * 3600},
        {ScheduleKind::Time, "24:00:00", 0, 86400},
        {ScheduleKind::Time, "00:00:00", 0, 0},
        {ScheduleKind::Time, "25:00:00", 0, 0},
        {ScheduleKind::Time, "8:00:00", 0, 0},
        {ScheduleKind::Time, "08-00-00", 0, 0},
        {ScheduleKind::Time, "+86400", 0, -86400},
        {ScheduleKind::Time, "+86401", 0, 0},
        {ScheduleKind::Time, "+0", 0, 0},
        {ScheduleKind::Time, "+3600", 0, -3600},
        {ScheduleKind::Time, "ALL", 0, 0},
        {ScheduleKind::OnOffTime, "ALL", 0, -1},
        {ScheduleKind::OnOffTime, "all", 0, -1},
        {ScheduleKind::OnOffTime, "17:30:00", 0, 17 * 3600 + 1800},
        {ScheduleKind::Date, "12/01/93", december1993, 0},
        {ScheduleKind::Date, "12-01-93", december1993, 0},
        {ScheduleKind::Date, "12:01:93", december1993, 0},
        {ScheduleKind::Date, "13/01/93", 0, 0},
        {ScheduleKind::Date, "02/30/93", 0, 0},
        {ScheduleKind::Date, "+ 5", -5, 0},
        {ScheduleKind::Date, "+32767", -32767, 0},
        {ScheduleKind::Date, "+40000", 0, 0},
        // A day before 1980, and one beyond the day numbers, are no dates,
        // never cycles.
        {ScheduleKind::Date, "06/01/75", 0, 0},
        {ScheduleKind::Date, "01/01/2070", 0, 0},
        {ScheduleKind::Date, "garbage", 0, 0},
    };
    for (const ParseCase& c : cases) {
        const ScheduleValue value = ParseSchedule(c.kind, c.text);
        EXPECT_EQ(value.date, c.date) << "'" << c.text << "'";
        EXPECT_EQ(value.time, c.time) << "'" << c.text << "'";
    }
}

struct TextCase {
    ScheduleKind kind;
    int value;
    std::string text;
};

TEST(ScheduleText, ValuesGiveTheirCellTexts) {
    // The number -1 shows why the kind is needed: as a time it reads + 1, as an ON/OFF time ALL. 8
    // * 3600 + 61 is one minute and one second past eight.
    const TextCase cases[] = {
        {ScheduleKind::Date, 0, ""},
        {ScheduleKind::Date, -5, "+ 5"},
        {ScheduleKind::Date, DateToDay("12/01/93"), "12/01/93"},
        {ScheduleKind::Date, DateToDay("03/04/2005"), "03/04/05"},
        {ScheduleKind::Time, 0, ""},
        {ScheduleKind::Time, 8 * 3600 + 61, "08:01:01"},
        {ScheduleKind::Time, -3600, "+ 3600"},
        {ScheduleKind::Time, -1, "+ 1"},
        {ScheduleKind::OnOffTime, -1, "ALL"},
        {ScheduleKind::OnOffTime, 86400, "24:00:00"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(ScheduleText(c.kind, c.value), c.text) << c.value;
    }
}

TEST(ScheduleText, EveryCycleReadsBackAsItself) {
    // 32767 here and 86400 below are the largest relative values the parser takes. The text has a
    // blank after the plus sign, which must be accepted on the way back.
    for (const int n : {1, 5, 366, 32767}) {
        EXPECT_EQ(ParseSchedule(ScheduleKind::Date, ScheduleText(ScheduleKind::Date, -n)).date, -n);
    }
    for (const int n : {1, 59, 3600, 86400}) {
        EXPECT_EQ(ParseSchedule(ScheduleKind::Time, ScheduleText(ScheduleKind::Time, -n)).time, -n);
    }
}

}  // namespace
}  // namespace vtx
